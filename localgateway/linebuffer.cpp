#include "linebuffer.h"

namespace {

constexpr QByteArrayView crlf = "\r\n";

} // namespace

void LineBuffer::append(QByteArrayView bytes)
{
    m_buffer.append(bytes);
}

LineBuffer::Result LineBuffer::take(QByteArray &line)
{
    for (;;) {
        const qsizetype end = m_buffer.indexOf(crlf);
        if (m_skipping) {
            if (end < 0) {
                // A CR at the end may be the first half of the CR LF that ends the line.
                m_buffer = m_buffer.endsWith('\r') ? QByteArray("\r") : QByteArray();
                return Result::None;
            }
            m_buffer.remove(0, end + crlf.size());
            m_skipping = false;
            continue;
        }
        if (end >= 0 && end <= maxLineBytes) {
            line = m_buffer.left(end);
            m_buffer.remove(0, end + crlf.size());
            return Result::Line;
        }
        // Without a CR LF yet, a trailing CR does not count: its LF may still come.
        const qsizetype pending =
            end >= 0 ? end : m_buffer.size() - (m_buffer.endsWith('\r') ? 1 : 0);
        if (pending > maxLineBytes) {
            m_skipping = true;
            return Result::TooLong;
        }
        return Result::None;
    }
}
