#include "linedecoder.h"
#include "lineframer.h"

#include <QTest>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// What a framer handed on: each line's bytes, and which of them continue a line cut at the
// bound.
struct Framed
{
    QByteArrayList lines;
    QList<qsizetype> continued;

    void take(LineFramer &framer)
    {
        const LineFramer::Lines taken = framer.takeLines();
        for (const LineFramer::Line &line : taken.lines) {
            if (line.continued)
                continued << lines.size();
            lines << taken.bytesOf(line).toByteArray();
        }
    }
};

// Where to cut a stream in two: everywhere in a short one; in a long one, around each CR and
// each multiple of the bound, and at a stride in between.
std::set<qsizetype> cutsOf(const QByteArray &stream)
{
    std::set<qsizetype> cuts;
    for (qsizetype at = 1; at < stream.size(); at += stream.size() <= 512 ? 1 : 61)
        cuts.insert(at);
    auto around = [&](qsizetype at) {
        for (qsizetype d = -4; d <= 4; ++d) {
            if (at + d > 0 && at + d < stream.size())
                cuts.insert(at + d);
        }
    };
    for (qsizetype at = stream.indexOf('\r'); at >= 0; at = stream.indexOf('\r', at + 1))
        around(at);
    for (qsizetype at = LineFramer::maxLineBytes; at < stream.size();
         at += LineFramer::maxLineBytes)
        around(at);
    return cuts;
}

} // namespace

class TestLineFramer : public QObject
{
    Q_OBJECT

private slots:
    void wholeLinesOnly();
    void anySplitGivesTheSameLines_data();
    void anySplitGivesTheSameLines();
    void longTailIsBounded();
    void longUtf8TailIsCutBetweenCharacters();
    void finishHandsOnTheTail();
    void takenLinesOutliveTheFramer();
};

void TestLineFramer::wholeLinesOnly()
{
    LineFramer framer;
    framer.append("one\r\ntw");
    QCOMPARE(framer.lineBytes(), 5);
    QCOMPARE(framer.tailBytes(), 2);
    Framed framed;
    framed.take(framer);
    QCOMPARE(framed.lines, QByteArrayList{"one"});
    QVERIFY(!framer.hasLines());

    framer.append("o\r");
    QVERIFY(!framer.hasLines()); // a CR alone does not end a line
    framer.append("\nthree\r\n");
    framed.take(framer);
    QCOMPARE(framed.lines, (QByteArrayList{"one", "two", "three"}));
    QCOMPARE(framer.tailBytes(), 0);
    QCOMPARE(framed.continued, QList<qsizetype>());
}

void TestLineFramer::anySplitGivesTheSameLines_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QList<qsizetype>>("continued");

    const QList<qsizetype> none;
    const qsizetype bound = LineFramer::maxLineBytes;
    const QByteArray x(bound, 'x');
    QTest::newRow("ascii") << QByteArray("1005 TALK bob 0010 \"hello\"\r\n2010 NAME x\r\n")
                           << QByteArrayList{"1005 TALK bob 0010 \"hello\"", "2010 NAME x"} << none;
    QTest::newRow("utf-8") << QByteArray("1005 TALK b\xc3\xb6"
                                         "b 0 \"\xe2\x82\xac \xf0\x9f\x98\x80\"\r\n")
                           << QByteArrayList{"1005 TALK b\xc3\xb6"
                                             "b 0 \"\xe2\x82\xac \xf0\x9f\x98\x80\""}
                           << none;
    QTest::newRow("invalid utf-8") << QByteArray("caf\xe9\r\nok\r\n\xff\xfe\r\n")
                                   << QByteArrayList{"caf\xe9", "ok", "\xff\xfe"} << none;
    QTest::newRow("lone CR and LF")
        << QByteArray("a\rb\nc\r\r\n\n\r\n") << QByteArrayList{"a\rb\nc\r", "\n"} << none;
    QTest::newRow("empty lines") << QByteArray("\r\n\r\nx\r\n") << QByteArrayList{"", "", "x"}
                                 << none;
    QTest::newRow("CR at the end") << QByteArray("x\r\ny\r") << QByteArrayList{"x", "y\r"} << none;
    QTest::newRow("tail at the end")
        << QByteArray("one\r\ntwo") << QByteArrayList{"one", "two"} << none;
    // The bound held for a tail only: a long line that came with its CR LF went on whole.
    QTest::newRow("line past the bound") << x + "yz\r\n"
                                         << QByteArrayList{x, "yz"} << QList<qsizetype>{1};
    QTest::newRow("line at the bound") << x + "\r\n" << QByteArrayList{x} << none;
    QTest::newRow("cut before a multibyte character")
        << QByteArray(bound - 1, 'x') + "\xc3\xa9\r\n"
        << QByteArrayList{QByteArray(bound - 1, 'x'), "\xc3\xa9"} << QList<qsizetype>{1};
    QTest::newRow("cut at the bound where the bytes are not UTF-8")
        << QByteArray(bound - 4, 'x') + QByteArray(8, '\x80') + "\r\n"
        << QByteArrayList{QByteArray(bound - 4, 'x') + QByteArray(4, '\x80'), QByteArray(4, '\x80')}
        << QList<qsizetype>{1};
    QTest::newRow("line feed after a cut") << x + "\nabc\r\n"
                                           << QByteArrayList{x, "\nabc"} << QList<qsizetype>{1};
    QTest::newRow("cut runs, then a line")
        << x + x + x + "tail\r\nnext\r\n"
        << QByteArrayList{x, x, x, "tail", "next"} << QList<qsizetype>{1, 2, 3};
    QTest::newRow("cut runs without CR LF")
        << x + x + "end" << QByteArrayList{x, x, "end"} << QList<qsizetype>{1, 2};
}

