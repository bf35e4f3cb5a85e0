#include "heldsendclock.h"
#include "linecutter.h"
#include "sendqueue.h"
#include "sendrows.h"
#include "textrun.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

// "ms|text": a line typed, or a line or piece sent, at that time.
QString at(int ms, const QString &text)
{
    return QString::number(ms) + u'|' + text;
}

struct Sent
{
    milliseconds at;
    QString text;
    int units;
};

// A gateway as it counts: each line stamped with the whole second it arrived in, on a clock
// whose seconds begin phase ms after ours; a line is refused when the units stamped in its
// second and the four before, its own included, reach five. The first late lines are late by
// the margin, the rest on time, and no line overtakes another on the way.
bool refusedBy(const QList<Sent> &sent, int phase, qsizetype late, milliseconds margin)
{
    QList<qint64> stamps;
    milliseconds arrived{0};
    for (qsizetype j = 0; j < sent.size(); ++j) {
        arrived = std::max(arrived, sent[j].at + (j < late ? margin : milliseconds(0)));
        stamps << (arrived.count() + phase) / 1000;
        int units = 0;
        for (qsizetype i = 0; i <= j; ++i) {
            if (stamps[i] >= stamps[j] - 4)
                units += sent[i].units;
        }
        if (units >= 5)
            return true;
    }
    return false;
}

bool refusedAtAnyPhase(const QList<Sent> &sent, milliseconds margin)
{
    for (qsizetype late = 0; late <= sent.size(); ++late) {
        for (int phase = 0; phase < 1000; ++phase) {
            if (refusedBy(sent, phase, late, margin))
                return true;
        }
    }
    return false;
}

// The rule's own minimum: each piece, in order and once it is ready, at the earliest time at
// which the units sent in the five seconds before it and its own stay within four.
milliseconds minimumEnd(const QList<Sent> &sent, const QList<milliseconds> &ready)
{
    QList<milliseconds> times;
    for (qsizetype j = 0; j < sent.size(); ++j) {
        milliseconds t = times.isEmpty() ? ready[j] : std::max(ready[j], times.last());
        for (;;) {
            int units = sent[j].units;
            milliseconds oldest = milliseconds::max();
            for (qsizetype i = 0; i < times.size(); ++i) {
                if (times[i] > t - milliseconds(5000)) {
                    units += sent[i].units;
                    oldest = std::min(oldest, times[i]);
                }
            }
            if (units <= 4)
                break;
            t = oldest + milliseconds(5000);
        }
        times << t;
    }
    return times.last();
}

} // namespace

// The send path apart from the window: the cutter, and the queue on a clock the test holds,
// its own timer sending what waits.
class TestSendQueue : public QObject
{
    Q_OBJECT

private slots:
    void cutLine_data();
    void cutLine();
    void utf8Size_data();
    void utf8Size();
    void schedule_data();
    void schedule();
    void lineBreaksGoAsSpaces_data();
    void lineBreaksGoAsSpaces();
    void refused_data();
    void refused();
    void unsentIsWhatDidNotGo();
    void timerSendsWhenDue();
    void whispers_data();
    void whispers();
    void whisperUnsentBeginsAsAWhisper();
};

