#pragma once

#include "sendrule.h"

#include <chrono>
#include <deque>

// The units sent lately and when, against a send rule: when may a line of so many units go?
// A line goes as early as the rule allows, so that the lines after it can go early too.
class SendPacer
{
public:
    explicit SendPacer(const SendRule &rule = {}) : m_rule(rule) {}

    const SendRule &rule() const { return m_rule; }
    void setRule(const SendRule &rule) { m_rule = rule; }

    // The earliest time from now on at which a line of these units may go. A line of more
    // units than the budget is never sent; it would go once nothing counts any more.
    std::chrono::milliseconds earliest(int units, std::chrono::milliseconds now) const;
    // A line of these units went at this time (on a clock that does not step back).
    void sent(int units, std::chrono::milliseconds at);

private:
    struct Sent
    {
        std::chrono::milliseconds at;
        int units;
    };

    SendRule m_rule;
    std::deque<Sent> m_sent; // oldest first; those out of the window of the last send are gone
    int m_units = 0;         // their sum
};
