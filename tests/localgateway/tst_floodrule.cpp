/*
 * Checks the verdicts of FloodRule without a gateway or a real clock. Each data row starts a fresh
 * rule and feeds it lines through take() with the arrival time passed in, so the edges of the
 * window can be hit to the millisecond. run() passes lengths alone and covers limits, window and
 * precedence of verdicts; emoteCountsTwice() passes the text itself, which is what tells an emote
 * from other lines. A verdict depends on the lines before it, so the order within a row matters.
 */
#include "floodrule.h"

#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

using Verdict = FloodRule::Verdict;
constexpr Verdict accepted = Verdict::Accept;
constexpr Verdict refused = Verdict::Refuse;
constexpr Verdict tooLong = Verdict::TooLong;
// Rows that expect this verdict end with it, so they say nothing about lines taken after a
// disconnect.
constexpr Verdict dropped = Verdict::Disconnect;

// One line of a run: when it arrives on the test's clock, its length without CR LF, and what
// the rule must make of it.
struct Sent
{
    // Never runs backwards within a row.
    int ms;
    int bytes;
    Verdict verdict;
};
using Run = QList<Sent>;

} // namespace

// QTest::addColumn() needs both types known to the meta-object system, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(FloodLimits)
Q_DECLARE_METATYPE(Run)

// The rule with a clock the test holds: each row is one client's run of lines from a fresh
// count, with the verdict for every line.
class TestFloodRule : public QObject
{
    Q_OBJECT

private slots:
    void run_data();
    void run();
    void emoteCountsTwice_data();
    void emoteCountsTwice();
};

void TestFloodRule::run_data()
{
    QTest::addColumn<FloodLimits>("limits");
    QTest::addColumn<Run>("lines");

    // The rows with these limits expect 40 bytes to a unit, refusal from the fifth unit,
    // disconnection from the tenth, 200 bytes as the longest line and a window of five seconds.
    const FloodLimits defaults;
    const Sent shortAt0{0, 1, accepted};
    QTest::newRow("up to 40 bytes cost one unit")
        << defaults
        << Run{{0, 1, accepted}, {0, 40, accepted}, {0, 40, accepted}, {0, 40, accepted}} +
               Run{{0, 1, refused}};
    QTest::newRow("41 bytes cost two")
        << defaults << Run{{0, 41, accepted}, {0, 80, accepted}, {0, 1, refused}};
    QTest::newRow("an empty line costs one")
        << defaults << Run(4, {0, 0, accepted}) + Run{{0, 0, refused}};
    QTest::newRow("160 bytes alone pass") << defaults << Run{{0, 160, accepted}};
    // 161 bytes round up to five units, which reaches the refusal limit with nothing counted
    // before.
    QTest::newRow("161 bytes alone are refused by the count") << defaults << Run{{0, 161, refused}};
    QTest::newRow("200 bytes alone are refused by the count") << defaults << Run{{0, 200, refused}};
    // Six units would be refused anyway; the verdict on length comes before the one on the count.
    QTest::newRow("201 bytes alone are too long") << defaults << Run{{0, 201, tooLong}};
    QTest::newRow("past 200 bytes too long whatever the count")
        << FloodLimits{.refuseUnits = 100, .disconnectUnits = 100}
        << Run{{0, 200, accepted}, {0, 201, tooLong}, {0, 1, accepted}};
    QTest::newRow("refused lines count; the tenth unit disconnects")
        << defaults << Run(4, shortAt0) + Run(5, {0, 1, refused}) + Run{{0, 1, dropped}};
    // 190 bytes cost five units, so the second line brings the count to ten.
    QTest::newRow("two lines of 190 bytes disconnect")
        << defaults << Run{{0, 190, refused}, {100, 190, dropped}};
    // Six units for the dropped line and four for the next make ten.
    QTest::newRow("too long lines count") << defaults << Run{{0, 201, tooLong}, {0, 160, dropped}};
    // Eleven units: disconnecting takes precedence over the verdict on length.
    QTest::newRow("401 bytes disconnect on their own") << defaults << Run{{0, 401, dropped}};

    // The window: the second of a line and the four before it.
    QTest::newRow("second 0 still counts at 4.999")
        << defaults << Run(3, shortAt0) + Run{{999, 1, accepted}, {4999, 1, refused}};
    QTest::newRow("second 0 has left at 5.000")
        << defaults
        << Run(3, shortAt0) + Run{{999, 1, accepted}} + Run(4, {5000, 1, accepted}) +
               Run{{5000, 1, refused}};
    // 0.999 and 1.000 are a millisecond apart but in two seconds, which leave a second apart;
    // what was refused at 5.000 still counts at 6.000.
    QTest::newRow("whole seconds")
        << defaults << Run{{999, 80, accepted},  {1000, 80, accepted}, {1000, 1, refused},
                           {5000, 40, accepted}, {5000, 40, refused},  {6000, 40, accepted},
                           {6000, 40, accepted}, {6000, 40, refused},  {9999, 1, refused},
                           {10000, 1, refused},  {11000, 1, accepted}};
    // Every fifth second is left out, so any five seconds in a row hold four units at most.
    Run steady;
    for (int second : {0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13})
        steady.append({second * 1000, 40, accepted});
    QTest::newRow("four lines in five seconds, for ever") << defaults << steady;
    // From second 4 on the window holds five units, because refused lines stay in the count: a
    // client that does not pause never gets through again.
    Run tooFast;
    for (int second = 0; second <= 10; ++second)
        tooFast.append({second * 1000, 40, second < 4 ? accepted : refused});
    QTest::newRow("one line a second: from the fifth on, none") << defaults << tooFast;

    QTest::newRow("turned off") << FloodLimits{.enabled = false}
                                << Run(2, {0, 1000, accepted}) + Run(10, {0, 0, accepted});
    QTest::newRow("a window of one second")
        << FloodLimits{.windowSeconds = 1}
        << Run(3, shortAt0) + Run{{999, 1, accepted}, {999, 1, refused}, {1000, 1, accepted}};
    // 10 bytes cost one unit, 11 cost two and reach three, and one byte more makes four.
    const FloodLimits other{
        .bytesPerUnit = 10, .refuseUnits = 3, .disconnectUnits = 4, .maxLineBytes = 30};
    QTest::newRow("other units and limits")
        << other << Run{{0, 10, accepted}, {0, 11, refused}, {0, 1, dropped}};
    // Three units and then four stay below nine, so length alone decides the second line.
    const FloodLimits looser{
        .bytesPerUnit = 10, .refuseUnits = 9, .disconnectUnits = 9, .maxLineBytes = 30};
    QTest::newRow("other limits, too long") << looser << Run{{0, 30, accepted}, {0, 31, tooLong}};
}

