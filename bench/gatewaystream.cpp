/*
 * Makes the gateway's lines for the benchmarks from a seeded pseudo-random sequence, so the same
 * seed and the same calls give the same bytes. The builders append to the caller's buffer, names
 * and texts inside whole lines, and the free functions at the end repeat them until a size or a
 * count is reached. The draws share one state, so adding, dropping or reordering a draw changes
 * all that follows it. User names stand apart: each comes from a generator of its own, seeded with
 * the user's number, so that separate streams agree on it.
 */
#include "gatewaystream.h"

#include <QList>

#include <array>

namespace {

// A few of the words carry letters beyond ASCII, as chat in any language does.
constexpr std::array<const char *, 48> words{
    "hello",  "anyone", "up",    "for", "a",   "game",  "tonight", "gg",    "well",   "played",
    "that",   "was",    "close", "lol", "brb", "need",  "one",     "more",  "player", "map",
    "ladder", "rush",   "again", "no",  "way", "nice",  "try",     "team",  "patch",  "notes",
    "today",  "who",    "is",    "in",  "the", "lobby", "ready",   "start", "café",   "señor",
    "über",   "naïve",  "déjà",  "vu",  "ok",  "see",   "you",     "later"};

// All lower-case ASCII, which appendUserName relies on when it capitalises a first letter.
constexpr std::array<const char *, 16> syllables{"ka",  "ri",  "mo", "zen", "tha", "lo",
                                                 "dra", "vix", "el", "qu",  "nor", "sa",
                                                 "fe",  "gor", "yu", "ix"};

// Text without a code or a name in front; appendMixedLine sends it as it stands and adds the CR
// LF.
constexpr std::array<const char *, 6> rawLines{
    "Connection from [127.0.0.1]",
    "Enter your account name and password.",
    "Sorry, there is no guest account available.",
    "Welcome to the chat gateway! Be kind, stay on topic and have fun.",
    "Your unique name is shown below.",
    "The server will restart in 10 minutes for maintenance."};

} // namespace

