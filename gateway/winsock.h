#pragma once

#include "gatewayreader.h"
#include "keepalive.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class ChatView;
class QTcpSocket;

// The socket control: a TCP client with the small surface the window relies on.
//
// Over QTcpSocket it keeps these promises:
// - Closed is raised only when the gateway closed the connection, once, and never together with
//   an Error for the same end; Close() of our own raises nothing.
// - Events never nest: while a handler runs (even one that sits in a nested event loop, as a
//   message box does), no other event of this socket starts. What came meanwhile is raised
//   when the handler returns, in the order it came: data first, then the close or error.
// - DataArrival is raised for whole lines only (see GatewayReader); when the connection ends, a
//   waiting tail is raised as a last line before Closed or Error.
// - Reads are bounded: one DataArrival never hands over more than readChunk bytes, so a
//   flood cannot stall the window.
class Winsock : public QObject
{
    Q_OBJECT

public:
    // Values of State().
    enum StateValue {
        sckClosed = 0,
        sckOpen = 1,
        sckListening = 2,
        sckConnectionPending = 3,
        sckResolvingHost = 4,
        sckHostResolved = 5,
        sckConnecting = 6,
        sckConnected = 7,
        sckClosing = 8,
        sckError = 9,
    };
    enum ProtocolValue { sckTCPProtocol = 0 };
    static constexpr int vbString = 8;
    static constexpr qint64 readChunk = 64 * 1024;

    explicit Winsock(QObject *parent = nullptr);
    ~Winsock() override;

    StateValue State() const;

    QString RemoteHost() const { return m_remoteHost; }
    void setRemoteHost(const QString &host) { m_remoteHost = host; }
    int RemotePort() const { return m_remotePort; }
    void setRemotePort(int port) { m_remotePort = port; }
    // The port written as text, such as "6112"; text that is not a port number reads as 0.
    void setRemotePort(const QString &port);
    int Protocol() const { return m_protocol; }
    void setProtocol(int protocol) { m_protocol = protocol; }

    // Bytes taken from the connection so far (this connection only).
    qint64 bytesReceived() const { return m_link.bytesReceived; }

    // How long this connection has been up since Connected was raised; -1 before that.
    qint64 upMsec() const { return m_link.up.isValid() ? m_link.up.elapsed() : -1; }
    // Names the connection in hand: it changes with every Connect() and Close(), so whoever
    // waits on a connection can tell whether it is still the same one.
    quint64 connectionId() const { return m_generation; }

    // How long a connection attempt may take before it fails as timed out.
    void setConnectTimeout(int msec) { m_connectTimer.setInterval(msec); }
    // How a dead link is noticed; applies from the next connection on.
    KeepAlive keepAlive() const { return m_keepAlive; }
    void setKeepAlive(const KeepAlive &keepAlive) { m_keepAlive = keepAlive; }

    // Starts connecting to RemoteHost and RemotePort; the outcome is raised later as
    // Connected or Error.
    void Connect();
    // Sends the text as UTF-8. Nothing is sent while the socket is closed.
    void SendData(const QString &data);
    // Takes all whole lines that have arrived and not yet been taken, and hands them to the
    // receive path for view, as one arrival (GatewayReader::readLines).
    void GetData(ChatView &view, int type = vbString);
    // Closes the connection at once; State() reads 0 afterwards and no event follows.
    void Close();
    // Held, nothing more is taken from the connection, and its end is not raised before what
    // came ahead of it: TCP holds the gateway back, as it does a reader that is slow. Let go,
    // what waits is raised as it would have been. Across connections, until let go.
    void setReadingHeld(bool held);
    bool isReadingHeld() const { return m_readingHeld; }

signals:
    void Connected();
    void DataArrival(qint64 bytesTotal);
    void Closed();
    void Error(int number, const QString &description);

private:
    // How far the connection has come in what the handlers have been told.
    enum class Stage {
        Connecting,
        ConnectDue, // the connection is up; Connected is yet to be raised
        Connected,  // Connected was raised: State() reads connected from here on
    };
    // How the connection ended, until that is raised.
    enum class End { None, ByPeer, ByError, Raised };

    // Everything of one connection, from Connect() to its end; Connect() and Close() start it
    // afresh with = {}.
    struct Link
    {
        GatewayReader reader;
        Stage stage = Stage::Connecting;
        End end = End::None;
        int errorNumber = 0;
        QString errorDescription;
        qint64 bytesReceived = 0;
        QElapsedTimer up; // started when Connected is raised
    };

    void onConnected();
    void onDisconnected();
    void onErrorOccurred(QAbstractSocket::SocketError error);
    void onConnectTimeout();
    void scheduleDeliver();
    void deliver();
    void pull();
    void dropSocket();
    void endWithError(int number, const QString &description);

    QTcpSocket *m_socket = nullptr;
    Link m_link;
    QTimer m_connectTimer;
    KeepAlive m_keepAlive;
    QString m_remoteHost;
    int m_remotePort = 0;
    int m_protocol = sckTCPProtocol;

    // How events are raised, across connections.
    quint64 m_generation = 0; // counts Connect() and Close(), so a handler's Close() is seen
    bool m_inEvent = false;
    bool m_deliverQueued = false;
    bool m_readingHeld = false;
};