void TestSendQueue::cutLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("pieces");

    QTest::newRow("empty line") << QString() << 160 << QStringList{QString()};
    QTest::newRow("at the limit") << run(160) << 160 << QStringList{run(160)};
    QTest::newRow("one over, no space") << run(161) << 160 << QStringList{run(160), u"a"_s};
    QTest::newRow("last space before the limit")
        << run(100) + u' ' + run(50, 'b') + u' ' + run(30, 'c') << 160
        << QStringList{run(100) + u' ' + run(50, 'b'), run(30, 'c')};
    QTest::newRow("space just past the longest piece")
        << run(160) + u' ' + u"end"_s << 160 << QStringList{run(160), u"end"_s};
    QTest::newRow("trailing space past the limit")
        << run(160) + u' ' << 160 << QStringList{run(160)};
    QTest::newRow("a space at the start is no cut")
        << u' ' + run(170) << 160 << QStringList{u' ' + run(159), run(11)};
    QTest::newRow("spaces after the cut stay") << run(150) + u"   "_s + run(20, 'b') << 160
                                               << QStringList{run(150) + u"  "_s, run(20, 'b')};
    QTest::newRow("401 bytes") << run(401) << 160 << QStringList{run(160), run(160), run(81)};
    QTest::newRow("two bytes across the cut")
        << run(159) + u"übc"_s << 160 << QStringList{run(159), u"übc"_s};
    QTest::newRow("three bytes across the cut")
        << run(158) + u"€z"_s << 160 << QStringList{run(158), u"€z"_s};
    QTest::newRow("four bytes across the cut")
        << run(157) + u"😀z"_s << 160 << QStringList{run(157), u"😀z"_s};
    QTest::newRow("four bytes ending at the cut")
        << run(156) + u"😀z"_s << 160 << QStringList{run(156) + u"😀"_s, u"z"_s};
    QTest::newRow("all multibyte")
        << QString(100, u'é') << 160 << QStringList{QString(80, u'é'), QString(20, u'é')};
    // The gateway would take a piece beginning with "/" as a command.
    QTest::newRow("a command after the space moves the cut back")
        << run(100) + u' ' + run(40, 'b') + u" /join"_s + run(30, 'c') << 160
        << QStringList{run(100), run(40, 'b') + u" /join"_s + run(30, 'c')};
    QTest::newRow("no space but a slash at the cut")
        << run(160) + u"/join"_s << 160 << QStringList{run(159), u"a/join"_s};
    QTest::newRow("cut before the space when each space leads to a slash")
        << run(150) + u" /"_s + run(30, '/') << 160
        << QStringList{run(150), u" /"_s + run(30, '/')};
    QTest::newRow("a run of slashes longer than a piece")
        << u"a"_s + run(200, '/') << 160 << QStringList{};
    QTest::newRow("small limit") << u"ab cd ef"_s << 4 << QStringList{u"ab"_s, u"cd"_s, u"ef"_s};
}

void TestSendQueue::cutLine()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QStringList, pieces);

    QStringList got;
    for (const LinePiece &piece : ::cutLine(text, limit)) {
        got << text.sliced(piece.from, piece.size());
        QVERIFY(::utf8Size(got.constLast()) <= limit);
    }
    QCOMPARE(got, pieces);
}

void TestSendQueue::utf8Size_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << u"hello"_s;
    QTest::newRow("two, three and four bytes") << u"ü€😀"_s;
    QTest::newRow("lone high surrogate") << u"a"_s + QChar(0xd83d) + u"b"_s;
    QTest::newRow("lone low surrogate") << u"a"_s + QChar(0xde00);
    QTest::newRow("halves the wrong way round") << QString(QChar(0xde00)) + QChar(0xd83d);
    QTest::newRow("high surrogate at the end") << u"z"_s + QChar(0xd83d);
}

// The bytes the pacing counts are the bytes the socket writes.
void TestSendQueue::utf8Size()
{
    QFETCH(QString, text);
    QCOMPARE(::utf8Size(text), text.toUtf8().size());
}

