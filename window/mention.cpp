/*
 * Tells whether a text contains a name as a whole word, in any case. An occurrence counts only if
 * the code points on both sides are not letters, numbers, marks or underscores.
 */
#include "mention.h"

#include <QChar>

namespace {

bool isWordCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == u'_';
}

// Needs at above 0, which the caller tests first.
char32_t before(QStringView text, qsizetype at)
{
    if (at >= 2 && text[at - 1].isLowSurrogate() && text[at - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 2], text[at - 1]);
    return text[at - 1].unicode();
}

char32_t after(QStringView text, qsizetype at)
{
    if (at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[at], text[at + 1]);
    return text[at].unicode();
}

} // namespace

bool mentions(QStringView text, QStringView name)
{
    if (name.isEmpty())
        return false;
    // Going on from at + 1 instead of end also tries occurrences that overlap a rejected one.
    for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        if ((at == 0 || !isWordCharacter(before(text, at))) &&
            (end == text.size() || !isWordCharacter(after(text, end))))
            return true;
    }
    return false;
}
