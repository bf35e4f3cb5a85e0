#pragma once

#include <QStringView>

#include <chrono>

// How much a gateway takes from a logged-in client, and the margin Quorrel keeps below it.
//
// The gateway stamps each line with the whole second it arrived in and sums the units stamped
// in the current second and the windowSeconds - 1 before it; a line that brings that sum to
// refuseUnits is refused (and still counts). Whatever the phase of the gateway's second, a
// line stops counting at most windowSeconds after it arrived, and for some phase it counts
// for nearly that long. So a client that keeps the units it sent within any window() at most
// budget() is never refused, provided the way to the gateway varies by less than the margin;
// and without the margin, no client that cannot see the gateway's clock can do better.
struct SendRule
{
    int bytesPerUnit = 40; // a line costs 1 unit, or one per this many bytes begun when longer
    int windowSeconds = 5;
    int refuseUnits = 5;
    int maxLineBytes = 200; // a longer line is refused whatever the sum
    int marginMsec = 250;

    // The units that may count at once.
    int budget() const { return refuseUnits - 1; }
    // The longest line that can go at all: it fits the gateway's longest and the budget.
    qsizetype longestLine() const;
    // The span in which the units sent must stay within the budget.
    std::chrono::milliseconds window() const;

    // The units of a line of this many bytes (without its CR LF).
    int cost(qsizetype bytes) const;
    // The units a whole line costs, by the bytes it takes as UTF-8. An emote counts twice, as
    // the command and as its text (what follows the command word, spaces included).
    int lineCost(QStringView line) const;
    // Whether the line can go at all: within the gateway's longest and the budget.
    bool fits(QStringView line) const;
    // The longest a line of the same command as this one can be, in bytes (for an emote less
    // than longestLine(), since its text counts again).
    qsizetype longestLike(QStringView line) const;
};
