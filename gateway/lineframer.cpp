#include "lineframer.h"

#include <algorithm>
#include <utility>

namespace {

bool isContinuation(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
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

} // namespace

void LineFramer::append(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    // A CR LF may straddle the old end, so the search starts one byte before it.
    qsizetype from = std::max(m_complete, m_buffer.size() - 1);
    m_buffer.append(bytes);
    // Each line is bounded on its own, so that a long line cuts the same whether its CR LF
    // came with it or later.
    for (qsizetype at; (at = indexOfCrLf(m_buffer, from)) >= 0; from = m_complete) {
        boundRun(at);
        // A run of exactly the bound was cut before its CR while the LF had yet to come: no
        // empty line for it, as none comes when the CR LF arrives with the run.
        if (m_continued && at == m_complete)
            m_complete = at + 2;
        else
            addLine(at, at + 2);
        m_continued = false;
    }
    boundRun(m_buffer.size());
}

void LineFramer::addLine(qsizetype to, qsizetype next)
{
    m_lines.append(Line{m_complete, to, m_continued});
    m_complete = next;
}

// The bytes from m_complete to end, a run without CR LF, are cut into lines of at most
// maxLineBytes, never inside a UTF-8 sequence, so that memory and the log's layout work stay
// bounded.
void LineFramer::boundRun(qsizetype end)
{
    while (end - m_complete > maxLineBytes) {
        qsizetype cut = m_complete + maxLineBytes;
        for (int k = 0; k < 3 && isContinuation(m_buffer[cut]); ++k)
            --cut;
        if (isContinuation(m_buffer[cut]))
            cut = m_complete + maxLineBytes; // not UTF-8 anyway: cut at the bound
        addLine(cut, cut);
        m_continued = true;
    }
}

void LineFramer::finish()
{
    if (tailBytes() > 0) {
        addLine(m_buffer.size(), m_buffer.size());
        m_continued = false;
    }
}

LineFramer::Lines LineFramer::takeLines()
{
    if (m_lines.isEmpty())
        return {};
    Lines taken{std::exchange(m_buffer, {}), std::exchange(m_lines, {})};
    m_buffer = QByteArrayView(taken.bytes).sliced(m_complete).toByteArray();
    m_lines.reserve(taken.lines.size());
    m_complete = 0;
    return taken;
}

void LineFramer::clear()
{
    m_buffer.clear();
    m_lines.clear();
    m_complete = 0;
    m_continued = false;
}
