#include "lineframer.h"

#include <QStringDecoder>

#include <cstring>

namespace {

bool isContinuation(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

// QString::fromUtf8 drops a byte order mark at the start of what it decodes; from the gateway
// it is a character like any other, and whether a line comes first depends on the arrivals.
QString fromUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8(bytes);
}

// Where the first CR LF at or after from starts, or -1. A search for the CR alone is memchr,
// many times quicker than Qt's search for the pair, and this runs once per line.
qsizetype indexOfCrLf(QByteArrayView bytes, qsizetype from)
{
    for (qsizetype at = bytes.indexOf('\r', from); at >= 0; at = bytes.indexOf('\r', at + 1)) {
        if (at + 1 < bytes.size() && bytes[at + 1] == '\n')
            return at;
    }
    return -1;
}

QString decodeLine(QByteArrayView line)
{
    return isValidUtf8(line) ? fromUtf8(line) : QString::fromLatin1(line);
}

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        // Plain ASCII eight bytes at a time.
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        const uchar c = *p;
        if (c < 0x80) {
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
            return false;
        }
        if (end - p <= more)
            return false;
        if (p[1] < lo || p[1] > hi)
            return false;
        for (int k = 2; k <= more; ++k) {
            if (!isContinuation(char(p[k])))
                return false;
        }
        p += more + 1;
    }
    return true;
}

void LineFramer::append(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    // A CR LF may straddle the old end, so the search starts one byte before it.
    qsizetype from = std::max(m_complete, m_buffer.size() - 1);
    m_buffer.append(bytes);
    // Each line is bounded on its own, so that a long line cuts the same whether its CR LF
    // came with it or later.
    for (qsizetype at; (at = indexOfCrLf(m_buffer, from)) >= 0;) {
        m_complete = boundRun(at) + 2;
        m_padded = false;
        from = m_complete;
    }
    boundRun(m_buffer.size());
}

// The bytes from m_complete to end, a run without CR LF, are cut into lines of at most
// maxLineBytes, never inside a UTF-8 sequence, so that memory and the log's layout work stay
// bounded. Returns where end has moved to.
qsizetype LineFramer::boundRun(qsizetype end)
{
    while (end - m_complete - m_padded > maxLineBytes) {
        qsizetype cut = m_complete + m_padded + maxLineBytes;
        for (int k = 0; k < 3 && isContinuation(m_buffer[cut]); ++k)
            --cut;
        if (isContinuation(m_buffer[cut]))
            cut = m_complete + m_padded + maxLineBytes; // not UTF-8 anyway: cut at the bound
        m_buffer.insert(cut, "\r\n", 2);
        m_complete = cut + 2;
        end += 2;
        // The receive path takes a line feed that leads a line for what is left of a CR LF
        // split in two, and drops it. A piece cut from a long line may begin with a line feed
        // of the gateway's own; one more in front keeps it from being dropped.
        m_padded = m_buffer[m_complete] == '\n';
        if (m_padded) {
            m_buffer.insert(m_complete, '\n');
            ++end;
        }
    }
    return end;
}

void LineFramer::finish()
{
    if (tailBytes() > 0) {
        m_buffer.append("\r\n", 2);
        m_complete = m_buffer.size();
        m_padded = false;
    }
}

QString LineFramer::takeLines()
{
    const QByteArrayView lines = QByteArrayView(m_buffer).first(m_complete);
    QString text;
    if (isValidUtf8(lines)) {
        // CR LF is ASCII, so text that is valid as a whole is valid line by line.
        text = fromUtf8(lines);
    } else {
        text.reserve(m_complete);
        qsizetype from = 0;
        while (from < lines.size()) {
            const qsizetype at = indexOfCrLf(lines, from);
            text.append(decodeLine(lines.sliced(from, at - from)));
            text.append(u"\r\n");
            from = at + 2;
        }
    }
    m_buffer.remove(0, m_complete);
    m_complete = 0;
    return text;
}

void LineFramer::clear()
{
    m_buffer.clear();
    m_complete = 0;
    m_padded = false;
}
