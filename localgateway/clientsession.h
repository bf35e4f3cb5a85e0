#pragma once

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
                  QObject *parent = nullptr);

    int id() const { return m_id; }
    QString peer() const { return m_peer; }

    bool isLoggedIn() const { return m_state == State::LoggedIn; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString channel() const { return m_channel; }
    void setChannel(const QString &channel) { m_channel = channel; }

    // Sends one whole line (its CR LF included); does nothing once the session is closed.
    void send(const QByteArray &line);

    // Drops the connection; reason goes into the log.
    void close(const QString &reason);

signals:
    void loginReceived(ClientSession *session, const QString &requestedName);
    void lineReceived(ClientSession *session, const QString &line);
    // Emitted once, when the connection is gone; reason is empty if the client closed it.
    void finished(ClientSession *session, const QString &reason);

private:
    enum class State { FirstByte, SecondByte, Name, Password, LoggedIn, Closed };

    void readBytes();
    void consume(QByteArrayView bytes);
    void handleLine(const QByteArray &line);
    void finish();

    QTcpSocket *m_socket;
    const int m_id;
    const QString m_peer;
    QTimer m_loginTimer;
    LineBuffer m_lines;
    State m_state = State::FirstByte;
    QString m_requestedName;
    QString m_name;
    QString m_channel;
    QString m_closeReason;
    bool m_finished = false;
};
