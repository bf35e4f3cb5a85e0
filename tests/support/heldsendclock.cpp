/*
 * Puts a settable time under a send queue and walks it from one due time of the queue's timer to
 * the next, running each timeout through the real event loop.
 */
#include "heldsendclock.h"

#include "sendqueue.h"

#include <QSignalSpy>
#include <QTimer>

using namespace std::chrono;

HeldSendClock::HeldSendClock(SendQueue &queue, milliseconds start)
    : m_timer(queue.findChild<QTimer *>(QStringLiteral("sendTimer"))), m_now(start)
{
    Q_ASSERT(m_timer);
    queue.setClock([this] { return m_now; });
    m_armedAt = m_now;
    m_armed = m_timer->bindableActive().addNotifier([this] {
        if (!m_firing && m_timer->isActive())
            m_armedAt = m_now;
    });
}

std::optional<milliseconds> HeldSendClock::due() const
{
    if (!m_timer->isActive())
        return std::nullopt;
    return m_armedAt + milliseconds(m_timer->interval());
}

bool HeldSendClock::passUntil(milliseconds until)
{
    for (int turns = 0; due() && *due() <= until; ++turns) {
        if (turns == 100'000)
            return false; // it keeps being armed for now without sending

        // A due time already behind the clock must not turn it back.
        m_now = std::max(m_now, *due());
        QSignalSpy fired(m_timer, &QTimer::timeout);
        // Keeps the notifier from taking this restart for an arming by the queue.
        m_firing = true;
        m_timer->start(0);
        m_firing = false;
        if (!fired.wait(5000))
            return false;
    }
    m_now = std::max(m_now, until);
    return true;
}
