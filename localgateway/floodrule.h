#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <chrono>
#include <deque>

// How much a client may send, counted as chat gateways count it; each limit beside its default.
struct FloodLimits
{
    bool enabled = true;
    // The units of the lines received in this many whole seconds, the current one included, count.
    int windowSeconds = 5;
    // A line costs one unit, or one per this many bytes begun when it is longer.
    int bytesPerUnit = 40;
    // A line that brings the count to this many units is refused; it still counts.
    int refuseUnits = 5;
    // A line that brings the count to this many units disconnects the client.
    int disconnectUnits = 10;
    // A longer line is refused whatever the count.
    int maxLineBytes = 200;
};

// One client's flood count. Time comes in with each line, so the gateway reads its own clock
// and a test can use any clock it likes; the rule itself only sees whole seconds of it.
class FloodRule
{
public:
    enum class Verdict { Accept, Refuse, TooLong, Disconnect };

    explicit FloodRule(const FloodLimits &limits = {}) : m_limits(limits) {}

    const FloodLimits &limits() const { return m_limits; }

    // The units a line of this many bytes (without its CR LF) costs.
    qint64 cost(qint64 bytes) const;
    // The units a line costs. An emote counts twice: as the command, and again as its text
    // (what follows the command word).
    qint64 lineCost(QByteArrayView line) const;

    // Counts a line received at now (on a clock that does not step back) and says what
    // becomes of it.
    Verdict take(QByteArrayView line, std::chrono::milliseconds now);
    // The same for a line of this many bytes that is no emote.
    Verdict take(qint64 bytes, std::chrono::milliseconds now);

private:
    Verdict count(qint64 units, qint64 bytes, std::chrono::milliseconds now);

    struct Second
    {
        qint64 second;
        qint64 units;
    };

    FloodLimits m_limits;
    std::deque<Second> m_seconds; // the seconds in the window that had lines, oldest first
    qint64 m_units = 0;           // their sum
};
