#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class SessionLink;
class StatusLine;

// The connection's part of the status line, in words: the connection's state as the session
// tells it, with the address, the name and the channel. A connection refused, or a host not
// found, is said with the address that was tried, until the next attempt gets through. While a
// reconnect waits, the seconds shown count down: a single-shot timer is armed for the moment the
// number shown changes, and only while the window can be seen, so the text is true whenever it is
// looked at and a hidden or minimised window is not woken for it.
class ConnectionStatus : public QObject
{
    Q_OBJECT

public:
    // Shows the session's state on line, which also owns this.
    ConnectionStatus(StatusLine &line, const SessionLink &session);

    QString text() const;
    // Whether the seconds of a waiting reconnect are being counted down.
    bool countingDown() const { return m_countdown.isActive(); }

    // The text of a reconnect with remainingMsec to wait, and how long until it reads otherwise.
    static QString waitText(qint64 remainingMsec, int attempt);
    static qint64 msecUntilChange(qint64 remainingMsec);
    // The text of a connection that failed, naming the address tried: for a refusal and a host
    // not found (the socket's error numbers 10061 and 11001), none for any other.
    static QString failureText(int socketError, const QString &host, int port);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show();
    bool seen() const;
    QString address() const;

    StatusLine &m_line;
    const SessionLink &m_session;
    QTimer m_countdown;
    // Why the last attempt failed, where the line names it; empty once one succeeds or the user
    // ends the connection.
    QString m_failure;
};
