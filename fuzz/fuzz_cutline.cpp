#include "fuzzcheck.h"
#include "linecutter.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace {

bool startsCharacter(const QByteArray &text, qsizetype at)
{
    return at == text.size() || (uchar(text[at]) & 0xC0) != 0x80;
}

// Whether some stretch of limit bytes holds nothing a piece could begin with: only "/" and
// the inner bytes of characters. Only then may a line be refused as uncuttable.
bool hasUncuttableStretch(const QByteArray &text, qsizetype limit)
{
    qsizetype stretch = 0;
    for (qsizetype at = 1; at < text.size(); ++at) {
        stretch = text[at] == '/' || !startsCharacter(text, at) ? stretch + 1 : 0;
        if (stretch >= limit)
            return true;
    }
    return false;
}

} // namespace

// The input: one control byte giving the limit (4 to 259 bytes), then the line. What is not
// UTF-8 in it is replaced, as a line typed into the window is always whole characters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype limit = 4 + data[0];
    const QByteArray text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)).toUtf8();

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
        FUZZ_CHECK(piece.from == at || (piece.from == at + 1 && text[at] == ' ' && i > 0));
        FUZZ_CHECK(piece.size() > 0);
        FUZZ_CHECK(piece.size() <= limit);
        FUZZ_CHECK(startsCharacter(text, piece.from) && startsCharacter(text, piece.to));
        const QByteArray bytes = text.sliced(piece.from, piece.size());
        FUZZ_CHECK(QString::fromUtf8(bytes).toUtf8() == bytes);
        // The gateway would take a piece that begins with "/" as a command.
        FUZZ_CHECK(i == 0 || bytes[0] != '/');
        at = piece.to;
    }
    FUZZ_CHECK(at == text.size() || (at == text.size() - 1 && text[at] == ' '));
    return 0;
}
