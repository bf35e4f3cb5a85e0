/*
 * Checks how a byte stream is framed into CR LF lines and decoded to text, and which byte strings
 * count as valid UTF-8. Bytes go in through append; whole lines come out through takeLines, while
 * an unfinished tail waits until more bytes, the length bound or finish makes a line of it.
 * Several cases feed the same bytes in different arrivals and expect the same text. Each case
 * makes its own framers, so none depends on another.
 */
#include "lineframer.h"
#include "receivepath.h"
#include "recordingview.h"

#include <QTest>

class TestLineFramer : public QObject
{
    Q_OBJECT

private slots:
    void wholeLinesOnly();
    void anySplitGivesTheSameText_data();
    void anySplitGivesTheSameText();
    void decodesEachLineOnItsOwn();
    void longTailIsBounded();
    void longUtf8TailIsCutBetweenCharacters();
    void lineFeedAfterACutIsKept_data();
    void lineFeedAfterACutIsKept();
    void finishHandsOnTheTail();
    void validUtf8_data();
    void validUtf8();
};

void TestLineFramer::wholeLinesOnly()
{
    LineFramer framer;
    framer.append("one\r\ntw");
    // The counts are bytes held, with the line ending included: "one\r\n" is 5, and "tw" waits as
    // a tail of 2.
    QCOMPARE(framer.lineBytes(), 5);
    QCOMPARE(framer.tailBytes(), 2);
    QCOMPARE(framer.takeLines(), QStringLiteral("one\r\n"));
    QVERIFY(!framer.hasLines());

    framer.append("o\r");
    QVERIFY(!framer.hasLines()); // a CR alone does not end a line
    framer.append("\nthree\r\n");
    QCOMPARE(framer.takeLines(), QStringLiteral("two\r\nthree\r\n"));
    QCOMPARE(framer.tailBytes(), 0);
}

void TestLineFramer::anySplitGivesTheSameText_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::newRow("ascii") << QByteArray("1005 TALK bob 0010 \"hello\"\r\n2010 NAME x\r\n");
    // The literal is split because b is a hex digit: unsplit, the escape \xb6 would take in the
    // letter after it.
    QTest::newRow("utf-8") << QByteArray("1005 TALK b\xc3\xb6"
                                         "b 0 \"\xe2\x82\xac \xf0\x9f\x98\x80\"\r\n");
    QTest::newRow("invalid utf-8") << QByteArray("caf\xe9\r\nok\r\n\xff\xfe\r\n");
    // Cuts here fall between the two CRs, between CR and LF, and before a bare LF, so a CR that
    // ends one arrival must still pair with an LF that opens the next.
    QTest::newRow("lone CR and LF") << QByteArray("a\rb\nc\r\r\n\n\r\n");
}

// Whatever the transport does to the stream, the lines come out the same.
void TestLineFramer::anySplitGivesTheSameText()
{
    QFETCH(QByteArray, stream);

    LineFramer whole;
    whole.append(stream);
    whole.finish();
    const QString expected = whole.takeLines();

    for (qsizetype cut = 1; cut < stream.size(); ++cut) {
        LineFramer framer;
        framer.append(stream.first(cut));
        QString text = framer.takeLines();
        framer.append(stream.sliced(cut));
        framer.finish();
        text += framer.takeLines();
        QCOMPARE(text, expected);
    }
    LineFramer bytewise;
    QString text;
    for (char c : stream) {
        // The view points at c, which lives for one round only, so the framer must keep its own
        // copy of a byte it holds back.
        bytewise.append(QByteArrayView(&c, 1));
        if (bytewise.hasLines())
            text += bytewise.takeLines();
    }
    bytewise.finish();
    text += bytewise.takeLines();
    QCOMPARE(text, expected);
}

void TestLineFramer::decodesEachLineOnItsOwn()
{
    LineFramer framer;
    framer.append("gr\xc3\xbc\xc3\x9f\r\ncaf\xe9\r\n\xe2\x82\r\n");
    // The encoding is chosen line by line: the first is valid UTF-8, the other two are not and
    // come out as Latin-1, a character for each byte. So the cut-short e2 82 becomes U+00E2
    // U+0082, and one bad line leaves its neighbours alone.
    QCOMPARE(framer.takeLines(), QStringView(u"grüß\r\ncafé\r\n\u00e2\u0082\r\n").toString());
}

void TestLineFramer::longTailIsBounded()
{
    const qsizetype size = 10 * LineFramer::maxLineBytes + 123;
    QByteArray stream(size, 'x');
    LineFramer framer;
    QString text;
    for (qsizetype at = 0; at < size; at += 1000) {
        framer.append(QByteArrayView(stream).sliced(at, std::min<qsizetype>(1000, size - at)));
        // Checked before takeLines, so the bound has to hold as soon as append returns.
        QVERIFY(framer.tailBytes() <= LineFramer::maxLineBytes);
        text += framer.takeLines();
    }
    framer.finish();
    text += framer.takeLines();

    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Ten pieces of maxLineBytes, and the last 123 bytes that finish hands on.
    QCOMPARE(lines.size(), 11);
    for (const QString &line : lines)
        QVERIFY(line.size() <= LineFramer::maxLineBytes);
    QCOMPARE(lines.join(QString()), QString(size, u'x')); // every byte, in order
}

