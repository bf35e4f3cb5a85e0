/*
 * Accepts loopback connections and keeps one record per client, whose position in the list is the
 * index that the callbacks and the other methods use. Signals from each socket fill its record
 * with the bytes received and the end of the connection. Records are never removed, so an index
 * stays valid after its socket has gone. The waiting methods run the event loop, which lets those
 * signals arrive.
 */
#include "loopbackserver.h"

#include <QHostAddress>
#include <QTest>

#include <sys/socket.h>

QByteArray loginBytes(QByteArrayView name, QByteArrayView password)
{
    return "\x03\x04" + name.toByteArray() + "\r\n" + password.toByteArray() + "\r\n";
}

LoopbackServer::LoopbackServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackServer::accept);
    m_server.listen(QHostAddress::LocalHost, 0);
}

LoopbackServer::~LoopbackServer()
{
    // The sockets outlive the list they report into; they must stop reporting first.
    for (const Client &client : std::as_const(m_clients)) {
        // m_clients is declared after m_server and so is destroyed first, while the sockets are
        // children of m_server.
        if (client.socket)
            disconnect(client.socket, nullptr, this, nullptr);
    }
}

void LoopbackServer::accept()
{
    // One signal may stand for several waiting connections, so the loop takes them all.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        const int index = int(m_clients.size());
        m_clients.append(Client{socket, {}, false, false});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] {
            // Copied, not shared: what readAll() hands over may be the socket's whole read
            // chunk, kilobytes for a login of a few bytes, kept for every client on record.
            const QByteArray bytes = socket->readAll();
            m_clients[index].received.append(bytes.constData(), bytes.size());
            if (onData)
                onData(index);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, index] {
            m_clients[index].closed = true;
            // Deleted later because the socket is still emitting this signal; the QPointer in the
            // record then turns null by itself.
            socket->deleteLater();
        });
        if (onAccept)
            onAccept(index);
    }
}

int LoopbackServer::open() const
{
    int n = 0;
    for (const Client &client : m_clients)
        n += client.socket && client.socket->state() == QAbstractSocket::ConnectedState;
    return n;
}

int LoopbackServer::waitForClient(int timeoutMsec)
{
    // Counts from this call: with two clients on record it waits for the third and returns 2, and
    // a client accepted earlier does not satisfy it.
    const qsizetype before = m_clients.size();
    (void)QTest::qWaitFor([&] { return m_clients.size() > before; }, timeoutMsec);
    return m_clients.size() > before ? int(before) : -1;
}

bool LoopbackServer::waitForReceived(int client, QByteArrayView bytes, int timeoutMsec)
{
    // Searches the whole record, so bytes split over several reads match, and so do bytes that
    // came before the call.
    return QTest::qWaitFor([&] { return received(client).contains(bytes); }, timeoutMsec);
}

QTcpSocket *LoopbackServer::peer(int client) const
{
    return client >= 0 && client < m_clients.size() ? m_clients[client].socket.data() : nullptr;
}

QByteArray LoopbackServer::received(int client) const
{
    return client >= 0 && client < m_clients.size() ? m_clients[client].received : QByteArray();
}

QByteArray LoopbackServer::receivedFromAll() const
{
    QByteArray all;
    for (const Client &client : m_clients)
        all += client.received;
    return all;
}

bool LoopbackServer::closedByClient(int client) const
{
    return client >= 0 && client < m_clients.size() && m_clients[client].closed &&
           !m_clients[client].closedByServer;
}

void LoopbackServer::write(int client, QByteArrayView bytes)
{
    if (QTcpSocket *socket = peer(client)) {
        socket->write(bytes.data(), bytes.size());
        socket->flush();
    }
}

void LoopbackServer::stopReading(int client)
{
    if (QTcpSocket *socket = peer(client)) {
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        // Qt reads no more once its buffer of one byte is full.
        socket->setReadBufferSize(1);
        const int size = 4096;
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
}

void LoopbackServer::closeClient(int client)
{
    if (QTcpSocket *socket = peer(client)) {
        m_clients[client].closedByServer = !m_clients[client].closed;
        socket->disconnectFromHost();
    }
}

void LoopbackServer::reset(int client)
{
    if (QTcpSocket *socket = peer(client)) {
        // Set before the abort, which reports the disconnection at once: after it, closed would be
        // true and the reset would count as the client's doing.
        m_clients[client].closedByServer = !m_clients[client].closed;
        const linger now{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        socket->abort();
    }
}
