#include "logtext.h"

namespace {

// What the text box would break at or hide, shown as a symbol of its own; 0 for a character
// that is shown as it is.
char16_t symbolFor(char16_t c)
{
    if (c >= 0x20 && c < 0x7f)
        return 0;
    if (c < 0x20)
        return c == u'\t' ? 0 : char16_t(0x2400 + c);
    if (c == 0x7f)
        return 0x2421;
    switch (c) {
    case 0x2028:
        return 0x21b5;
    case 0x2029:
        return 0x00b6;
    case 0xfdd0:
    case 0xfdd1:
    // The bidirectional controls: embeddings, overrides, isolates and marks. Left to act, a
    // name could turn round the text after it ("\u202Eevil" reads "live") or run its
    // direction on into the rest of the entry. They have no control pictures; the replacement
    // character is in every font and is itself neutral in direction, so it changes nothing.
    case 0x061c:
    case 0x200e:
    case 0x200f:
    case 0x202a:
    case 0x202b:
    case 0x202c:
    case 0x202d:
    case 0x202e:
    case 0x2066:
    case 0x2067:
    case 0x2068:
    case 0x2069:
        return 0xfffd;
    default:
        return 0;
    }
}

template<bool keepCrLf>
void append(QString &out, QStringView text)
{
    out.reserve(out.size() + text.size());
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t symbol = symbolFor(text[i].unicode());
        if (!symbol)
            continue;
        out.append(text.sliced(plainFrom, i - plainFrom));
        if (keepCrLf && symbol == 0x240d && i + 1 < text.size() && text[i + 1] == u'\n') {
            out.append(u'\n');
            ++i;
        } else {
            out.append(QChar(symbol));
        }
        plainFrom = i + 1;
    }
    out.append(text.sliced(plainFrom));
}

} // namespace

void appendForLog(QString &out, QStringView entry)
{
    append<true>(out, entry);
}

QString shownOnOneLine(QStringView text)
{
    QString out;
    append<false>(out, text);
    return out;
}
