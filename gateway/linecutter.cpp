#include "linecutter.h"

namespace {

bool startsCharacter(char byte)
{
    return (uchar(byte) & 0xC0) != 0x80;
}

} // namespace

QList<LinePiece> cutLine(QByteArrayView utf8, qsizetype limit)
{
    const qsizetype size = utf8.size();
    // A piece may begin at next unless a "/" stands there.
    const auto mayBegin = [&](qsizetype next) { return next == size || utf8[next] != '/'; };

    QList<LinePiece> pieces;
    qsizetype from = 0;
    while (size - from > limit) {
        // The byte just past the longest piece that would fit; the rest is longer, so it exists.
        const qsizetype past = from + limit;
        qsizetype cut = -1;
        qsizetype next = -1;
        for (qsizetype at = past; at > from; --at) {
            if (utf8[at] == ' ' && mayBegin(at + 1)) {
                cut = at;
                next = at + 1;
                break;
            }
        }
        for (qsizetype at = past; cut < 0 && at > from; --at) {
            if (startsCharacter(utf8[at]) && mayBegin(at))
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
