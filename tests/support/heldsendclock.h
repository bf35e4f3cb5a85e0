#pragma once

#include <QProperty>

#include <chrono>
#include <optional>

class QTimer;
class SendQueue;

// A clock for a send queue that only the test moves, with the queue's own timer still the one
// that sends: the clock's time is noted whenever the timer is armed, and when the test moves
// the clock past that time and the timer's interval, the clock stops there and the timer fires
// at once, as it would have then on a steady clock. Pacing takes no time, and what is tested
// is the interval the queue arms its timer with.
class HeldSendClock
{
public:
    explicit HeldSendClock(SendQueue &queue,
                           std::chrono::milliseconds start = std::chrono::seconds(1000));

    std::chrono::milliseconds now() const { return m_now; }
    // When the timer fires on this clock; none while it is not armed.
    std::optional<std::chrono::milliseconds> due() const;
    // Moves the clock on to until, the timer firing each time it comes due on the way. False
    // when the timer did not fire once let.
    [[nodiscard]] bool passUntil(std::chrono::milliseconds until);
    [[nodiscard]] bool pass(std::chrono::milliseconds time) { return passUntil(m_now + time); }

private:
    QTimer *m_timer = nullptr;
    std::chrono::milliseconds m_now;
    std::chrono::milliseconds m_armedAt{0};
    bool m_firing = false;
    QPropertyNotifier m_armed;
};
