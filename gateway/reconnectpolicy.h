#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>

// When to connect again after a connection was lost: about 10 s after the first loss, each wait
// twice the one before up to 5 minutes, each drawn a little shorter at random so that many
// clients dropped together do not come back together. A session that stayed up for a minute
// starts the waits afresh. Waiting is one single-shot timer; nothing runs until it is due.
class ReconnectPolicy : public QObject
{
    Q_OBJECT

public:
    struct Timing
    {
        int firstMsec = 10'000;
        int maxMsec = 300'000;
        // Each wait is drawn from [(1 - spread) × nominal, nominal].
        double spread = 0.1;
        // A session up this long counts as good: the next wait is the first again.
        int steadyMsec = 60'000;
    };

    explicit ReconnectPolicy(QObject *parent = nullptr);

    Timing timing() const { return m_timing; }
    void setTiming(const Timing &timing) { m_timing = timing; }

    // The connection was lost after it had been up for upMsec (negative: it never came up).
    // Starts the wait for the next attempt and raises waitStarted.
    void lost(qint64 upMsec);
    // Stops a waiting attempt for good and starts the waits afresh.
    void cancel();
    // A waiting attempt is due now (the network came back, say); nothing happens otherwise.
    void retryNow();

    bool waiting() const { return m_timer.isActive(); }
    // The attempt that is waiting or was made last; 0 before the first loss.
    int attempt() const { return m_attempt; }
    QDeadlineTimer due() const { return m_due; }

    // The wait before attempt (from 1), before the random spread.
    int nominalMsec(int attempt) const;

signals:
    void waitStarted(int attempt, int delayMsec, QDeadlineTimer due);
    void reconnectDue(int attempt);

private:
    void fire();

    Timing m_timing;
    QTimer m_timer;
    QDeadlineTimer m_due;
    QRandomGenerator m_random;
    int m_attempt = 0;
};
