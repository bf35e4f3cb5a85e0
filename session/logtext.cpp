#include "logtext.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace {

struct Range
{
    char32_t first;
    char32_t last;
};

// Unicode 15's Default_Ignorable_Code_Point, from DerivedCoreProperties.txt.
constexpr std::array<Range, 17> defaultIgnorables{{
    {0x00AD, 0x00AD},
    {0x034F, 0x034F},
    {0x061C, 0x061C},
    {0x115F, 0x1160},
    {0x17B4, 0x17B5},
    {0x180B, 0x180F},
    {0x200B, 0x200F},
    {0x202A, 0x202E},
    {0x2060, 0x206F},
    {0x3164, 0x3164},
    {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},
    {0xFFF0, 0xFFF8},
    {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
}};

// What a message keeps of them: the zero-width non-joiner and joiner, and the variation
// selectors (the Mongolian ones among them).
bool keptInMessage(char32_t c)
{
    return c == 0x200C || c == 0x200D || (c >= 0x180B && c <= 0x180D) || c == 0x180F ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

bool isMark(char32_t c)
{
    if (c < 0x0300)
        return false;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// What the text box would break at or hide, or a font draw as nothing, shown as a symbol of
// its own; 0 for a character that is shown as it is.
char32_t symbolFor(char32_t c, bool inName)
{
    if (c < 0x20)
        return c == u'\t' ? 0 : 0x2400 + c;
    if (c == 0x7f)
        return 0x2421;
    if (c < 0x00AD)
        return 0;
    switch (c) {
    case 0x2028:
        return 0x21b5;
    case 0x2029:
        return 0x00b6;
    case 0xfdd0:
    case 0xfdd1:
        return 0xfffd;
    default:
        break;
    }
    // The bidirectional controls are among them.
    if (isDefaultIgnorable(c) && (inName || !keptInMessage(c)))
        return 0xfffd;
    return 0;
}

enum class Role { ByInfo, Name, Message };

template<bool keepCrLf>
EntryInfo append(QString &out, QStringView text, const EntryInfo &info, Role role, Marks marks)
{
    const qsizetype start = out.size();
    out.reserve(out.size() + text.size());
    const qsizetype nameEnd = info.nameFrom + info.nameLength;
    const qsizetype messageEnd = info.messageFrom + info.messageLength;
    EntryInfo shown = info;
    qsizetype plainFrom = 0;
    // Where the text at i goes in out, with what since plainFrom still to be copied.
    const auto placeOf = [&](qsizetype i) { return out.size() - start + (i - plainFrom); };
    const auto note = [&](qsizetype i) {
        if (i == info.nameFrom)
            shown.nameFrom = placeOf(i);
        if (i == nameEnd)
            shown.nameLength = placeOf(i) - shown.nameFrom;
        if (i == info.messageFrom)
            shown.messageFrom = placeOf(i);
        if (i == messageEnd)
            shown.messageLength = placeOf(i) - shown.messageFrom;
    };
    // The combining marks since the last character that carries them.
    int marksOn = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        note(i);
        const char16_t u = text[i].unicode();
        // Printable ASCII, most of nearly every text: shown as it is, and it carries marks.
        if (u >= 0x20 && u < 0x7f) {
            marksOn = 0;
            continue;
        }
        char32_t c = u;
        qsizetype units = 1;
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            units = 2;
        }
        const bool inName = role == Role::Name || (role == Role::ByInfo && info.nameLength > 0 &&
                                                   i >= info.nameFrom && i < nameEnd);
        const char32_t symbol = symbolFor(c, inName);
        if (symbol == 0) {
            if (isMark(c)) {
                if (marks == Marks::Limited && ++marksOn > maxMarks) {
                    out.append(text.sliced(plainFrom, i - plainFrom));
                    plainFrom = i + units;
                }
            } else if (!isDefaultIgnorable(c)) {
                // A joiner or a selector kept in a message carries nothing of its own: marks
                // after it still stack on the character before it.
                marksOn = 0;
            }
            // No part of an entry begins inside a pair of surrogates.
            i += units - 1;
            continue;
        }
        out.append(text.sliced(plainFrom, i - plainFrom));
        if (keepCrLf && c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out.append(u'\n');
            units = 2;
        } else {
            out.append(QChar(char16_t(symbol)));
        }
        i += units - 1;
        plainFrom = i + 1;
        marksOn = 0;
    }
    note(text.size());
    out.append(text.sliced(plainFrom));
    return shown;
}

} // namespace

EntryInfo appendForLog(QString &out, QStringView entry, const EntryInfo &info, Marks marks)
{
    return append<true>(out, entry, info, Role::ByInfo, marks);
}

QString shownOnOneLine(QStringView text)
{
    QString out;
    append<false>(out, text, {}, Role::Name, Marks::Limited);
    return out;
}

QString messageOnOneLine(QStringView text)
{
    QString out;
    append<false>(out, text, {}, Role::Message, Marks::Limited);
    return out;
}

bool isDefaultIgnorable(char32_t c)
{
    if (c < defaultIgnorables.front().first)
        return false;
    const auto after = std::upper_bound(defaultIgnorables.begin(), defaultIgnorables.end(), c,
                                        [](char32_t v, const Range &r) { return v < r.first; });
    return after != defaultIgnorables.begin() && c <= std::prev(after)->last;
}

bool holdsHiddenCharacter(QStringView name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i].unicode(), name[i + 1].unicode());
            ++i;
        }
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            if (isDefaultIgnorable(c) || c == 0xfdd0 || c == 0xfdd1)
                return true;
        }
    }
    return false;
}
