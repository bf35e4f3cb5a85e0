#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

// The longest stall of the event loop while a run goes on, read as the lateness of a 1 ms
// timer: a tick that comes more than a millisecond after the one before was held up by the
// rest. Its clock also times the run.
class StallProbe
{
public:
    // With counts, a tick's lateness counts only where it says so as the tick comes.
    explicit StallProbe(std::function<bool()> counts = {}) : m_counts(std::move(counts))
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (!m_counts || m_counts())
                note(now);
            m_lastTick = now;
        });
    }

    // Starts the clock and the timer.
    void start()
    {
        m_clock.start();
        m_lastTick = 0;
        m_longest = 0;
        m_tick.start();
    }
    void stop() { m_tick.stop(); }
    // Nanoseconds since start.
    qint64 elapsed() const { return m_clock.nsecsElapsed(); }
    // The run ends between two ticks: the time since the last one counts as a tick's would.
    // Returns the nanoseconds since start.
    qint64 finish()
    {
        const qint64 now = m_clock.nsecsElapsed();
        note(now);
        stop();
        return now;
    }

    double longestStallMs() const { return double(m_longest) / 1e6; }

private:
    void note(qint64 now) { m_longest = std::max(m_longest, now - m_lastTick - 1'000'000); }

    std::function<bool()> m_counts;
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_lastTick = 0;
    qint64 m_longest = 0;
};
