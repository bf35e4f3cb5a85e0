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
    // This runs for every line, so ASCII, the receive path's delimiters, is told apart inline.
    bool hasLetters = false;
    for (QChar c : delimiter) {
        const char16_t u = c.unicode();
        hasLetters = hasLetters || (u < 0x80 ? (u | 0x20) >= u'a' && (u | 0x20) <= u'z'
                                             : c.isSurrogate() || c.toLower() != c.toUpper());
    }
    const Qt::CaseSensitivity cs = hasLetters ? Qt::CaseInsensitive : Qt::CaseSensitive;

    // Qt's search for a short text is slow next to its search for one character, and the
    // receive path cuts every line twice: find the delimiter's first character, then compare.
    const QChar first = delimiter.front();
    const QStringView rest = delimiter.sliced(1);
    auto find = [&](qsizetype from) {
        if (cs == Qt::CaseInsensitive)
            return text.indexOf(delimiter, from, cs);
        if (rest.isEmpty()) {
            // the fields of a line: a few characters apart, too close for a vector search
            for (qsizetype at = from; at < text.size(); ++at) {
                if (text[at] == first)
                    return at;
            }
            return qsizetype(-1);
        }
        for (qsizetype at = text.indexOf(first, from); at >= 0; at = text.indexOf(first, at + 1)) {
            if (text.sliced(at + 1).startsWith(rest))
                return at;
        }
        return qsizetype(-1);
    };

    qsizetype count = 0;
    qsizetype from = 0;
    const qsizetype step = delimiter.size();
    while (from < text.size()) {
        qsizetype at = find(from);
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
