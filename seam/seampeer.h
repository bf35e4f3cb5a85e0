#pragma once

#include "frame.h"
#include "hello.h"
#include "kind.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class QIODevice;

// One side of a link between a core and a window, over any device that carries bytes both
// ways: the core's local socket, ssh's standard streams, a pipe within one process. It says
// its hello at once and reads frames as they come. Everything the other side sends is outside
// input, and the link is ended, with the reason, when the other side
// - sends something that is not a frame, or a frame too long (FrameReader);
// - sends anything but a hello first, or no hello within the deadline;
// - after its hello, sends a kind this side does not know; from another version of the seam,
//   any kind but the frozen ones (Hello, Stop);
// - stops reading while more than maxBacklog bytes wait for it.
// Whoever sends can tell when the other side falls behind (more than behindBytes wait for it)
// and when it has caught up again (a quarter of that or less), to send less meanwhile.
// Frames are handed on one at a time: while a handler of received runs, even one that sits in
// a nested event loop, no other frame of this link is; what came meanwhile follows in order.
class SeamPeer : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxBacklog = 16 * 1024 * 1024;
    static constexpr qint64 readChunk = 64 * 1024;
    // Chunks read in one turn of the event loop; the rest waits for the next.
    static constexpr int chunksPerTurn = 1;
    static constexpr qint64 behindBytes = 4 * 1024 * 1024;
    static constexpr int defaultHelloMsec = 10'000;

    // The device is the caller's and must outlive the peer; it is open both ways.
    SeamPeer(QIODevice *device, const Hello &own, int helloMsec, QObject *parent = nullptr);
    ~SeamPeer() override;

    // Says the hello, arms the deadline for the other side's, and reads what waits.
    void start();
    // The session's events are handed on undecoded, as eventsReceived: for a window.
    void takeEventsRaw() { m_reader.setRawKind(int(Kind::Events)); }

    const Hello &ownHello() const { return m_own; }
    // The other side's hello, once it has come.
    const std::optional<Hello> &peerHello() const { return m_peer; }
    // The other side has said its hello in this side's version.
    bool isReady() const { return m_peer && m_peer->version == m_own.version; }
    // What both sides' hellos name.
    QStringList features() const { return m_peer ? m_own.commonFeatures(*m_peer) : QStringList(); }
    bool isOpen() const { return !m_ended; }
    // What was sent and waits for the other side to take it, in bytes (none within one
    // process: a pipe hands its frames over shared).
    qint64 waiting() const;
    // More than behindBytes wait, until caughtUp.
    bool isBehind() const { return m_behind; }

    // Sends a frame; false where the link has ended or the map is too long for a frame.
    bool send(const QCborMap &message);
    // Sends a frame encoded already (one frame for every window); false where the link has
    // ended or the frame is empty.
    bool sendEncoded(const QByteArray &frame);
    // Ends the link, for a fault of the other side; raises ended with brokeRules.
    void drop(const QString &reason);
    // The device was closed or the other side went away; raises ended.
    void lose(const QString &reason);

signals:
    // The other side's hello; isReady() says whether it speaks this version.
    void helloReceived(const Hello &hello);
    // A frame after the hello, of a kind this side knows.
    void received(Kind kind, const QCborMap &message);
    // The payload of a frame of the session's events, as it came, for a reader that checks
    // it as it reads it (SessionEvents::readPayload); valid for the call only. Only a side
    // that asked for them (takeEventsRaw) is given them so, in order with the others.
    void eventsReceived(QByteArrayView payload);
    // Once, when the link ends: brokeRules when this side ended it for what the other sent
    // or did not send.
    void ended(const QString &reason, bool brokeRules);
    // The other side was behind and has taken all but a quarter of behindBytes.
    void caughtUp();

private:
    void written();
    void readArrived();
    void deliver();
    bool handle(const QCborMap &message);
    bool handleRaw(QByteArrayView payload);
    void end(const QString &reason, bool brokeRules);

    QPointer<QIODevice> m_device;
    Hello m_own;
    std::optional<Hello> m_peer;
    FrameReader m_reader;
    QTimer m_helloDeadline;
    bool m_delivering = false;
    bool m_readQueued = false;
    bool m_ended = false;
    bool m_behind = false;
};
