#include "linecutter.h"

namespace {

// The UTF-8 bytes of the character that starts at text[at]; a surrogate pair counts once, at
// its high half, and its low half as nothing.
qsizetype bytesAt(QStringView text, qsizetype at)
{
    const char16_t c = text[at].unicode();
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (QChar::isHighSurrogate(c))
        return at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 4 : 1;
    if (QChar::isLowSurrogate(c))
        return at > 0 && text[at - 1].isHighSurrogate() ? 0 : 1;
    return 3;
}

// Whether a piece may end before text[at]: not between the halves of a surrogate pair.
bool startsCharacter(QStringView text, qsizetype at)
{
    return at == text.size() || bytesAt(text, at) != 0;
}

} // namespace

qsizetype utf8Size(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype at = 0; at < text.size(); ++at)
        bytes += bytesAt(text, at);
    return bytes;
}

QList<LinePiece> cutLine(QStringView text, qsizetype limit)
{
    const qsizetype size = text.size();
    // A piece may begin at next unless a "/" stands there.
    const auto mayBegin = [&](qsizetype next) { return next == size || text[next] != u'/'; };

    QList<LinePiece> pieces;
    qsizetype from = 0;
    for (;;) {
        // past: just past the longest piece from here that keeps within the limit.
        qsizetype past = from;
        qsizetype bytes = 0;
        while (past < size && bytes + bytesAt(text, past) <= limit) {
            bytes += bytesAt(text, past);
            ++past;
        }
        if (past == size)
            break; // the rest fits
        qsizetype cut = -1;
        qsizetype next = -1;
        for (qsizetype at = past; at > from; --at) {
            if (text[at] == u' ' && mayBegin(at + 1)) {
                cut = at;
                next = at + 1;
                break;
            }
        }
        for (qsizetype at = past; cut < 0 && at > from; --at) {
            if (startsCharacter(text, at) && mayBegin(at))
                cut = next = at;
        }
        if (cut < 0)
            return {};
        pieces.append({from, cut});
        from = next;
    }
    if (from < size || pieces.isEmpty())
        pieces.append({from, size});
    return pieces;
}
