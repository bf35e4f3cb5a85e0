#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Cuts the byte stream from the gateway into whole lines. A line is handed on only once its
// CR LF has arrived; an unfinished tail waits for the next bytes, but never grows past
// maxLineBytes: a longer run without CR LF is handed on in pieces of at most that size, cut
// between characters. Each line is decoded on its own: as UTF-8 where it is valid UTF-8,
// otherwise as Latin-1, one character per byte, so that no byte is ever lost.
class LineFramer
{
public:
    static constexpr qsizetype maxLineBytes = 8 * 1024;

    void append(QByteArrayView bytes);

    // The stream has ended: a waiting tail becomes a last line.
    void finish();

    bool hasLines() const { return m_complete > 0; }
    // Bytes of the whole lines waiting, their CR LF included.
    qsizetype lineBytes() const { return m_complete; }
    // Bytes received after the last whole line.
    qsizetype tailBytes() const { return m_buffer.size() - m_complete - m_padded; }

    // Takes every whole line waiting, decoded, each followed by CR LF.
    QString takeLines();

    void clear();

private:
    qsizetype boundRun(qsizetype end);

    QByteArray m_buffer;
    qsizetype m_complete = 0; // m_buffer[0, m_complete) holds whole lines
    bool m_padded = false;    // the tail begins with a line feed of our own, see boundRun()
};

// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(QByteArrayView bytes);
