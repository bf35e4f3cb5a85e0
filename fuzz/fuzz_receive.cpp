#include "entrykind.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "gatewayreader.h"
#include "linedecoder.h"
#include "lineframer.h"
#include "recordingview.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype bound = LineFramer::maxLineBytes;
constexpr auto crlf = "\r\n"_L1;

// The stream handed on in arrivals of the given sizes; after each, what is whole is taken.
template<typename Receiver, typename Take>
void feed(Receiver &receiver, QByteArrayView stream, const std::vector<qsizetype> &sizes,
          bool closes, Take &&take)
{
    feedInArrivals(receiver, stream, sizes, closes, take, [&] {
        FUZZ_CHECK(receiver.tailBytes() <= bound); // memory stays bounded
    });
}

// What the framing hands on: each line's bytes and whether it continues a cut, and the tail.
struct Framed
{
    QList<QByteArray> lines;
    QList<bool> cutBefore;
    qsizetype tail = 0;
};

Framed frameInArrivals(QByteArrayView stream, const std::vector<qsizetype> &sizes, bool closes)
{
    Framed f;
    LineFramer framer;
    feed(framer, stream, sizes, closes, [&] {
        const LineFramer::Lines taken = framer.takeLines();
        for (const LineFramer::Line &line : taken.lines) {
            f.lines << taken.bytesOf(line).toByteArray();
            f.cutBefore << line.continued;
        }
    });
    f.tail = framer.tailBytes();
    return f;
}

// The whole receive side, as the socket control and the window run it.
struct Received
{
    RecordingView view;
    qsizetype tail = 0;
};

Received receive(QByteArrayView stream, const std::vector<qsizetype> &sizes, bool closes)
{
    Received r;
    GatewayReader reader;
    feed(reader, stream, sizes, closes, [&] { reader.readLines(r.view); });
    r.tail = reader.tailBytes();
    return r;
}

bool isContinuation(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

// The lines in the stream: cut at each CR LF; a run of more than bound bytes cut into pieces of
// at most bound bytes, each cut moved back (by three bytes at most) to fall between UTF-8
// characters. A tail without CR LF is a line once the stream closes.
Framed frame(QByteArrayView stream, bool closes)
{
    Framed f;
    qsizetype from = 0;
    bool cutBefore = false;
    auto add = [&](qsizetype end) {
        f.lines << stream.sliced(from, end - from).toByteArray();
        f.cutBefore << cutBefore;
    };
    auto cutLongRun = [&](qsizetype end) {
        while (end - from > bound) {
            qsizetype cut = from + bound;
            for (int k = 0; k < 3 && isContinuation(stream[cut]); ++k)
                --cut;
            if (isContinuation(stream[cut]))
                cut = from + bound;
            add(cut);
            from = cut;
            cutBefore = true;
        }
    };
    for (qsizetype at; (at = stream.indexOf("\r\n"_ba, from)) >= 0; from = at + 2) {
        cutLongRun(at);
        add(at);
        cutBefore = false;
    }
    cutLongRun(stream.size());
    if (closes && from < stream.size())
        add(stream.size());
    else
        f.tail = stream.size() - from;
    return f;
}

// A line as text, read the slow way: at each byte from 0x80 up, the run of two to four bytes
// that Qt's decoder reads as one character without an error (a byte order mark included) is
// that character; a byte that starts no such run is its Latin-1 character. The receive side's
// own decoder reads it the same. Besides: a line that is UTF-8 throughout reads as Qt reads
// it, and one with no multi-byte character at all reads as Latin-1 throughout.
QString decode(const QByteArray &line)
{
    const auto flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    QString expected;
    bool anyMultiByte = false;
    for (qsizetype at = 0; at < line.size();) {
        qsizetype taken = 0;
        if (uchar(line[at]) >= 0x80) {
            for (qsizetype n = 2; n <= 4 && at + n <= line.size() && taken == 0; ++n) {
                QStringDecoder utf8(QStringDecoder::Utf8, flags);
                const QString one = utf8(line.sliced(at, n));
                if (!utf8.hasError() && QStringView(one).toUcs4().size() == 1) {
                    expected += one;
                    taken = n;
                }
            }
        }
        if (taken == 0) {
            expected += QLatin1Char(line[at]);
            taken = 1;
        } else {
            anyMultiByte = true;
        }
        at += taken;
    }
    LineDecoder decoder;
    FUZZ_CHECK(decoder.decode(line) == expected);
    QStringDecoder whole(QStringDecoder::Utf8, flags);
    const QString asUtf8 = whole(line);
    if (!whole.hasError())
        FUZZ_CHECK(expected == asUtf8);
    if (!anyMultiByte)
        FUZZ_CHECK(expected == QString::fromLatin1(line));
    return expected;
}

// The number a text starts with, read the simple way: blanks, tabs and line feeds taken out
// first, then a sign, digits, a fraction and an exponent as strtod reads them.
double referenceNumber(QStringView text)
{
    std::string s;
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n')
            s += c.unicode() < 0x80 ? char(c.unicode()) : '?';
    }
    size_t i = 0;
    auto digitsFrom = [&](size_t k) {
        while (k < s.size() && s[k] >= '0' && s[k] <= '9')
            ++k;
        return k;
    };
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const size_t intEnd = digitsFrom(i);
    size_t end = intEnd;
    bool digits = intEnd > i;
    if (end < s.size() && s[end] == '.') {
        const size_t fracEnd = digitsFrom(end + 1);
        digits = digits || fracEnd > end + 1;
        end = fracEnd;
    }
    if (!digits)
        return 0.0;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        size_t e = end + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-'))
            ++e;
        if (digitsFrom(e) > e)
            end = digitsFrom(e);
    }
    return std::strtod(s.substr(0, end).c_str(), nullptr);
}

