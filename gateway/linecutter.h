#pragma once

#include <QList>
#include <QStringView>

// One piece of a line: its characters [from, to).
struct LinePiece
{
    qsizetype from = 0;
    qsizetype to = 0;

    qsizetype size() const { return to - from; }
    friend bool operator==(const LinePiece &, const LinePiece &) = default;
};

// The bytes the text takes as UTF-8, as QString::toUtf8() writes it (a lone surrogate as one
// '?'), without writing it.
qsizetype utf8Size(QStringView text);

// Cuts a chat line into pieces of at most limit bytes of UTF-8 each (limit at least 4, the
// longest character), in order: each ends at the last space that keeps it within the limit,
// and that space is not sent; where there is none, it ends between two characters, never
// inside one (nor between the halves of a surrogate pair). No piece after the first may begin
// with "/", which the gateway would take as a command: a cut before one moves back. A line
// within the limit is one piece, an empty line one empty piece; a line that cannot be cut so
// (a run of "/" longer than the limit) gives none.
QList<LinePiece> cutLine(QStringView text, qsizetype limit);
