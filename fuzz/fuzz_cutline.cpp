#include "fuzzcheck.h"
#include "linecutter.h"

#include <QList>
#include <QString>

#include <cstdint>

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
        at = piece.to;
    }
    FUZZ_CHECK(at == text.size() || (at == text.size() - 1 && text[at] == u' '));
    return 0;
}
