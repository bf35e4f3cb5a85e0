#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// The login a client sends first: 0x03, 0x04, the account name, CR LF, the password, CR LF.
QByteArray loginBytes(QByteArrayView name = "plonk", QByteArrayView password = "plonk");

// A gateway stand-in on 127.0.0.1 with an ephemeral port. It accepts every connection, records
// what each client sent, writes exact bytes back and ends a connection with a close or a reset,
// as a test asks. Clients are known by their index, in the order they were accepted. A
// connection is let go of as soon as it is over, so that a test of many connections holds
// nothing for those that ended; what the client sent stays on record.
class LoopbackServer : public QObject
{
    Q_OBJECT

public:
    LoopbackServer();
    ~LoopbackServer() override;

    quint16 port() const { return m_server.serverPort(); }
    QString portText() const { return QString::number(port()); }

    // Connections accepted so far, and those of them still open on the server's side.
    int connections() const { return int(m_clients.size()); }
    int open() const;

    // Waits for the next client to be accepted and returns its index, or -1.
    int waitForClient(int timeoutMsec = 5000);
    // Waits until what the client sent contains bytes.
    bool waitForReceived(int client, QByteArrayView bytes, int timeoutMsec = 5000);

    // The server's side of the connection; null once the connection is over.
    QTcpSocket *peer(int client) const;
    QByteArray received(int client) const;
    // What every client sent, client after client.
    QByteArray receivedFromAll() const;
    // The client ended the connection, not the server.
    bool closedByClient(int client) const;

    void write(int client, QByteArrayView bytes);
    // From now on nothing more of what the client sends is read, and the kernel's buffer for it
    // is small: once that is full, the client's data stays unacknowledged, as towards a gateway
    // that stopped answering.
    void stopReading(int client);
    void closeClient(int client);
    // Ends the connection with a reset (RST) instead of a close: with a zero linger time the
    // kernel drops it at once.
    void reset(int client);

    // Stops listening, so that the port refuses connections.
    void stopListening() { m_server.close(); }

    // Called with the client's index once it is accepted, and each time more of what it sent
    // has been recorded.
    std::function<void(int client)> onAccept;
    std::function<void(int client)> onData;

private:
    struct Client
    {
        QPointer<QTcpSocket> socket;
        QByteArray received;
        bool closed = false;
        bool closedByServer = false;
    };

    void accept();

    QTcpServer m_server;
    QList<Client> m_clients;
};
