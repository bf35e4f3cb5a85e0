#pragma once

#include <QByteArrayView>
#include <QList>

// One piece of a line: its bytes [from, to).
struct LinePiece
{
    qsizetype from = 0;
    qsizetype to = 0;

    qsizetype size() const { return to - from; }
    friend bool operator==(const LinePiece &, const LinePiece &) = default;
};

// Cuts a chat line of UTF-8 into pieces of at most limit bytes (limit at least 4, the longest
// character), in order: each ends at the last space that keeps it within the limit, and that
// space is not sent; where there is none, it ends between two characters, never inside one.
// No piece after the first may begin with "/", which the gateway would take as a command: a
// cut before one moves back. A line within the limit is one piece, an empty line one empty
// piece; a line that cannot be cut so (a run of "/" longer than the limit) gives none.
QList<LinePiece> cutLine(QByteArrayView utf8, qsizetype limit);
