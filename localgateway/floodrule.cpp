#include "floodrule.h"

#include <algorithm>

qint64 FloodRule::cost(qint64 bytes) const
{
    const qint64 perUnit = m_limits.bytesPerUnit;
    return std::max<qint64>(1, (bytes + perUnit - 1) / perUnit);
}

FloodRule::Verdict FloodRule::take(qint64 bytes, std::chrono::milliseconds now)
{
    if (!m_limits.enabled)
        return Verdict::Accept;

    const qint64 second = std::chrono::floor<std::chrono::seconds>(now).count();
    while (!m_seconds.empty() && m_seconds.front().second <= second - m_limits.windowSeconds) {
        m_units -= m_seconds.front().units;
        m_seconds.pop_front();
    }

    const qint64 units = cost(bytes);
    if (!m_seconds.empty() && m_seconds.back().second == second)
        m_seconds.back().units += units;
    else
        m_seconds.push_back({second, units});
    m_units += units;

    if (m_units >= m_limits.disconnectUnits)
        return Verdict::Disconnect;
    if (bytes > m_limits.maxLineBytes)
        return Verdict::TooLong;
    if (m_units >= m_limits.refuseUnits)
        return Verdict::Refuse;
    return Verdict::Accept;
}
