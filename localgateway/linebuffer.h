#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Cuts what a client sends into lines ended by CR LF. A line longer than maxLineBytes is
// reported once and then skipped up to its CR LF, so a client that never ends its line
// costs no more than maxLineBytes of memory however much it sends.
class LineBuffer
{
public:
    static constexpr qsizetype maxLineBytes = 1024; // without the CR LF

    enum class Result { None, Line, TooLong };

    void append(QByteArrayView bytes);

    // Takes the next whole line (without its CR LF) into line and returns Line; returns
    // TooLong once for each line over the limit; None when no whole line is waiting.
    Result take(QByteArray &line);

private:
    QByteArray m_buffer;
    bool m_skipping = false; // inside an over-long line, waiting for its CR LF
};
