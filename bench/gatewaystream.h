#pragma once

#include <QByteArray>

// Gateway lines as a busy channel sends them, made up from a seed so every run and every
// figure sees the same bytes. Each line is UTF-8 and ends with CR LF.
class GatewayStream
{
public:
    explicit GatewayStream(quint64 seed) : m_state(seed) {}

    // From now on, about perThousand of every thousand texts (talk, whisper) carry a web
    // address; none do until this is called, and the stream of the same seed stays as it was.
    void setLinksPerThousand(int perThousand) { m_linksPerThousand = perThousand; }

    // One line of the channel's mix: mostly talk (1005), some users here, joining and leaving
    // (1001 to 1003), whispers (1004), raw text lines and now and then a very long talk line.
    void appendMixedLine(QByteArray &out);
    // One talk line (1005) whose log entry is about 55 characters long.
    void appendTalkLine(QByteArray &out);
    // A made-up user name that number makes unique; now and then it begins with a capital.
    void appendUserName(QByteArray &out, int number);
    // A number from 0 to bound - 1.
    int below(int bound) { return int(next() % quint64(bound)); }

private:
    quint64 next();
    void appendName(QByteArray &out);
    void appendText(QByteArray &out, int length);
    void appendLink(QByteArray &out);

    quint64 m_state;
    int m_linksPerThousand = 0;
};

// At least `bytes` bytes of the mixed stream, ending at a line's end.
QByteArray mixedStream(qsizetype bytes, quint64 seed);
// `count` lines of the mix, a web address in about 5 % of them (6 % of the texts).
QByteArray mixedLinesWithLinks(int count, quint64 seed);
// `count` talk lines.
QByteArray talkLines(int count, quint64 seed);
// The lines of a channel of `count` users that was just joined: 1007, then one 1001 for each
// user, in no order; user k is the user of `number` k.
QByteArray channelOfUsers(int count, quint64 seed);
