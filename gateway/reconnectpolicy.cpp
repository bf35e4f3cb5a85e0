/*
 * Counts losses in a row and turns the count into a wait on one single-shot timer. lost() arms it,
 * and either its timeout or retryNow() ends in fire(), which raises reconnectDue.
 */
#include "reconnectpolicy.h"

#include <algorithm>

ReconnectPolicy::ReconnectPolicy(QObject *parent)
    : QObject(parent), m_random(QRandomGenerator::securelySeeded())
{
    m_timer.setSingleShot(true);
    // Minutes of waiting need no millisecond wake-ups; the first waits keep their precision.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ReconnectPolicy::fire);
}

int ReconnectPolicy::nominalMsec(int attempt) const
{
    const qint64 cap = std::max(m_timing.maxMsec, 0);
    qint64 wait = std::max(m_timing.firstMsec, 0);
    // With the default timing, attempts 1 to 6 wait 10, 20, 40, 80, 160 and 300 s: the last
    // doubling reaches 320, which the cap cuts back.
    for (int i = 1; i < attempt && wait < cap; ++i)
        wait *= 2;
    return int(std::min(wait, cap));
}

void ReconnectPolicy::lost(qint64 upMsec)
{
    if (upMsec >= m_timing.steadyMsec)
        m_attempt = 0;
    ++m_attempt;
    const int nominal = nominalMsec(m_attempt);
    const double spread = std::clamp(m_timing.spread, 0.0, 1.0);
    const int delay = int(nominal - nominal * spread * m_random.generateDouble());
    m_due = QDeadlineTimer(delay);
    m_timer.start(delay);
    emit waitStarted(m_attempt, delay, m_due);
}

void ReconnectPolicy::cancel()
{
    m_timer.stop();
    m_attempt = 0;
}

void ReconnectPolicy::retryNow()
{
    if (!m_timer.isActive())
        return;
    // Stopped first, so that the timeout cannot raise reconnectDue again for the same attempt.
    m_timer.stop();
    fire();
}

void ReconnectPolicy::fire()
{
    emit reconnectDue(m_attempt);
}
