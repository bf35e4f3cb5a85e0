#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Cuts the byte stream from the gateway into whole lines. A line is handed on only once its
// CR LF has arrived; an unfinished tail waits for the next bytes, but never grows past
// maxLineBytes: a longer run without CR LF is handed on in pieces of at most that size, cut
// between UTF-8 characters where the bytes allow it. Every byte but those of the CR LF pairs is
// in exactly one line, in the order it came.
class LineFramer
{
public:
    static constexpr qsizetype maxLineBytes = 8 * 1024;

    // A whole line, without its CR LF: the bytes [from, to) of what takeLines() returned.
    struct Line
    {
        qsizetype from = 0;
        qsizetype to = 0;
        // The line is a piece cut from a longer run, not its first.
        bool continued = false;
    };
    struct Lines
    {
        QByteArray bytes;
        QList<Line> lines;

        QByteArrayView bytesOf(const Line &line) const
        {
            return QByteArrayView(bytes).sliced(line.from, line.to - line.from);
        }
    };

    void append(QByteArrayView bytes);

    // The stream has ended: a waiting tail becomes a last line.
    void finish();

    bool hasLines() const { return !m_lines.isEmpty(); }
    // Bytes of the whole lines waiting, their CR LF included.
    qsizetype lineBytes() const { return m_complete; }
    // Bytes received after the last whole line.
    qsizetype tailBytes() const { return m_buffer.size() - m_complete; }

    // Takes every whole line waiting, in order, with the bytes they stand in; what is taken is
    // the caller's, whatever becomes of the framer.
    Lines takeLines();

    void clear();

private:
    void addLine(qsizetype to, qsizetype next);
    void boundRun(qsizetype end);

    QByteArray m_buffer;
    QList<Line> m_lines;
    qsizetype m_complete = 0; // m_buffer[0, m_complete) holds whole lines
    bool m_continued = false; // the tail is what is left of a run cut at the bound
};