// The unsigned arithmetic wraps at 2^64 and is meant to. The state moves by a fixed odd step, so
// it passes through all 2^64 values before it repeats; the shifts and multiplications then scatter
// neighbouring states.
quint64 GatewayStream::next()
{
    // splitmix64: fast, and good enough to vary names and texts
    quint64 z = (m_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Two or three syllables, and for one name in three a number from 0 to 99: "kazen" or "kazen_42".
// Names hold no spaces, which separate a line's fields, and they can repeat.
void GatewayStream::appendName(QByteArray &out)
{
    const int parts = 2 + below(2);
    for (int k = 0; k < parts; ++k)
        out.append(syllables[size_t(below(int(syllables.size())))]);
    if (below(3) == 0)
        out.append('_').append(QByteArray::number(below(100)));
}

// With links switched off, the && stops before its draw, so no number is spent on them.
void GatewayStream::appendText(QByteArray &out, int length)
{
    const qsizetype start = out.size();
    // The address takes the place of a word somewhere in the text.
    const int linkAt = m_linksPerThousand > 0 && below(1'000) < m_linksPerThousand ? below(3) : -1;
    // The length is in UTF-8 bytes, not characters, and is a minimum: the word that crosses it is
    // kept whole. The shortest text asked for here is 16 bytes, and two of the longest words with
    // a space take 15, so a link due as the third word always finds its place.
    for (int word = 0; out.size() - start < length; ++word) {
        if (out.size() > start)
            out.append(' ');
        if (word == linkAt)
            appendLink(out);
        else
            out.append(words[size_t(below(int(words.size())))]);
    }
}

// Addresses as people paste them: with a path, a query, in brackets, after a full stop.
void GatewayStream::appendLink(QByteArray &out)
{
    static constexpr std::array<const char *, 4> hosts{"www.example.org", "example.com",
                                                       "en.example.net", "files.example.io"};
    // Host and number are drawn before the kind is chosen, so every kind of address uses the same
    // number of draws, even the one that ignores the host.
    const char *host = hosts[size_t(below(int(hosts.size())))];
    const QByteArray number = QByteArray::number(below(100'000));
    switch (below(5)) {
    case 0:
        out.append("https://").append(host).append("/wiki/Page_").append(number);
        break;
    case 1:
        out.append("http://").append(host).append("/watch?v=").append(number).append("&t=1");
        break;
    case 2:
        out.append("www.example.net/").append(number).append('.');
        break;
    case 3:
        out.append("(https://").append(host).append("/a/").append(number).append(')');
        break;
    default:
        out.append("https://").append(host).append('/');
        break;
    }
}

void GatewayStream::appendTalkLine(QByteArray &out)
{
    out.append("1005 TALK ");
    appendName(out);
    out.append(" 0010 \"");
    appendText(out, 24 + below(40));
    out.append("\"\r\n");
}

void GatewayStream::appendMixedLine(QByteArray &out)
{
    // The bounds are cumulative, so a kind's share is the gap to the bound before it: 82 % talk, 3
    // % users, 4 % joins, 4 % leaves, 2 % whispers, 4.95 % raw lines, and 5 lines in 10,000 that
    // are very long.
    const int roll = below(10'000);
    if (roll < 8'200) {
        appendTalkLine(out);
    } else if (roll < 8'500) {
        out.append("1001 USER ");
        appendName(out);
        out.append(" 0010 [CHAT]\r\n");
    } else if (roll < 8'900) {
        out.append("1002 JOIN ");
        appendName(out);
        out.append(" 0010 [CHAT]\r\n");
    } else if (roll < 9'300) {
        out.append("1003 LEAVE ");
        appendName(out);
        out.append(" 0010\r\n");
    } else if (roll < 9'500) {
        out.append("1004 WHISPER ");
        appendName(out);
        out.append(" 0010 \"");
        appendText(out, 16 + below(40));
        out.append("\"\r\n");
    } else if (roll < 9'995) {
        out.append(rawLines[size_t(below(int(rawLines.size())))]).append("\r\n");
    } else {
        // a pasted wall of text, still under the framer's line bound
        out.append("1005 TALK ");
        appendName(out);
        out.append(" 0010 \"");
        appendText(out, 2'000 + below(4'000));
        out.append("\"\r\n");
    }
}

QByteArray mixedStream(qsizetype bytes, quint64 seed)
{
    GatewayStream stream(seed);
    QByteArray out;
    // The last line starts below the wanted size and can run past it. The longest kind stays a
    // little above 6,000 bytes, so 8 KiB of slack spares a reallocation. The result ends on a
    // whole line and is never shorter than asked.
    out.reserve(bytes + 8 * 1024);
    while (out.size() < bytes)
        stream.appendMixedLine(out);
    return out;
}

QByteArray mixedLinesWithLinks(int count, quint64 seed)
{
    GatewayStream stream(seed);
    // Counted per text, not per line: about 84 % of the lines carry a text, so 60 in 1,000 texts
    // comes to about 5 % of all lines.
    stream.setLinksPerThousand(60);
    QByteArray out;
    out.reserve(qsizetype(count) * 80);
    for (int k = 0; k < count; ++k)
        stream.appendMixedLine(out);
    return out;
}

QByteArray talkLines(int count, quint64 seed)
{
    GatewayStream stream(seed);
    QByteArray out;
    out.reserve(qsizetype(count) * 64);
    for (int k = 0; k < count; ++k)
        stream.appendTalkLine(out);
    return out;
}

// The name depends on the number alone and leaves this stream's state untouched, so a join and a
// later leave for one number match. The number at the end makes each name unique even when the
// syllables repeat.
void GatewayStream::appendUserName(QByteArray &out, int number)
{
    GatewayStream name(quint64(number) + 1);
    const qsizetype from = out.size();
    name.appendName(out);
    // One name in four gets a capital, "kazen" becoming "Kazen". The buffer already holds the
    // start of the line, so the letter is found through from, not at index 0.
    if (name.below(4) == 0)
        out[from] = char(out[from] - 'a' + 'A');
    out.append('-').append(QByteArray::number(number));
}

QByteArray channelOfUsers(int count, quint64 seed)
{
    GatewayStream stream(seed);
    QByteArray out = "1007 CHANNEL \"Big\"\r\n";
    // The users in an order of the seed's: a shuffle of 0 to count - 1.
    QList<int> numbers(count);
    for (int k = 0; k < count; ++k)
        numbers[k] = k;
    // Each position, from the last down, swaps with one at or below it, itself included, which is
    // why the draw is below(k + 1). With three users, k = 2 picks from 0 to 2, then k = 1 from 0
    // to 1.
    for (int k = count - 1; k > 0; --k)
        std::swap(numbers[k], numbers[stream.below(k + 1)]);
    for (int number : numbers) {
        out.append("1001 USER ");
        // The seed changes only the order: any seed gives the same names for the same count.
        stream.appendUserName(out, number);
        out.append(" 0010 [CHAT]\r\n");
    }
    return out;
}
