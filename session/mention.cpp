#include "mention.h"

#include <QChar>

namespace {

bool isWordCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == u'_';
}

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

// What a character of the text folds to where that is ASCII, or 0: ASCII letters fold to
// lower case, and of all others only the Kelvin sign and the long s fold into ASCII.
char16_t foldedToAscii(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return c == 0x212a ? u'k' : c == 0x017f ? u's' : 0;
}

bool namedAt(QStringView text, qsizetype at, QStringView name)
{
    const qsizetype end = at + name.size();
    if (end > text.size())
        return false;
    for (qsizetype k = 0; k < name.size(); ++k) {
        if (foldedToAscii(text[at + k].unicode()) != foldedToAscii(name[k].unicode()))
            return false;
    }
    return (at == 0 || !isWordCharacter(before(text, at))) &&
           (end == text.size() || !isWordCharacter(after(text, end)));
}

// The same search for a name all in ASCII, as most names are: the case folding a whole
// search would look up for every character comes down to foldedToAscii, and the places to
// look at are where the name's first letter stands, in either case, found with the
// vectorised search for one character.
bool mentionsAsciiName(QStringView text, QStringView name)
{
    const char16_t first = foldedToAscii(name[0].unicode());
    if (first == u'k' || first == u's') {
        for (qsizetype at = 0; at + name.size() <= text.size(); ++at) {
            if (namedAt(text, at, name))
                return true;
        }
        return false;
    }
    const bool letter = first >= u'a' && first <= u'z';
    const QChar lower(first);
    const QChar upper(letter ? char16_t(first - 32) : first);
    qsizetype atLower = text.indexOf(lower);
    qsizetype atUpper = letter ? text.indexOf(upper) : -1;
    while (atLower >= 0 || atUpper >= 0) {
        const bool lowerFirst = atUpper < 0 || (atLower >= 0 && atLower < atUpper);
        const qsizetype at = lowerFirst ? atLower : atUpper;
        if (namedAt(text, at, name))
            return true;
        if (lowerFirst)
            atLower = text.indexOf(lower, at + 1);
        else
            atUpper = text.indexOf(upper, at + 1);
    }
    return false;
}

} // namespace

bool mentions(QStringView text, QStringView name)
{
    if (name.isEmpty())
        return false;
    if (QtPrivate::isAscii(name))
        return mentionsAsciiName(text, name);
    for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        if ((at == 0 || !isWordCharacter(before(text, at))) &&
            (end == text.size() || !isWordCharacter(after(text, end))))
            return true;
    }
    return false;
}

EntryMarks entryMarks(QStringView entry, const EntryInfo &info, QStringView ownName)
{
    EntryMarks marks;
    marks.fromUser = info.kind == EntryKind::OwnLine ||
                     (info.nameLength > 0 && !ownName.isEmpty() &&
                      info.name(entry).compare(ownName, Qt::CaseInsensitive) == 0);
    // The lines of other users that can name the user.
    switch (info.kind) {
    case EntryKind::Talk:
    case EntryKind::Emote:
    case EntryKind::WhisperFrom:
    case EntryKind::Broadcast:
        marks.namesUser = mentions(info.message(entry), ownName);
        break;
    default:
        break;
    }
    return marks;
}