void TestSendQueue::schedule_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("sent");

    QTest::newRow("four short lines at once, the fifth a window later")
        << QStringList{at(0, u"a"_s), at(0, u"b"_s), at(0, u"c"_s), at(0, u"d"_s), at(0, u"e"_s)}
        << QStringList{at(0, u"a"_s), at(0, u"b"_s), at(0, u"c"_s), at(0, u"d"_s),
                       at(5250, u"e"_s)};
    QTest::newRow("empty lines count too")
        << QStringList{at(0, {}), at(0, {}), at(0, {}), at(0, {}), at(10, {})}
        << QStringList{at(0, {}), at(0, {}), at(0, {}), at(0, {}), at(5250, {})};
    QStringList typed;
    for (int i = 0; i < 12; ++i)
        typed << at(500 * i, u"line %1"_s.arg(i + 1));
    QTest::newRow("twelve lines typed half a second apart")
        << typed
        << QStringList{at(0, u"line 1"_s),      at(500, u"line 2"_s),    at(1000, u"line 3"_s),
                       at(1500, u"line 4"_s),   at(5250, u"line 5"_s),   at(5750, u"line 6"_s),
                       at(6250, u"line 7"_s),   at(6750, u"line 8"_s),   at(10500, u"line 9"_s),
                       at(11000, u"line 10"_s), at(11500, u"line 11"_s), at(12000, u"line 12"_s)};
    QTest::newRow("41 bytes cost two units")
        << QStringList{at(0, run(41)), at(0, run(41)), at(0, u"x"_s)}
        << QStringList{at(0, run(41)), at(0, run(41)), at(5250, u"x"_s)};
    QTest::newRow("160 bytes take the whole budget")
        << QStringList{at(0, run(160)), at(100, u"x"_s), at(6000, u"y"_s)}
        << QStringList{at(0, run(160)), at(5250, u"x"_s), at(6000, u"y"_s)};
    QTest::newRow("161 bytes without a space")
        << QStringList{at(0, run(161))} << QStringList{at(0, run(160)), at(5250, u"a"_s)};
    QTest::newRow("200 bytes cut at the space")
        << QStringList{at(0, run(100, 'x') + u' ' + run(99, 'y'))}
        << QStringList{at(0, run(100, 'x')), at(5250, run(99, 'y'))};
    QTest::newRow("401 bytes, then a short line")
        << QStringList{at(0, u"hi"_s), at(0, run(401)), at(0, u"bye"_s)}
        << QStringList{at(0, u"hi"_s), at(5250, run(160)), at(10500, run(160)), at(15750, run(81)),
                       at(15750, u"bye"_s)};
    QTest::newRow("multibyte text near the cut")
        << QStringList{at(0, run(159) + u"übc"_s)}
        << QStringList{at(0, run(159)), at(5250, u"übc"_s)};
    QTest::newRow("commands count, and are not echoed or cut")
        << QStringList{at(0, u"/join Lobby"_s), at(0, u"/w bob hi"_s), at(0, u"/help"_s),
                       at(0, u"/w bob "_s + run(150)), at(0, u"/join Chat"_s)}
        << QStringList{at(0, u"/join Lobby"_s), at(0, u"/w bob hi"_s), at(0, u"/help"_s),
                       at(5250, u"/w bob "_s + run(150)), at(10500, u"/join Chat"_s)};
    QTest::newRow("an emote counts twice")
        << QStringList{at(0, u"/me waves"_s), at(0, u"/ME nods"_s), at(0, u"x"_s)}
        << QStringList{at(0, u"/me waves"_s), at(0, u"/ME nods"_s), at(5250, u"x"_s)};
    QTest::newRow("the longest emote") << QStringList{at(0, u"/me "_s + run(76)), at(0, u"x"_s)}
                                       << QStringList{at(0, u"/me "_s + run(76)), at(5250, u"x"_s)};
    QTest::newRow("a command like an emote is not one")
        << QStringList{at(0, u"/meet x"_s), at(0, u"/w me x"_s), at(0, u"/me x"_s)}
        << QStringList{at(0, u"/meet x"_s), at(0, u"/w me x"_s), at(0, u"/me x"_s)};
    QTest::newRow("mixed") << QStringList{at(0, u"hi"_s), at(0, run(41)), at(0, u"/me grins"_s),
                                          at(300, run(120) + u' ' + run(60, 'b'))}
                           << QStringList{at(0, u"hi"_s), at(0, run(41)), at(5250, u"/me grins"_s),
                                          at(10500, run(120)), at(15750, run(60, 'b'))};
}

// Every run goes as the table says, to the millisecond and piece by piece. A gateway that
// counts whole seconds refuses none of it, whatever the phase of its second and however the
// way to it varies within the margin; any line that waited would be refused for some of them
// had it gone a millisecond earlier. The run is delivered within 10 % of the time the rule
// itself needs, with no margin.
void TestSendQueue::schedule()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, sent);

    SendQueue queue;
    HeldSendClock clock(queue, milliseconds(0));
    QList<Sent> out;
    QStringList got;
    connect(&queue, &SendQueue::lineOut, this, [&](const QString &line, bool command) {
        QCOMPARE(command, line.startsWith(u'/'));
        out << Sent{clock.now(), line, queue.rule().lineCost(line)};
        got << at(int(clock.now().count()), line);
    });

    // When each piece was ready: when its line was typed. Whatever waits, the timer is armed
    // for the time the queue says it may go.
    QList<milliseconds> ready;
    for (const QString &line : typed) {
        const milliseconds when(line.section(u'|', 0, 0).toInt());
        const QString text = line.section(u'|', 1);
        QVERIFY(clock.passUntil(when));
        QVERIFY(queue.add(text).queued);
        QCOMPARE(clock.due(), queue.nextAt());
        const qsizetype pieces =
            text.startsWith(u'/') ? 1 : ::cutLine(text, queue.rule().longestLine()).size();
        ready.resize(ready.size() + pieces, when);
    }
    QVERIFY(clock.passUntil(milliseconds(1'000'000)));
    QCOMPARE(got, sent);
    QCOMPARE(queue.waiting(), 0);
    QCOMPARE(ready.size(), out.size());

    const milliseconds margin(queue.rule().marginMsec);
    QVERIFY(!refusedAtAnyPhase(out, margin));
    for (qsizetype j = 1; j < out.size(); ++j) {
        if (out[j].at == std::max(ready[j], out[j - 1].at))
            continue; // it did not wait for the rule
        QList<Sent> early = out;
        early[j].at -= milliseconds(1);
        QVERIFY2(refusedAtAnyPhase(early, margin), qPrintable(got[j]));
    }

    const milliseconds taken = out.last().at - ready.first();
    const milliseconds least = minimumEnd(out, ready) - ready.first();
    QVERIFY2(
        least.count() ? taken.count() <= 1.10 * least.count() : taken.count() == 0,
        qPrintable(u"%1 ms where the rule needs %2 ms"_s.arg(taken.count()).arg(least.count())));
}

