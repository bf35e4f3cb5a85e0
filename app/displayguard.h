#pragma once

// Watches the toolkit open the platform that the window needs, the display. Where it cannot,
// the toolkit aborts the program (exit code 134, and a screenful about plugins); instead,
// Quorrel says in one line on standard error that it needs a graphical display, with the
// toolkit's own reason, and exits with code 1. What the toolkit says meanwhile is held back
// until release(), then said as it would have been, so that a failure says one line only.
//
// One at a time: it stands in for the program's message handler while it is held.
class DisplayGuard
{
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard &) = delete;
    DisplayGuard &operator=(const DisplayGuard &) = delete;

    // The platform is open: the messages go their usual way again, the held ones first.
    void release();

private:
    bool m_held = true;
};