// What the receive side tells a view of one line: the entry, which event made it and where its
// name and message stand, then the events beside it, in RecordingView's words. These drive the
// user list, the alert, the notifications, ignoring and the colours, not only the log's text.
struct Expected
{
    QString entry;
    EntryInfo info;
    QStringList events;

    Expected &text(QStringView part)
    {
        entry += part;
        return *this;
    }
    Expected &text(QLatin1StringView part)
    {
        entry += part;
        return *this;
    }
    Expected &name(QStringView part)
    {
        info.nameFrom = entry.size();
        info.nameLength = part.size();
        return text(part);
    }
    Expected &message(QStringView part)
    {
        info.messageFrom = entry.size();
        info.messageLength = part.size();
        return text(part);
    }
    Expected &event(QStringList words)
    {
        events << words.join(u' ');
        return *this;
    }
};

Expected entryOf(EntryKind kind)
{
    Expected e;
    e.info.kind = kind;
    return e;
}

// What the event table makes of one line, or nothing for a line consumed or dropped. The name
// of a code 2010 entry is added to names. A gateway line loses a line feed that leads it (the
// rest of a CR LF split in two); a piece cut from a long line, after its first, is the gateway's
// text as it stands, whatever it starts with.
std::optional<Expected> expectedEntry(QString line, bool cutBefore, QStringList &names)
{
    const auto raw = [&] { return entryOf(EntryKind::Raw).text(line).text(crlf); };
    if (cutBefore)
        return raw();
    if (line.startsWith(u'\n'))
        line.remove(0, 1);
    const double lead = referenceNumber(QStringView(line).left(4));
    if (!(lead >= 1001 && lead <= 3000))
        return raw();

    const qsizetype quote = line.indexOf(u'"');
    const QString head = quote < 0 ? line : line.left(std::max<qsizetype>(quote - 1, 0));
    QString q = quote < 0 ? QString() : line.mid(quote + 1);
    if (q.endsWith(u'"'))
        q.chop(1);
    const QStringList f = head.split(u' ', Qt::SkipEmptyParts);
    const double code = f.isEmpty() ? 0.0 : referenceNumber(f[0]);
    const auto f3 = f.value(2), f5 = f.value(4);
    const auto needs = [&](qsizetype n, Expected e) -> std::optional<Expected> {
        if (f.size() < n)
            return raw();
        return e.text(crlf);
    };
    const auto quoted = [&](EntryKind kind) {
        return std::optional(entryOf(kind).message(q).text(crlf));
    };
    const auto channel = [&](EntryKind kind, QLatin1StringView before, QLatin1StringView after) {
        return std::optional(entryOf(kind).text(before).text(q).text(after).text(crlf));
    };

    using enum EntryKind;
    if (code == 1001)
        return needs(5, entryOf(Presence)
                            .name(f3)
                            .text(u" is here using ")
                            .text(f5)
                            .event({u"present"_s, f3, f5}));
    if (code == 1002)
        return needs(5, entryOf(Presence)
                            .name(f3)
                            .text(u" joined using ")
                            .text(f5)
                            .event({u"joined"_s, f3, f5}));
    if (code == 1003)
        return needs(4, entryOf(Presence).name(f3).text(u" left").event({u"left"_s, f3}));
    if (code == 1004)
        return needs(4, entryOf(WhisperFrom)
                            .text(u"<From: ")
                            .name(f3)
                            .text(u"> ")
                            .message(q)
                            .event({u"whisper"_s, f3, q}));
    if (code == 1005)
        return needs(
            4, entryOf(Talk).text(u"<").name(f3).text(u"> ").message(q).event({u"talk"_s, f3, q}));
    if (code == 1006)
        return entryOf(Broadcast).text(u"Broadcast Message: ").message(q).text(crlf);
    if (code == 1007)
        return entryOf(ChannelJoined)
            .text(u"Joined Channel: ")
            .text(q)
            .text(crlf)
            .event({u"channel"_s, q});
    if (code == 1009)
        return f.size() < 4 ? std::optional(raw()) : std::nullopt;
    if (code == 1010)
        return needs(4, entryOf(WhisperTo).text(u"<To: ").name(f3).text(u"> ").message(q));
    if (code == 1013)
        return channel(ChannelRefused, "Channel "_L1, " is full"_L1);
    if (code == 1014)
        return channel(ChannelRefused, "Channel "_L1, " does not exist"_L1);
    if (code == 1015)
        return channel(ChannelRefused, "Channel "_L1, " is restricted"_L1);
    if (code == 1016 || code == 1018)
        return quoted(Info);
    if (code == 1019 || code == 3000)
        return quoted(Error);
    if (code == 1023)
        return needs(4, entryOf(Emote).text(u"<").name(f3).text(u" ").message(q).text(u">").event(
                            {u"emote"_s, f3, q}));
    if (code == 2010) {
        if (f.size() < 3)
            return raw();
        names << f3;
        return entryOf(Info).text(u"Assigned Name: ").text(f3).text(crlf);
    }
    return std::nullopt; // a code without a row
}

} // namespace

