#include "fuzzcheck.h"
#include "splittext.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>

namespace {

struct Reference
{
    QStringList pieces;
    QString kept; // the text less every delimiter found
};

// The cut as the rule reads, one position at a time: where the delimiter stands (letters
// compared without regard to case) the piece ends and the search goes on behind it.
Reference referenceSplit(QStringView text, QStringView delimiter)
{
    Reference ref;
    QStringList &pieces = ref.pieces;
    if (delimiter.isEmpty()) {
        ref.kept = text.toString();
        if (!text.isEmpty())
            pieces << ref.kept;
        return ref;
    }
    QString piece;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.size() - i >= delimiter.size() &&
            text.sliced(i, delimiter.size()).compare(delimiter, Qt::CaseInsensitive) == 0) {
            if (!piece.isEmpty())
                pieces << piece;
            piece.clear();
            i += delimiter.size();
        } else {
            ref.kept += text[i];
            piece += text[i++];
        }
    }
    if (!piece.isEmpty())
        pieces << piece;
    return ref;
}

} // namespace

// The input: one control byte, then the text. Bits 0-1 of the control give the delimiter's
// length (1 to 4 characters, taken from the start of the text), bit 2 reads the text as raw
// UTF-16 (any code units, lone surrogates too) instead of UTF-8, bit 3 makes the delimiter
// empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    const auto *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype n = qsizetype(size - 1);

    QString all;
    if (control & 4) {
        all = QString(n / 2, Qt::Uninitialized);
        std::memcpy(all.data(), bytes, size_t(n / 2) * 2);
    } else {
        all = QString::fromUtf8(bytes, n);
    }
    const qsizetype delimiterSize =
        (control & 8) ? 0 : std::min<qsizetype>((control & 3) + 1, all.size());
    const QStringView delimiter = QStringView(all).first(delimiterSize);
    const QStringView text = QStringView(all).sliced(delimiterSize);

    QStringList pieces{QStringLiteral("kept")};
    const qsizetype count = SplitText(text, pieces, delimiter);
    FUZZ_CHECK(pieces.takeFirst() == QLatin1String("kept")); // appended to, never replaced
    FUZZ_CHECK(count == pieces.size());

    // A delimiter that begins or ends with half of a surrogate pair may match half of a
    // character, and how its case compares then depends on the text around it; only the
    // shape of the cut is checked for it.
    const bool halves = !delimiter.isEmpty() &&
                        (delimiter.front().isLowSurrogate() || delimiter.back().isHighSurrogate());
    // Between the pieces, and around them, stand whole delimiters and nothing else.
    auto checkGap = [&](qsizetype from, qsizetype to) {
        FUZZ_CHECK(to >= from);
        if (delimiter.isEmpty()) {
            FUZZ_CHECK(to == from);
            return;
        }
        FUZZ_CHECK((to - from) % delimiter.size() == 0);
        for (qsizetype k = from; !halves && k < to; k += delimiter.size())
            FUZZ_CHECK(text.sliced(k, delimiter.size()).compare(delimiter, Qt::CaseInsensitive) ==
                       0);
    };
    QStringList views;
    qsizetype at = 0;
    const qsizetype viewCount = forEachPiece(text, delimiter, [&](QStringView piece) {
        // Pieces are parts of the text itself, in order and apart.
        FUZZ_CHECK(piece.data() >= text.data() &&
                   piece.data() + piece.size() <= text.data() + text.size());
        checkGap(at, piece.data() - text.data());
        at = piece.data() + piece.size() - text.data();
        views << piece.toString();
    });
    checkGap(at, text.size());
    FUZZ_CHECK(viewCount == count);
    FUZZ_CHECK(views == pieces);

    QString joined;
    for (const QString &piece : std::as_const(pieces)) {
        FUZZ_CHECK(!piece.isEmpty());
        if (!delimiter.isEmpty() && !halves)
            FUZZ_CHECK(!piece.contains(delimiter, Qt::CaseInsensitive));
        joined += piece;
    }
    if (halves)
        return 0;
    const Reference reference = referenceSplit(text, delimiter);
    // What the delimiters leave of the text, and nothing else, cut where the rule cuts.
    FUZZ_CHECK(joined == reference.kept);
    FUZZ_CHECK(pieces == reference.pieces);
    return 0;
}