void TestSendQueue::lineBreaksGoAsSpaces_data()
{
    addOneLineRows();
}

// What goes is one line: a command cannot hide behind a line break, and no line break reaches
// the gateway inside a line.
void TestSendQueue::lineBreaksGoAsSpaces()
{
    QFETCH(QString, typed);
    QFETCH(QString, line);

    SendQueue queue;
    QSignalSpy out(&queue, &SendQueue::lineOut);
    const SendQueue::Added added = queue.add(typed);
    QVERIFY(added.queued);
    QCOMPARE(added.line, line);
    QCOMPARE(out.size(), 1);
    QCOMPARE(out[0][0].toString(), line);
    QCOMPARE(out[0][1].toBool(), false);
}

void TestSendQueue::refused_data()
{
    addRefusalRows();
}

// A line that cannot go is refused whole, with why; nothing of it goes and nothing else moves.
void TestSendQueue::refused()
{
    QFETCH(QStringList, before);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);

    SendQueue queue;
    HeldSendClock clock(queue);
    for (const QString &line : before)
        queue.add(line);
    const int waiting = queue.waiting();
    QSignalSpy out(&queue, &SendQueue::lineOut);
    QSignalSpy told(&queue, &SendQueue::waitingChanged);

    const SendQueue::Added added = queue.add(typed);
    QVERIFY(!added.queued);
    QCOMPARE(added.refusal, refusal);
    QCOMPARE(queue.waiting(), waiting);
    QCOMPARE(out.size(), 0);
    QCOMPARE(told.size(), 0);

    // Once fewer wait, the same line is taken; one that cannot go at all never is.
    while (queue.waiting() >= waiting && waiting > 0)
        QVERIFY(clock.pass(queue.rule().window()));
    QCOMPARE(queue.add(typed).queued, waiting > 0);
}

