#pragma once

#include "hello.h"
#include "kind.h"
#include "reconnectpolicy.h"
#include "seampeer.h"
#include "sshtarget.h"

#include <QCborMap>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <optional>

class QIODevice;
class QLocalSocket;
class QProcess;
class SeamPeer;

// A window's link to a core: over the core's local socket on this machine, or through ssh to
// one on another (SshTarget). Once the core's hello has come in this window's version, the link
// is attached. An attachment that is lost (the core restarted, ssh dropped) is made again by
// itself, after a wait that doubles from the first to the longest (CoreSettings), until
// detach(). A core of another version ends the attaching for good: the window says so.
class CoreLink : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Detached,     // before attach(), after detach()
        Attaching,    // the socket or ssh starting, the hellos under way
        Attached,     // both hellos said, in one version
        Waiting,      // lost, attaching again when the wait is over
        Incompatible, // the core speaks another version: given up
    };

    struct Target
    {
        // The core's socket on this machine; used when ssh is not set.
        QString socketPath;
        std::optional<SshTarget> ssh;
    };

    CoreLink(const Target &target, const Hello &own, int helloMsec,
             const ReconnectPolicy::Timing &reattach, QObject *parent = nullptr);
    ~CoreLink() override;

    State state() const { return m_state; }
    // What the link goes to, for messages: the socket's path or the URL.
    QString describe() const;
    const Hello &ownHello() const { return m_own; }
    // The core's hello, once it has come.
    const std::optional<Hello> &coreHello() const { return m_coreHello; }
    // What both sides' hellos name, while attached.
    QStringList features() const;
    // The link's end, while attached.
    SeamPeer *peer() const { return m_state == State::Attached ? m_peer.data() : nullptr; }

    // Starts attaching, at once.
    void attach();
    // Ends the link for good.
    void detach();
    // Sends a frame while attached; false otherwise.
    bool send(const QCborMap &message);
    // Asks the core to end: while attached, and also to a core of another version, which
    // knows this frame too.
    bool sendStop();
    // The reattach waits, for tests that watch them.
    const ReconnectPolicy &reattachPolicy() const { return m_policy; }

signals:
    void stateChanged(CoreLink::State state);
    void attached(const Hello &core);
    void incompatible(const Hello &core);
    // The attachment, or an attempt at it, ended; reason says why in words for the log.
    void lost(const QString &reason);
    void received(Kind kind, const QCborMap &message);

private:
    void startLocal();
    void startSsh();
    void startPeer(QIODevice *device);
    void end(const QString &reason);
    void setState(State state);

    Target m_target;
    Hello m_own;
    int m_helloMsec;
    ReconnectPolicy m_policy;
    State m_state = State::Detached;
    QPointer<QIODevice> m_device;
    QPointer<SeamPeer> m_peer;
    std::optional<Hello> m_coreHello;
    QByteArray m_sshErrors;
    QElapsedTimer m_attachedFor;
};
