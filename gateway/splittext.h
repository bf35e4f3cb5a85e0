#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Cuts text at every occurrence of delimiter (letters compared without regard to case),
// appends the non-empty pieces to pieces in order, and returns how many it appended.
qsizetype SplitText(QStringView text, QStringList &pieces, QStringView delimiter);

// The same cut without copying: calls piece(QStringView) for each non-empty piece.
template<typename Fn>
qsizetype forEachPiece(QStringView text, QStringView delimiter, Fn &&piece)
{
    if (delimiter.isEmpty()) {
        if (text.isEmpty())
            return 0;
        piece(text);
        return 1;
    }
    // A delimiter without letters (CR LF, a space) matches the same either way; the exact
    // search is the fast one. A surrogate is half of a character beyond the BMP, which may
    // be a letter (its case is not seen one half at a time).
    bool hasLetters = false;
    for (QChar c : delimiter)
        hasLetters = hasLetters || c.isSurrogate() || c.toLower() != c.toUpper();
    const Qt::CaseSensitivity cs = hasLetters ? Qt::CaseInsensitive : Qt::CaseSensitive;

    qsizetype count = 0;
    qsizetype from = 0;
    const qsizetype step = delimiter.size();
    while (from < text.size()) {
        qsizetype at = text.indexOf(delimiter, from, cs);
        if (at < 0)
            at = text.size();
        if (at > from) {
            piece(text.sliced(from, at - from));
            ++count;
        }
        from = at + step;
    }
    return count;
}
