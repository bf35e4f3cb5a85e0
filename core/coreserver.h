#pragma once

#include "hello.h"
#include "kind.h"

#include <QCborMap>
#include <QList>
#include <QLocalServer>
#include <QObject>

class SeamPeer;

// The core's side of the seam: its local socket (CoreSocket), the windows attached to it, and
// who may attach. A peer of another user is refused before a byte is read from it or sent to
// it. Each accepted peer is a SeamPeer: it is dropped for anything the seam's rules refuse,
// and the core goes on serving the others. A window of another version of the seam may only
// say its hello and ask the core to stop.
class CoreServer : public QObject
{
    Q_OBJECT

public:
    CoreServer(const Hello &own, int helloMsec, QObject *parent = nullptr);
    ~CoreServer() override;

    // Listens at path, in place of a socket that a core before this one left there; the
    // caller holds the profile's lock, so no other core listens there. False with the reason.
    bool listen(const QString &path, QString *error);
    QString path() const { return m_server.fullServerName(); }

    // The windows attached in this core's version.
    QList<SeamPeer *> windows() const;

signals:
    void windowAttached(SeamPeer *window);
    void windowLeft(SeamPeer *window);
    // A window of this version sent a frame of a kind the seam knows, other than Stop.
    void received(SeamPeer *window, Kind kind, const QCborMap &message);
    // A window asked the core to end.
    void stopAsked();

private:
    void accept();

    Hello m_own;
    int m_helloMsec;
    QLocalServer m_server;
    QList<SeamPeer *> m_peers;
};