// Whatever the transport does to the stream, the lines come out the same: whole, cut in two
// anywhere, and byte by byte, the stream ending after the last byte.
void TestLineFramer::anySplitGivesTheSameLines()
{
    QFETCH(QByteArray, stream);
    QFETCH(QByteArrayList, lines);
    QFETCH(QList<qsizetype>, continued);

    auto check = [&](const QList<QByteArrayView> &arrivals, const char *how) {
        LineFramer framer;
        Framed framed;
        for (QByteArrayView arrival : arrivals) {
            framer.append(arrival);
            QVERIFY(framer.tailBytes() <= LineFramer::maxLineBytes);
            framed.take(framer);
        }
        framer.finish();
        framed.take(framer);
        QVERIFY2(framed.lines == lines, how);
        QVERIFY2(framed.continued == continued, how);
    };

    check({stream}, "whole");
    for (qsizetype cut : cutsOf(stream)) {
        const QByteArray how = "cut at " + QByteArray::number(cut);
        check({QByteArrayView(stream).first(cut), QByteArrayView(stream).sliced(cut)},
              how.constData());
        if (QTest::currentTestFailed())
            return;
    }
    QList<QByteArrayView> bytewise;
    for (qsizetype at = 0; at < stream.size(); ++at)
        bytewise << QByteArrayView(stream).sliced(at, 1);
    check(bytewise, "byte by byte");
}

void TestLineFramer::longTailIsBounded()
{
    const qsizetype size = 10 * LineFramer::maxLineBytes + 123;
    QByteArray stream(size, 'x');
    LineFramer framer;
    Framed framed;
    for (qsizetype at = 0; at < size; at += 1000) {
        framer.append(QByteArrayView(stream).sliced(at, std::min<qsizetype>(1000, size - at)));
        QVERIFY(framer.tailBytes() <= LineFramer::maxLineBytes);
        framed.take(framer);
    }
    framer.finish();
    framed.take(framer);

    QCOMPARE(framed.lines.size(), 11);
    for (const QByteArray &line : std::as_const(framed.lines))
        QVERIFY(line.size() <= LineFramer::maxLineBytes);
    QCOMPARE(framed.lines.join(), stream); // every byte, in order
}

void TestLineFramer::longUtf8TailIsCutBetweenCharacters()
{
    // Three-byte characters put a character across every multiple of 8 KiB.
    QByteArray stream;
    for (int i = 0; i < 6000; ++i)
        stream += "\xe2\x82\xac";
    LineFramer framer;
    framer.append(stream);
    framer.finish();
    Framed framed;
    framed.take(framer);
    QVERIFY(framed.lines.size() > 1);
    QString text;
    LineDecoder decoder;
    for (const QByteArray &line : std::as_const(framed.lines))
        text += decoder.decode(line);
    // A piece cut inside a character would read as Latin-1, its lead byte as U+00E2.
    QVERIFY(!text.contains(QChar(0xe2)));
    QCOMPARE(text, QString(6000, QChar(0x20ac)));
}

void TestLineFramer::finishHandsOnTheTail()
{
    LineFramer framer;
    framer.append("done\r\npart");
    framer.finish();
    Framed framed;
    framed.take(framer);
    QCOMPARE(framed.lines, (QByteArrayList{"done", "part"}));
    framer.finish();
    QVERIFY(!framer.hasLines()); // nothing left to hand on

    framer.append("half\r");
    framer.finish();
    framed.take(framer);
    QCOMPARE(framed.lines, (QByteArrayList{"done", "part", "half\r"}));
}

// What was taken stays the taker's when the framer is cleared or appended to meanwhile, as a
// handler that closes the connection in the middle of an arrival does.
void TestLineFramer::takenLinesOutliveTheFramer()
{
    LineFramer framer;
    framer.append("first\r\nsecond\r\nthi");
    const LineFramer::Lines taken = framer.takeLines();
    framer.clear();
    framer.append("other\r\n");
    QCOMPARE(taken.lines.size(), 2);
    QCOMPARE(taken.bytesOf(taken.lines[0]), "first");
    QCOMPARE(taken.bytesOf(taken.lines[1]), "second");
    Framed framed;
    framed.take(framer);
    QCOMPARE(framed.lines, QByteArrayList{"other"});
}

QTEST_APPLESS_MAIN(TestLineFramer)
#include "tst_lineframer.moc"
