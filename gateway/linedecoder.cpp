#include "linedecoder.h"

#include <cstring>

namespace {

bool isContinuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// Decodes well-formed UTF-8 into out, which has room for one character per byte; returns the
// end of what was written, or null where the bytes are not well-formed UTF-8. The check and the
// decoding are one pass, as the receive path runs this for every line.
QChar *decodeUtf8(QByteArrayView bytes, QChar *out)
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
        const uchar c = *p;
        if (c < 0x80) {
            *out++ = QChar(char16_t(c));
            ++p;
            continue;
        }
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
            return nullptr;
        }
        if (end - p <= more || p[1] < lo || p[1] > hi)
            return nullptr;
        char32_t code = c & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            if (!isContinuation(p[k]))
                return nullptr;
            code = (code << 6) | (p[k] & 0x3F);
        }
        if (QChar::requiresSurrogates(code)) {
            *out++ = QChar(QChar::highSurrogate(code));
            *out++ = QChar(QChar::lowSurrogate(code));
        } else {
            *out++ = QChar(char16_t(code));
        }
        p += more + 1;
    }
    return out;
}

} // namespace

QStringView LineDecoder::decode(QByteArrayView line)
{
    m_text.resize(line.size());
    if (const QChar *end = decodeUtf8(line, m_text.data()))
        return QStringView(m_text.data(), end);
    for (qsizetype i = 0; i < line.size(); ++i)
        m_text[i] = QLatin1Char(line[i]);
    return QStringView(m_text.data(), line.size());
}
