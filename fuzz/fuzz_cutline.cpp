#include "fuzzcheck.h"
#include "linecutter.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <utility>

namespace {

bool isPairAt(const QString &text, qsizetype at)
{
    return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate();
}

// Whether a piece may end before text[at]: not between the halves of a surrogate pair.
bool startsCharacter(const QString &text, qsizetype at)
{
    return at == 0 || at == text.size() || !isPairAt(text, at - 1);
}

// Whether some stretch of limit bytes of UTF-8 holds nothing a piece could begin with: only
// "/" and the inner bytes of characters. Only then may a line be refused as uncuttable.
bool hasUncuttableStretch(const QString &text, qsizetype limit)
{
    // For each byte of the line's UTF-8: whether a piece could begin there.
    QList<bool> mayBegin;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!startsCharacter(text, at))
            continue;
        const qsizetype bytes = utf8Size(QStringView(text).sliced(at, isPairAt(text, at) ? 2 : 1));
        mayBegin << (text[at] != u'/');
        for (qsizetype inner = 1; inner < bytes; ++inner)
            mayBegin << false;
    }
    qsizetype stretch = 0;
    for (qsizetype at = 1; at < mayBegin.size(); ++at) {
        stretch = mayBegin[at] ? 0 : stretch + 1;
        if (stretch >= limit)
            return true;
    }
    return false;
}

// Where a piece that begins at from and is not the last must end, as the cutter promises: at the
// last space within the limit that is not followed by "/", the space dropped; failing one, at
// the last place between characters within the limit that is not before "/". Returns the end and
// where the next piece begins; the end is -1 where the piece cannot end anywhere.
std::pair<qsizetype, qsizetype> longestCut(const QString &text, qsizetype from, qsizetype limit)
{
    // reach: past the last character whose bytes still fit.
    qsizetype reach = from;
    for (qsizetype bytes = 0; reach < text.size();) {
        const qsizetype width = isPairAt(text, reach) ? 2 : 1;
        bytes += utf8Size(QStringView(text).sliced(reach, width));
        if (bytes > limit)
            break;
        reach += width;
    }
    const auto beforeSlash = [&](qsizetype at) { return at < text.size() && text[at] == u'/'; };
    for (qsizetype at = reach; at > from; --at) {
        if (at < text.size() && text[at] == u' ' && !beforeSlash(at + 1))
            return {at, at + 1};
    }
    for (qsizetype at = reach; at > from; --at) {
        if (startsCharacter(text, at) && !beforeSlash(at))
            return {at, at};
    }
    return {-1, -1};
}

} // namespace

// The input: one control byte giving the limit (4 to 259 bytes), then the line as UTF-16, so
// that lone and reversed surrogates, which a paste can bring into the entry line, come too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype limit = 4 + data[0];
    QString text;
    for (size_t i = 1; i + 1 < size; i += 2)
        text += QChar(char16_t(data[i] | data[i + 1] << 8));

    // The bytes counted are the bytes the socket writes.
    FUZZ_CHECK(utf8Size(text) == text.toUtf8().size());

    const QList<LinePiece> pieces = cutLine(text, limit);
    if (pieces.isEmpty()) {
        FUZZ_CHECK(hasUncuttableStretch(text, limit));
        return 0;
    }
    if (text.isEmpty()) {
        FUZZ_CHECK(pieces.size() == 1 && pieces[0].size() == 0);
        return 0;
    }

    // Joined back, the pieces give the text, less one space at a cut (or at the very end).
    qsizetype at = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const LinePiece &piece = pieces[i];
        FUZZ_CHECK(piece.from == at || (piece.from == at + 1 && text[at] == u' ' && i > 0));
        FUZZ_CHECK(piece.size() > 0);
        const QString part = text.sliced(piece.from, piece.size());
        FUZZ_CHECK(part.toUtf8().size() <= limit);
        FUZZ_CHECK(startsCharacter(text, piece.from) && startsCharacter(text, piece.to));
        // The gateway would take a piece that begins with "/" as a command.
        FUZZ_CHECK(i == 0 || part[0] != u'/');
        // Each piece that was cut off is as long as the rule allows, so a line goes in as few
        // pieces as it can, cut where a reader expects.
        const bool last = i + 1 == pieces.size();
        if (!last || piece.to < text.size()) {
            const auto [end, next] = longestCut(text, piece.from, limit);
            FUZZ_CHECK(piece.to == end && (last ? text.size() : pieces[i + 1].from) == next);
        }
        at = piece.to;
    }
    FUZZ_CHECK(at == text.size() || (at == text.size() - 1 && text[at] == u' '));
    return 0;
}
