#pragma once

#include <QHostAddress>
#include <QList>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// A gateway stand-in on 127.0.0.1 with an ephemeral port: it accepts connections, records what
// each client sent and writes exact bytes back.
class LoopbackServer : public QObject
{
    Q_OBJECT

public:
    LoopbackServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *peer = m_server.nextPendingConnection()) {
                const int index = int(m_peers.size());
                m_peers << peer;
                m_received << QByteArray();
                m_closed << false;
                connect(peer, &QTcpSocket::readyRead, this,
                        [this, peer, index] { m_received[index] += peer->readAll(); });
                connect(peer, &QTcpSocket::disconnected, this,
                        [this, index] { m_closed[index] = true; });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    ~LoopbackServer() override
    {
        // The peers outlive the lists they report into; they must stop reporting first.
        for (QTcpSocket *peer : std::as_const(m_peers))
            disconnect(peer, nullptr, this, nullptr);
    }

    quint16 port() const { return m_server.serverPort(); }
    QString portText() const { return QString::number(port()); }
    qsizetype connections() const { return m_peers.size(); }

    // Waits for the next client and returns its index.
    int waitForClient(int timeoutMsec = 5000)
    {
        const qsizetype before = m_peers.size();
        (void)QTest::qWaitFor([&] { return m_peers.size() > before; }, timeoutMsec);
        return m_peers.size() > before ? int(before) : -1;
    }

    QTcpSocket *peer(int index) const { return m_peers.value(index); }
    QByteArray received(int index) const { return m_received.value(index); }
    bool closedByClient(int index) const { return m_closed.value(index); }

    void write(int index, const QByteArray &bytes)
    {
        m_peers[index]->write(bytes);
        m_peers[index]->flush();
    }
    void closeClient(int index) { m_peers[index]->disconnectFromHost(); }

    // Stops listening, so that the port refuses connections.
    void stopListening() { m_server.close(); }

private:
    QTcpServer m_server;
    QList<QTcpSocket *> m_peers;
    QList<QByteArray> m_received;
    QList<bool> m_closed;
};