// On a close, what waits is handed back as typed: the rest of a line cut in pieces of which
// some went, and every line after it; the queue then holds nothing and says so.
void TestSendQueue::unsentIsWhatDidNotGo()
{
    SendQueue queue;
    HeldSendClock clock(queue, milliseconds(0));
    QList<int> waiting;
    connect(&queue, &SendQueue::waitingChanged, this, [&](int lines) { waiting << lines; });
    const QString long_ = run(100, 'x') + u' ' + run(150, 'y') + u' ' + run(20, 'z');
    for (const QString &line : {u"a"_s, u"b"_s, u"c"_s, long_, u"/join Chat"_s})
        queue.add(line);
    QCOMPARE(waiting, (QList<int>{1, 2}));
    QVERIFY(clock.passUntil(milliseconds(5250)));
    QCOMPARE(queue.nextAt(), milliseconds(10'500));
    QCOMPARE(clock.due(), milliseconds(10'500));

    QCOMPARE(queue.takeUnsent(),
             (QStringList{run(150, 'y') + u' ' + run(20, 'z'), u"/join Chat"_s}));
    QCOMPARE(waiting, (QList<int>{1, 2, 0}));
    QCOMPARE(queue.waiting(), 0);
    QCOMPARE(queue.nextAt(), std::nullopt);
    QCOMPARE(clock.due(), std::nullopt);
    QCOMPARE(queue.takeUnsent(), QStringList());
}

// On the steady clock, the queue's own timer sends a waiting line when its time comes.
void TestSendQueue::timerSendsWhenDue()
{
    SendQueue queue;
    queue.setRule({.windowSeconds = 1, .refuseUnits = 2, .marginMsec = 0});
    QSignalSpy out(&queue, &SendQueue::lineOut);
    queue.add(u"first"_s);
    queue.add(u"second"_s);
    QCOMPARE(out.size(), 1);
    QVERIFY(out.wait(5000));
    QCOMPARE(out.size(), 2);
    QCOMPARE(out[1][0].toString(), u"second"_s);
    QCOMPARE(queue.waiting(), 0);
}

void TestSendQueue::whispers_data()
{
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("typed");
    // What goes, each piece in turn; empty with a refusal.
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("refusal");

    const QString carol = u"/w carol "_s;
    QTest::newRow("a short text as one whisper")
        << u"carol"_s << u"hi there"_s << QStringList{carol + u"hi there"_s} << QString();
    QTest::newRow("a text that begins with / is the whisper's text")
        << u"carol"_s << u"/shrug"_s << QStringList{carol + u"/shrug"_s} << QString();
    QTest::newRow("line breaks go as spaces")
        << u"carol"_s << u"one\r\ntwo\nthree"_s << QStringList{carol + u"one two three"_s}
        << QString();
    // The gateway takes 160 bytes a line here; the name's part leaves 151 of them.
    QTest::newRow("at the room the name leaves")
        << u"carol"_s << run(151) << QStringList{carol + run(151)} << QString();
    QTest::newRow("one past it, in two pieces")
        << u"carol"_s << run(152) << QStringList{carol + run(151), carol + u"a"_s} << QString();
    QTest::newRow("cut at the last space, each piece a whisper")
        << u"carol"_s << run(100) + u' ' + run(100, 'b') + u' ' + run(100, 'c')
        << QStringList{carol + run(100), carol + run(100, 'b'), carol + run(100, 'c')} << QString();
    QTest::newRow("never inside a character")
        << u"carol"_s << QString(76, u'\u00e9')
        << QStringList{carol + QString(75, u'\u00e9'), carol + u"\u00e9"_s} << QString();
    QTest::newRow("a name that leaves no room")
        << run(156, 'n') << u"hi"_s << QStringList{}
        << u"Not sent: the name %1 leaves no room for a whisper in the 160 bytes the gateway "
           "takes in a line."_s.arg(run(156, 'n'));
}

// A whisper typed in a partner's conversation goes as "/w PARTNER text", and one too long for
// a line in pieces that each begin so: each within the gateway's longest line, each told with
// its partner, never echoed as a chat line.
void TestSendQueue::whispers()
{
    QFETCH(QString, partner);
    QFETCH(QString, typed);
    QFETCH(QStringList, sent);
    QFETCH(QString, refusal);

    SendQueue queue;
    HeldSendClock clock(queue, milliseconds(0));
    QStringList got;
    connect(&queue, &SendQueue::lineOut, this,
            [&](const QString &line, bool command, const QString &to) {
                QVERIFY(command);
                QCOMPARE(to, partner);
                QVERIFY(::utf8Size(line) <= queue.rule().longestLine());
                got << line;
            });
    const SendQueue::Added added = queue.addWhisper(partner, typed);
    QCOMPARE(added.refusal, refusal);
    QCOMPARE(added.queued, refusal.isEmpty());
    QVERIFY(added.command);
    QCOMPARE(added.line, u"/w "_s + partner + u' ' + asOneLine(typed));
    QVERIFY(clock.passUntil(milliseconds(100'000)));
    QCOMPARE(got, sent);
    QCOMPARE(queue.waiting(), 0);
}

// What of a whisper had not gone when the connection closed comes back as a whisper to the
// same partner, so that sent again from anywhere it goes to the same partner; each piece is
// paced by what it costs with its "/w PARTNER ".
void TestSendQueue::whisperUnsentBeginsAsAWhisper()
{
    SendQueue queue;
    HeldSendClock clock(queue, milliseconds(0));
    QSignalSpy out(&queue, &SendQueue::lineOut);
    // A line of one unit, then a piece of three: the budget of four is spent.
    queue.add(u"a"_s);
    QVERIFY(queue.addWhisper(u"carol"_s, run(100) + u' ' + run(100, 'b')).queued);
    QCOMPARE(out.size(), 2);
    QCOMPARE(out[1][0].toString(), u"/w carol "_s + run(100));
    QCOMPARE(out[1][2].toString(), u"carol"_s);
    QCOMPARE(out[0][2].toString(), QString());
    QCOMPARE(queue.takeUnsent(), QStringList{u"/w carol "_s + run(100, 'b')});

    // The name's part counts: 35 bytes of text are 44 with it, two units, and with the three of
    // a line before they wait.
    SendQueue paced;
    HeldSendClock pacedClock(paced, milliseconds(0));
    QSignalSpy pacedOut(&paced, &SendQueue::lineOut);
    paced.add(run(100));
    QVERIFY(paced.addWhisper(u"carol"_s, run(35)).queued);
    QCOMPARE(pacedOut.size(), 1);
    QCOMPARE(paced.takeUnsent(), QStringList{u"/w carol "_s + run(35)});
}

QTEST_GUILESS_MAIN(TestSendQueue)
#include "tst_sendqueue.moc"
