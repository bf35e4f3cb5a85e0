#include "linedecoder.h"

#include <cstring>

namespace {

bool isContinuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence that starts at p, before end, with its code in
// code; 0 where no such sequence starts there.
int sequenceAt(const uchar *p, const uchar *end, char32_t &code)
{
    const uchar c = *p;
    int more;
    uchar lo = 0x80, hi = 0xBF; // the range of the byte after the lead byte
    if (c >= 0xC2 && c <= 0xDF) {
        more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        more = 2;
        if (c == 0xE0)
            lo = 0xA0; // overlong
        else if (c == 0xED)
            hi = 0x9F; // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        more = 3;
        if (c == 0xF0)
            lo = 0x90; // overlong
        else if (c == 0xF4)
            hi = 0x8F; // past U+10FFFF
    } else {
        return 0;
    }
    if (end - p <= more || p[1] < lo || p[1] > hi)
        return 0;
    code = c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        if (!isContinuation(p[k]))
            return 0;
        code = (code << 6) | (p[k] & 0x3F);
    }
    return more + 1;
}

// Decodes the bytes into out, which has room for one character per byte, and returns the end
// of what was written. The check and the decoding are one pass, as the receive path runs this
// for every line.
QChar *decodeMixed(QByteArrayView bytes, QChar *out)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        // Plain ASCII eight bytes at a time.
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                for (int k = 0; k < 8; ++k)
                    out[k] = QChar(char16_t(p[k]));
                p += 8;
                out += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            *out++ = QChar(char16_t(*p++));
            continue;
        }
        char32_t code = 0;
        const int length = sequenceAt(p, end, code);
        if (length == 0) {
            // A byte that starts no character of UTF-8 is the Latin-1 character it would be.
            *out++ = QLatin1Char(char(*p++));
            continue;
        }
        if (QChar::requiresSurrogates(code)) {
            *out++ = QChar(QChar::highSurrogate(code));
            *out++ = QChar(QChar::lowSurrogate(code));
        } else {
            *out++ = QChar(char16_t(code));
        }
        p += length;
    }
    return out;
}

} // namespace

QStringView LineDecoder::decode(QByteArrayView line)
{
    m_text.resize(line.size());
    return QStringView(m_text.data(), decodeMixed(line, m_text.data()));
}
