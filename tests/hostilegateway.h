#pragma once

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <sys/socket.h>

#include <functional>

// A gateway on 127.0.0.1 (ephemeral port) that misbehaves on request. Unlike a well-kept
// fixture it lets go of each connection the moment the client closes it, so that the test
// process holds nothing for connections that are over.
class HostileGateway : public QObject
{
    Q_OBJECT

public:
    HostileGateway()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *peer = m_server.nextPendingConnection()) {
                ++m_accepted;
                m_peers << peer;
                connect(peer, &QTcpSocket::readyRead, this, [this, peer] {
                    m_received += peer->readAll();
                    if (onData)
                        onData(peer);
                });
                connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
                if (onAccept)
                    onAccept(peer);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }
    int accepted() const { return m_accepted; }
    QByteArray received() const { return m_received; }

    // Connections still open on the gateway's side.
    int open() const
    {
        int n = 0;
        for (const QPointer<QTcpSocket> &peer : m_peers)
            n += !peer.isNull() && peer->state() == QAbstractSocket::ConnectedState;
        return n;
    }

    // The newest connection, once one was accepted.
    QTcpSocket *waitForPeer(int timeoutMsec = 5000)
    {
        (void)QTest::qWaitFor([&] { return !m_peers.isEmpty() && m_peers.last(); }, timeoutMsec);
        return m_peers.isEmpty() ? nullptr : m_peers.last().data();
    }

    bool waitForReceived(QByteArrayView bytes, int timeoutMsec = 5000)
    {
        return QTest::qWaitFor([&] { return m_received.contains(bytes); }, timeoutMsec);
    }

    static void write(QTcpSocket *peer, const QByteArray &bytes)
    {
        peer->write(bytes);
        peer->flush();
    }

    // Ends the connection with a reset (RST) instead of a close: with a zero linger time the
    // kernel drops the connection at once.
    static void reset(QTcpSocket *peer)
    {
        const linger now{1, 0};
        ::setsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        peer->abort();
    }

    std::function<void(QTcpSocket *)> onAccept;
    std::function<void(QTcpSocket *)> onData;

private:
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_peers;
    QByteArray m_received;
    int m_accepted = 0;
};