void TestLineFramer::longUtf8TailIsCutBetweenCharacters()
{
    // Three-byte characters put a character across every multiple of 8 KiB.
    QByteArray stream;
    // This makes 18000 bytes. As 8192 is 3 * 2730 + 2, a cut exactly there would split a
    // character; the piece has to end at 8190.
    for (int i = 0; i < 6000; ++i)
        stream += "\xe2\x82\xac";
    LineFramer framer;
    framer.append(stream);
    framer.finish();
    const QString text = framer.takeLines();
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    // Halves of a split character would not be valid UTF-8 and would be read as Latin-1, which
    // shows as U+00E2 and not as a replacement character.
    QVERIFY(!text.contains(QChar(0xe2)));
    QCOMPARE(text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(QString()),
             QString(6000, QChar(0x20ac)));
}

void TestLineFramer::lineFeedAfterACutIsKept_data()
{
    QTest::addColumn<int>("pieceSize");
    // Zero stands for the whole stream in one arrival.
    QTest::newRow("whole") << 0;
    QTest::newRow("byte by byte") << 1;
    // The first arrival fills the bound exactly, and the line feed opens the second.
    QTest::newRow("cut at the line feed") << int(LineFramer::maxLineBytes);
}

// The receive path drops a line feed that leads a line; one that leads a piece cut from a long
// line is the gateway's own and must be shown all the same.
void TestLineFramer::lineFeedAfterACutIsKept()
{
    QFETCH(int, pieceSize);
    const QByteArray stream = QByteArray(LineFramer::maxLineBytes, 'x') + "\nabc\r\n";
    LineFramer framer;
    QString text;
    for (qsizetype at = 0; at < stream.size(); at += pieceSize ? pieceSize : stream.size()) {
        framer.append(QByteArrayView(stream).sliced(at).first(
            std::min<qsizetype>(pieceSize ? pieceSize : stream.size(), stream.size() - at)));
        QVERIFY(framer.tailBytes() <= LineFramer::maxLineBytes);
        text += framer.takeLines();
    }
    RecordingView view;
    ProcessData(text, view);
    // The CR LF after the x's is the framer's, added at the cut; the line feed after it came in
    // the stream.
    QCOMPARE(view.log, QString(LineFramer::maxLineBytes, u'x') + QStringLiteral("\r\n\nabc\r\n"));
}

void TestLineFramer::finishHandsOnTheTail()
{
    LineFramer framer;
    framer.append("done\r\npart");
    framer.finish();
    QCOMPARE(framer.takeLines(), QStringLiteral("done\r\npart\r\n"));
    framer.finish();
    // Finishing with an empty tail must not add a blank line.
    QVERIFY(!framer.hasLines()); // nothing left to hand on

    framer.append("half\r");
    framer.finish();
    // The waiting CR counts as text once no LF can follow, and a full CR LF is added after it.
    QCOMPARE(framer.takeLines(), QStringLiteral("half\r\r\n"));
}

void TestLineFramer::validUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << QByteArray() << true;
    // The length is given because the array would otherwise end at the NUL.
    QTest::newRow("ascii with NUL") << QByteArray("a\0b", 3) << true;
    QTest::newRow("two bytes") << QByteArray("\xc3\xa9") << true;
    QTest::newRow("three bytes") << QByteArray("\xe2\x82\xac") << true;
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << true;
    // This is U+10FFFF, the last code point; f4 90 80 80 below would be U+110000.
    QTest::newRow("highest") << QByteArray("\xf4\x8f\xbf\xbf") << true;
    // Sixteen ASCII bytes come first, so a check that skips ASCII in blocks must still look at
    // what follows.
    QTest::newRow("long ascii then bad") << QByteArray("0123456789abcdef\x80") << false;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
    // Both overlong rows would decode to 2f, the slash, which has a one-byte form.
    QTest::newRow("overlong two") << QByteArray("\xc0\xaf") << false;
    QTest::newRow("overlong three") << QByteArray("\xe0\x80\xaf") << false;
    // These bytes would give U+D800, half of a surrogate pair, which UTF-8 does not allow.
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    QTest::newRow("truncated") << QByteArray("\xe2\x82") << false;
    QTest::newRow("bad continuation") << QByteArray("\xe2\x28\xa1") << false;
    QTest::newRow("ff") << QByteArray("\xff") << false;
}

void TestLineFramer::validUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(isValidUtf8(bytes), valid);
}

QTEST_APPLESS_MAIN(TestLineFramer)
#include "tst_lineframer.moc"
