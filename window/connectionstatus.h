#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class StatusLine;

// The connection's part of the status line, in words. It is told what happens (by the socket's
// events, the login, the reconnect policy and the receive path's name and channel) and never
// asks. While a reconnect waits, the seconds shown count down: a single-shot timer is armed for
// the moment the number shown changes, and only while the window can be seen, so the text is
// true whenever it is looked at and a hidden or minimised window is not woken for it.
class ConnectionStatus : public QObject
{
    Q_OBJECT

public:
    // Shows "Not connected" on line, which also owns this.
    explicit ConnectionStatus(StatusLine &line);

    void notConnected();
    void connecting(const QString &host, int port);
    void waitingForKeychain();
    void loggedIn();
    void named(const QString &name);
    void joined(const QString &channel);
    void reconnecting(int attempt, int delayMsec, QDeadlineTimer due);

    QString text() const;
    // Whether the seconds of a waiting reconnect are being counted down.
    bool countingDown() const { return m_countdown.isActive(); }

    // The text of a reconnect with remainingMsec to wait, and how long until it reads otherwise.
    static QString waitText(qint64 remainingMsec, int attempt);
    static qint64 msecUntilChange(qint64 remainingMsec);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Phase { Closed, Connecting, Keychain, LoggedIn, Waiting };

    void enter(Phase phase);
    void show();
    bool seen() const;

    StatusLine &m_line;
    Phase m_phase = Phase::Closed;
    QString m_address;
    QString m_name;
    QString m_channel;
    int m_attempt = 0;
    QDeadlineTimer m_due;
    QTimer m_countdown;
};
