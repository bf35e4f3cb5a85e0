/*
 * Keeps a sliding window of sent units: sent() records and prunes, while earliest() only reads, so
 * asking changes nothing.
 */
#include "sendpacer.h"

#include <algorithm>

using std::chrono::milliseconds;

milliseconds SendPacer::earliest(int units, milliseconds now) const
{
    const milliseconds window = m_rule.window();
    const int budget = m_rule.budget();
    units = std::min(units, budget);
    // A line sent at t counts until t + window, and no longer from then on.
    int counting = m_units;
    auto it = m_sent.begin();
    for (; it != m_sent.end() && it->at + window <= now; ++it)
        counting -= it->units;
    if (counting + units <= budget)
        return now;
    // Lets the oldest sends expire until the line fits: with budget 10, window 5 s, 6 units sent
    // at 0 s and 4 at 1 s, a line of 5 may go at 5 s, as 4 + 5 fits.
    for (; it != m_sent.end(); ++it) {
        counting -= it->units;
        if (counting + units <= budget)
            return it->at + window;
    }
    return now;
}

void SendPacer::sent(int units, milliseconds at)
{
    const milliseconds window = m_rule.window();
    while (!m_sent.empty() && m_sent.front().at + window <= at) {
        m_units -= m_sent.front().units;
        m_sent.pop_front();
    }
    if (!m_sent.empty() && m_sent.back().at == at)
        m_sent.back().units += units;
    else
        m_sent.push_back({at, units});
    m_units += units;
}
