/*
 * Accepts local links, checks the user behind each, and wraps those let in as SeamPeers. A peer is
 * listed from the moment it is accepted, but windowAttached waits for a hello from a window of
 * this version. Its end takes it off the list, announces windowLeft if it was ready, and frees the
 * socket.
 */
#include "coreserver.h"

#include "coresocket.h"
#include "journal.h"
#include "seampeer.h"

#include <QLocalSocket>

using namespace Qt::StringLiterals;

CoreServer::CoreServer(const Hello &own, int helloMsec, QObject *parent)
    : QObject(parent), m_own(own), m_helloMsec(helloMsec)
{
    // The folder is the user's alone; the socket is made so as well.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &CoreServer::accept);
}

CoreServer::~CoreServer()
{
    // The peers' sockets are children that QObject deletes after this body, so their signals are
    // cut first: no handler from accept() runs on a server that is half gone.
    for (SeamPeer *peer : std::as_const(m_peers))
        disconnect(peer, nullptr, this, nullptr);
    // Closing removes the socket's file.
    m_server.close();
}

bool CoreServer::listen(const QString &path, QString *error)
{
    if (!CoreSocket::prepareFolder(error))
        return false;
    // The socket is made beside the path and moved onto it, so a file left by a core killed
    // before this one is replaced.
    if (!m_server.listen(path)) {
        *error = u"cannot listen at %1: %2"_s.arg(path, m_server.errorString());
        return false;
    }
    return true;
}

// Peers that have not said hello, or speak another version, are in m_peers but left out here.
QList<SeamPeer *> CoreServer::windows() const
{
    QList<SeamPeer *> ready;
    for (SeamPeer *peer : m_peers) {
        if (peer->isReady())
            ready << peer;
    }
    return ready;
}

void CoreServer::accept()
{
    // Several links may be waiting by the time this runs, so it takes them until none is left.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        // Checked before a SeamPeer exists, so a refused peer gets no hello. A peer whose
        // credentials cannot be read is refused as well.
        const auto peer = CoreSocket::peerCredentials(socket->socketDescriptor());
        if (!peer || !CoreSocket::isOwnUser(*peer)) {
            Journal::warning(peer ? u"refused a link from process %1 of user %2: only the core's "
                                    "own user may attach"_s.arg(peer->pid)
                                        .arg(peer->uid)
                                  : u"refused a link whose peer the system cannot tell"_s);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const QString who = u"a window (process %1)"_s.arg(peer->pid);
        // Holds at most 1 MiB of unread input for a link; beyond that the socket stops reading and
        // the sender has to wait.
        socket->setReadBufferSize(1024 * 1024);
        // The socket is the window's parent, so deleting the socket deletes both. It moves from
        // m_server to this object, since m_server would otherwise delete it when it is destroyed.
        auto *window = new SeamPeer(socket, m_own, m_helloMsec, socket);
        socket->setParent(this);
        m_peers << window;
        connect(window, &SeamPeer::helloReceived, this, [this, window, who](const Hello &hello) {
            if (hello.role != Hello::Role::Window) {
                window->drop(u"it is not a window"_s);
                return;
            }
            if (!window->isReady()) {
                Journal::warning(
                    u"%1 of another version attached (%2, version %3 of the seam; "
                    "this core speaks %4): it may only stop the core"_s.arg(who, hello.program)
                        .arg(hello.version)
                        .arg(m_own.version));
                return;
            }
            Journal::info(u"%1 attached (%2)"_s.arg(who, hello.program));
            emit windowAttached(window);
        });
        connect(window, &SeamPeer::received, this,
                [this, window, who](Kind kind, const QCborMap &message) {
                    // Stop is obeyed without asking isReady(), which lets a window of another
                    // version end this core.
                    if (kind == Kind::Stop) {
                        Journal::info(u"%1 asked the core to stop"_s.arg(who));
                        emit stopAsked();
                        return;
                    }
                    emit received(window, kind, message);
                });
        connect(window, &SeamPeer::ended, this,
                [this, window, socket, who](const QString &reason, bool brokeRules) {
                    // The window leaves the list before windowLeft goes out, so a receiver that
                    // calls windows() no longer finds it. A peer that goes before it was ready,
                    // without breaking a rule, leaves no line in the journal.
                    const bool wasReady = window->isReady();
                    m_peers.removeOne(window);
                    if (brokeRules)
                        Journal::warning(u"dropped %1: %2"_s.arg(who, reason));
                    else if (wasReady)
                        Journal::info(u"%1 left"_s.arg(who));
                    if (wasReady)
                        emit windowLeft(window);
                    // Deleted later, not at once, because this runs inside a signal of the window
                    // that goes with the socket.
                    socket->deleteLater();
                });
        connect(socket, &QLocalSocket::disconnected, window,
                [window] { window->lose(u"the window closed the link"_s); });
        // Started last, with every handler connected, so that no signal it causes is missed.
        window->start();
    }
}
