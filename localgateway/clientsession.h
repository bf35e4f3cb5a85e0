#pragma once

#include "floodrule.h"
#include "linebuffer.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

class QTcpSocket;

// One client of the local gateway: reads its login, then hands on each line it sends, and
// writes the gateway's lines to it. What the lines mean is the gateway's business.
class ClientSession : public QObject
{
    Q_OBJECT

public:
    // Unsent bytes past which a client counts as not reading; it is then closed, so that a
    // client that never reads cannot make the gateway hold everything the others say.
    static constexpr qint64 maxPendingBytes = 1024 * 1024;

    ClientSession(QTcpSocket *socket, int id, std::chrono::milliseconds loginTimeout,
                  const FloodLimits &flood, QObject *parent = nullptr);

    int id() const { return m_id; }
    QString peer() const { return m_peer; }

    bool isLoggedIn() const { return m_state == State::LoggedIn; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString channel() const { return m_channel; }
    void setChannel(const QString &channel) { m_channel = channel; }

    // Sends one whole line (its CR LF included); does nothing once the session is closed.
    void send(const QByteArray &line);

    // The bytes written to this client that have not gone out yet.
    qint64 unsent() const { return m_unsent; }

    // Drops the connection; reason goes into the log.
    void close(const QString &reason);
    // The same, once what was sent has reached the client.
    void closeAfterSending(const QString &reason);

signals:
    void loginReceived(ClientSession *session, const QString &requestedName);
    void lineReceived(ClientSession *session, const QString &line);
    // Emitted once, when the connection is gone; reason is empty if the client closed it.
    void finished(ClientSession *session, const QString &reason);
    // unsent() has grown or shrunk by delta.
    void unsentChanged(ClientSession *session, qint64 delta);

private:
    enum class State { FirstByte, SecondByte, Name, Password, LoggedIn, Closed };

    void readBytes();
    void consume(QByteArrayView bytes);
    void handleLine(const QByteArray &line);
    bool admit(FloodRule::Verdict verdict);
    void noteUnsent();
    bool markClosed(const QString &reason);
    void finish();

    QTcpSocket *m_socket;
    const int m_id;
    const QString m_peer;
    QTimer m_loginTimer;
    LineBuffer m_lines;
    FloodRule m_flood;
    qint64 m_unsent = 0;
    State m_state = State::FirstByte;
    QString m_requestedName;
    QString m_name;
    QString m_channel;
    QString m_closeReason;
    bool m_finished = false;
};
