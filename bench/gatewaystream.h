#pragma once

#include <QByteArray>

// Gateway lines as a busy channel sends them, made up from a seed so every run and every
// figure sees the same bytes. Each line is UTF-8 and ends with CR LF.
class GatewayStream
{
public:
    explicit GatewayStream(quint64 seed) : m_state(seed) {}

    // One line of the channel's mix: mostly talk (1005), some users here, joining and leaving
    // (1001 to 1003), whispers (1004), raw text lines and now and then a very long talk line.
    void appendMixedLine(QByteArray &out);
    // One talk line (1005) whose log entry is about 55 characters long.
    void appendTalkLine(QByteArray &out);

private:
    quint64 next();
    int below(int bound) { return int(next() % quint64(bound)); }
    void appendName(QByteArray &out);
    void appendText(QByteArray &out, int length);

    quint64 m_state;
};

// At least `bytes` bytes of the mixed stream, ending at a line's end.
QByteArray mixedStream(qsizetype bytes, quint64 seed);
// `count` talk lines.
QByteArray talkLines(int count, quint64 seed);