void TestFloodRule::run()
{
    QFETCH(FloodLimits, limits);
    QFETCH(Run, lines);

    FloodRule rule(limits);
    // The verdicts are gathered first and compared as lists, so a failure is judged on the whole
    // run.
    QList<Verdict> verdicts;
    QList<Verdict> expected;
    for (const Sent &line : lines) {
        verdicts.append(rule.take(line.bytes, std::chrono::milliseconds(line.ms)));
        expected.append(line.verdict);
    }
    QCOMPARE(verdicts, expected);
}

void TestFloodRule::emoteCountsTwice_data()
{
    QTest::addColumn<QByteArrayList>("lines"); // all in one second
    QTest::addColumn<QList<Verdict>>("verdicts");

    QTest::newRow("two emotes fill the count") << QByteArrayList{"/me waves", "/ME nods", "x"}
                                               << QList<Verdict>{accepted, accepted, refused};
    QTest::newRow("the command word alone")
        << QByteArrayList{"/me", "/Me", "x"} << QList<Verdict>{accepted, accepted, refused};
    QTest::newRow("the longest emote")
        << QByteArrayList{"/me " + QByteArray(76, 'a'), "x"} << QList<Verdict>{accepted, refused};
    QTest::newRow("one byte more is refused alone")
        << QByteArrayList{"/me " + QByteArray(77, 'a')} << QList<Verdict>{refused};
    // Four single units just pass; if one of these were taken for an emote, the last line would be
    // refused.
    QTest::newRow("other commands count once")
        << QByteArrayList{"/meet x", "/w me x", "/join me", "x"}
        << QList<Verdict>{accepted, accepted, accepted, accepted};
}

// An emote counts as its command and again as its text, what follows the command word.
void TestFloodRule::emoteCountsTwice()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QList<Verdict>, verdicts);

    FloodRule rule;
    QList<Verdict> got;
    for (const QByteArray &line : lines)
        got.append(rule.take(line, std::chrono::milliseconds(500)));
    QCOMPARE(got, verdicts);
}

QTEST_APPLESS_MAIN(TestFloodRule)
#include "tst_floodrule.moc"