// The input as fuzzinput.h reads it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<FuzzInput> input = readFuzzInput(data, size);
    if (!input)
        return 0;
    const std::vector<qsizetype> &sizes = input->sizes;
    const bool closes = input->closes;
    const QByteArrayView stream = input->stream;

    const Framed framing = frame(stream, closes);
    // Every byte is in a line, in the tail, or in a CR LF that ended a line.
    qsizetype inLines = framing.tail;
    for (const QByteArray &line : framing.lines)
        inLines += line.size();
    FUZZ_CHECK(inLines + 2 * stream.count("\r\n"_ba) == stream.size());

    QString log;
    qsizetype entries = 0;
    QList<EntryInfo> infos;
    QStringList events;
    QStringList names;
    for (qsizetype k = 0; k < framing.lines.size(); ++k) {
        const QByteArray &bytes = framing.lines[k];
        FUZZ_CHECK(bytes.size() <= bound);
        if (bytes.isEmpty())
            continue; // CR LF alone shows nothing
        if (const std::optional<Expected> e =
                expectedEntry(decode(bytes), framing.cutBefore[k], names)) {
            log += e->entry;
            ++entries;
            infos << e->info;
            events << e->events;
        }
    }

    const std::vector<qsizetype> whole{std::max<qsizetype>(stream.size(), 1)};
    for (const std::vector<qsizetype> &arrivals : {whole, sizes, std::vector<qsizetype>{1}}) {
        const Framed framed = frameInArrivals(stream, arrivals, closes);
        FUZZ_CHECK(framed.lines == framing.lines);
        FUZZ_CHECK(framed.cutBefore == framing.cutBefore);
        FUZZ_CHECK(framed.tail == framing.tail);

        const Received r = receive(stream, arrivals, closes);
        FUZZ_CHECK(r.tail == framing.tail);
        FUZZ_CHECK(r.view.log == log);
        FUZZ_CHECK(r.view.entries == entries);
        FUZZ_CHECK(r.view.infos == infos);
        FUZZ_CHECK(r.view.events == events);
        FUZZ_CHECK(r.view.nameBoxes == names);
        FUZZ_CHECK(r.view.strName == (names.isEmpty() ? QString() : names.last()));
        FUZZ_CHECK(r.view.depth == 0);
    }
    return 0;
}
