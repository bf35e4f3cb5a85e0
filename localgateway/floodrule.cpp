/*
 * Weighs each line in units and keeps their sum over a sliding window of whole seconds. Both forms
 * of take work out a cost and pass it to count, which drops expired seconds, adds the new units
 * and only then compares with the limits. Refused lines stay in the sum, so a client that keeps
 * sending while refused can climb to a disconnect.
 */
#include "floodrule.h"

#include <algorithm>

qint64 FloodRule::cost(qint64 bytes) const
{
    const qint64 perUnit = m_limits.bytesPerUnit;
    // Rounds up: at 40 bytes a unit, 40 bytes cost 1 and 41 cost 2. The max makes an empty line
    // cost 1; bytesPerUnit must not be 0.
    return std::max<qint64>(1, (bytes + perUnit - 1) / perUnit);
}

qint64 FloodRule::lineCost(QByteArrayView line) const
{
    if (line.startsWith('/')) {
        qsizetype wordEnd = line.indexOf(' ');
        if (wordEnd < 0)
            wordEnd = line.size();
        // The second cost includes the space after the word: an 81-byte /me line costs 3 for the
        // whole and 2 for the remaining 78 bytes, 5 in all.
        if (line.sliced(1, wordEnd - 1).compare("me", Qt::CaseInsensitive) == 0)
            return cost(line.size()) + cost(line.size() - wordEnd);
    }
    return cost(line.size());
}

FloodRule::Verdict FloodRule::take(QByteArrayView line, std::chrono::milliseconds now)
{
    return count(lineCost(line), line.size(), now);
}

FloodRule::Verdict FloodRule::take(qint64 bytes, std::chrono::milliseconds now)
{
    return count(cost(bytes), bytes, now);
}

FloodRule::Verdict FloodRule::count(qint64 units, qint64 bytes, std::chrono::milliseconds now)
{
    if (!m_limits.enabled)
        return Verdict::Accept;

    const qint64 second = std::chrono::floor<std::chrono::seconds>(now).count();
    // With a window of 5, at second 10 the entries up to second 5 go and 6 to 10 stay.
    while (!m_seconds.empty() && m_seconds.front().second <= second - m_limits.windowSeconds) {
        m_units -= m_seconds.front().units;
        m_seconds.pop_front();
    }

    if (!m_seconds.empty() && m_seconds.back().second == second)
        m_seconds.back().units += units;
    else
        m_seconds.push_back({second, units});
    m_units += units;

    // Tested first, so that an over-long line can also disconnect.
    if (m_units >= m_limits.disconnectUnits)
        return Verdict::Disconnect;
    if (bytes > m_limits.maxLineBytes)
        return Verdict::TooLong;
    if (m_units >= m_limits.refuseUnits)
        return Verdict::Refuse;
    return Verdict::Accept;
}
