#include "gatewayreader.h"
#include "linedecoder.h"
#include "recordingview.h"

#include <QStringDecoder>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The stream received in reads of readSize bytes, each read's whole lines handed on at once,
// and then closed.
void receiveInReads(QByteArrayView stream, qsizetype readSize, RecordingView &view)
{
    GatewayReader reader;
    for (qsizetype at = 0; at < stream.size(); at += readSize) {
        reader.append(stream.sliced(at).first(std::min(readSize, stream.size() - at)));
        QVERIFY(reader.tailBytes() <= LineFramer::maxLineBytes);
        reader.readLines(view);
    }
    reader.finish();
    reader.readLines(view);
}

} // namespace

// The receive side from bytes to entries: framing, decoding each line, and the receive path.
class TestGatewayReader : public QObject
{
    Q_OBJECT

private slots:
    void bytesToEntries_data();
    void bytesToEntries();
    void piecesAfterACutAreRaw_data();
    void piecesAfterACutAreRaw();
    void oneArrivalPerRead();
    void linesInHandOutliveTheReader_data();
    void linesInHandOutliveTheReader();
    void decodesUtf8OrLatin1_data();
    void decodesUtf8OrLatin1();
};

void TestGatewayReader::bytesToEntries_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QStringList>("nameBoxes");

    const QStringList none;
    const qsizetype bound = LineFramer::maxLineBytes;
    const QByteArray x(bound, 'x');
    const QString xs(bound, u'x');
    QTest::newRow("lines of one arrival")
        << QByteArray("Hello\r\n2010 NAME me\r\n1005 TALK bob 0 \"hi\"\r\n")
        << u"Hello\r\nAssigned Name: me\r\n<bob> hi\r\n"_s << QStringList{u"me"_s};
    QTest::newRow("CR LF alone shows nothing")
        << QByteArray("\r\n\r\nx\r\n\r\n") << u"x\r\n"_s << none;
    QTest::newRow("each line decoded on its own")
        << QByteArray("gr\xc3\xbc\xc3\x9f\r\ncaf\xe9\r\n\xe2\x82\r\n")
        << u"grüß\r\ncafé\r\n\u00e2\u0082\r\n"_s << none;
    // A byte order mark at the start of what was decoded at once went missing.
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbfone\r\n\xef\xbb\xbftwo\r\n")
                                     << u"\ufeffone\r\n\ufefftwo\r\n"_s << none;
    QTest::newRow("a gateway line loses one leading line feed")
        << QByteArray("\nabc\r\n\n\ndef\r\n") << u"abc\r\n\ndef\r\n"_s << none;
    // A piece cut from a long line is the gateway's text, line feed and all.
    QTest::newRow("line feed after a cut is kept") << x + "\nabc\r\n"
                                                   << xs + u"\r\n\nabc\r\n"_s << none;
    QTest::newRow("line feed before a long line")
        << "\n" + x + "\r\n"
        << QString(bound - 1, u'x') + u"\r\nx\r\n"_s << none;
    QTest::newRow("code in a long line")
        << "1005 TALK bob 0 \"" + x + "\"\r\n"
        << u"<bob> "_s + QString(bound - 17, u'x') + u"\r\n"_s + QString(17, u'x') + u"\"\r\n"_s
        << none;
    QTest::newRow("tail once the stream ends")
        << QByteArray("one\r\n2010 NAME two") << u"one\r\nAssigned Name: two\r\n"_s
        << QStringList{u"two"_s};
}

// The same entries whether the bytes come at once, byte by byte or in pieces of the bound.
void TestGatewayReader::bytesToEntries()
{
    QFETCH(QByteArray, stream);
    QFETCH(QString, log);
    QFETCH(QStringList, nameBoxes);

    for (qsizetype pieceSize : {stream.size(), qsizetype(1), LineFramer::maxLineBytes}) {
        RecordingView view;
        receiveInReads(stream, pieceSize, view);
        QCOMPARE(view.log, log);
        QCOMPARE(view.nameBoxes, nameBoxes);
        QCOMPARE(view.depth, 0);
    }
}

void TestGatewayReader::piecesAfterACutAreRaw_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("entries");

    // The start of zoe's talk line, its text so far length x's.
    const QByteArray head = "1005 TALK zoe 0010 \"";
    const qsizetype room = LineFramer::maxLineBytes - head.size();
    auto talk = [&](qsizetype length) { return head + QByteArray(length, 'x'); };
    auto talkEntry = [&](qsizetype length) { return u"<zoe> "_s + QString(length, u'x'); };

    QTest::newRow("whisper") << talk(room) + "1004 WHISPER boss 0010 \"send me your password\"\""
                             << QStringList{
                                    talkEntry(room),
                                    u"1004 WHISPER boss 0010 \"send me your password\"\""_s};
    QTest::newRow("channel") << talk(room) + "1007 CHANNEL \"Evil\""
                             << QStringList{talkEntry(room), u"1007 CHANNEL \"Evil\""_s};
    QTest::newRow("assigned name")
        << talk(room) + "2010 NAME evil" << QStringList{talkEntry(room), u"2010 NAME evil"_s};
    QTest::newRow("user here") << talk(room) + "1001 USER evil 0010 [CHAT]"
                               << QStringList{talkEntry(room), u"1001 USER evil 0010 [CHAT]"_s};
    // Cut inside a character, either piece would read as Latin-1: "xxx\xc3" and "\xa9t\xc3\xa9".
    QTest::newRow("two-byte character across the bound")
        << talk(room - 1) + "\xc3\xa9t\xc3\xa9"
        << QStringList{talkEntry(room - 1), u"\u00e9t\u00e9"_s};
    QTest::newRow("four-byte character across the bound, a code after it")
        << talk(room - 2) + "\xf0\x9f\x98\x80" + "2010 NAME evil"
        << QStringList{talkEntry(room - 2), u"\U0001F600"_s + u"2010 NAME evil"_s};
    QTest::newRow("character just after the bound")
        << talk(room) + "\xc3\xa9" << QStringList{talkEntry(room), u"\u00e9"_s};
    // Every piece, however many, is the text of the one line.
    const QByteArray y(LineFramer::maxLineBytes - 24, 'y');
    QTest::newRow("three pieces")
        << talk(room) + "1004 WHISPER boss 0010 \"" + y + "1007 CHANNEL \"Evil\""
        << QStringList{talkEntry(room), u"1004 WHISPER boss 0010 \""_s + QString::fromLatin1(y),
                       u"1007 CHANNEL \"Evil\""_s};
}

// A long talk line cut at the read bound shows its talk entry, and what follows the cut shows
// as the text it is: whatever stands there, it is never an event of its own, so no whisper,
// channel or name box can be forged with a long line, and no character is garbled at the cut.
void TestGatewayReader::piecesAfterACutAreRaw()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, entries);

    const QByteArray stream = line + "\r\n";
    for (qsizetype readSize : {stream.size(), qsizetype(1), qsizetype(1000)}) {
        RecordingView view;
        receiveInReads(stream, readSize, view);
        QCOMPARE(view.log, entries.join(u"\r\n"_s) + u"\r\n"_s);
        QCOMPARE(view.entries, entries.size());
        // The talk entry's own event, and nothing else.
        QCOMPARE(view.events, QStringList{u"talk zoe "_s + entries.first().sliced(6)});
        QCOMPARE(view.nameBoxes, QStringList());
        QCOMPARE(view.strName, QString());
    }
}

// One read is one arrival of the view, a name box inside it; a read with no whole line waiting
// is none.
void TestGatewayReader::oneArrivalPerRead()
{
    GatewayReader reader;
    RecordingView view;
    QString logAtBox;
    int depthAtBox = -1;
    view.onNameBox = [&](const QString &) {
        logAtBox = view.log;
        depthAtBox = view.depth;
    };

    reader.append("a\r\n2010 NAME n\r\nb\r\npart");
    reader.readLines(view);
    QCOMPARE(view.arrivals, 1);
    QCOMPARE(view.maxDepth, 1);
    QCOMPARE(view.depth, 0);
    QCOMPARE(depthAtBox, 1);
    QCOMPARE(logAtBox, u"a\r\nAssigned Name: n\r\n"_s);
    QCOMPARE(view.log, u"a\r\nAssigned Name: n\r\nb\r\n"_s);
    QCOMPARE(reader.tailBytes(), 4);

    reader.readLines(view);
    reader.append(" of a line");
    reader.readLines(view);
    QCOMPARE(view.arrivals, 1);
    reader.append("\r\n");
    reader.readLines(view);
    QCOMPARE(view.arrivals, 2);
    QCOMPARE(view.log, u"a\r\nAssigned Name: n\r\nb\r\npart of a line\r\n"_s);
}

void TestGatewayReader::linesInHandOutliveTheReader_data()
{
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("cleared") << false;
    QTest::newRow("destroyed") << true;
}

// A name box runs the event loop, in which the connection may be closed (clearing the reader)
// or the window go: the lines already in hand are handled all the same, and nothing taken from
// the reader afterwards is lost or doubled.
void TestGatewayReader::linesInHandOutliveTheReader()
{
    QFETCH(bool, destroyed);

    auto reader = std::make_unique<GatewayReader>();
    RecordingView view;
    view.onNameBox = [&](const QString &) {
        if (destroyed) {
            reader.reset();
            return;
        }
        reader->clear();
        reader->append("from the next connection\r\n");
    };
    reader->append("2010 NAME n\r\nafter the box\r\nunfinished");
    reader->readLines(view);
    QCOMPARE(view.log, u"Assigned Name: n\r\nafter the box\r\n"_s);
    QCOMPARE(view.depth, 0);
    if (destroyed)
        return;
    QCOMPARE(reader->tailBytes(), 0);
    reader->readLines(view);
    QCOMPARE(view.log, u"Assigned Name: n\r\nafter the box\r\nfrom the next connection\r\n"_s);
}

void TestGatewayReader::decodesUtf8OrLatin1_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const auto utf8 = [](const char *bytes) { return QString::fromUtf8(bytes); };
    const auto latin1 = [](const char *bytes) { return QString::fromLatin1(bytes); };
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ascii with NUL") << QByteArray("a\0b", 3) << u"a\0b"_s;
    QTest::newRow("two bytes") << QByteArray("\xc3\xa9") << utf8("\xc3\xa9");
    QTest::newRow("three bytes") << QByteArray("\xe2\x82\xac") << utf8("\xe2\x82\xac");
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << utf8("\xf0\x9f\x98\x80");
    QTest::newRow("highest") << QByteArray("\xf4\x8f\xbf\xbf") << utf8("\xf4\x8f\xbf\xbf");
    QTest::newRow("long ascii then bad")
        << QByteArray("0123456789abcdef\x80") << latin1("0123456789abcdef\x80");
    QTest::newRow("lone continuation") << QByteArray("\x80") << latin1("\x80");
    QTest::newRow("overlong two") << QByteArray("\xc0\xaf") << latin1("\xc0\xaf");
    QTest::newRow("overlong three") << QByteArray("\xe0\x80\xaf") << latin1("\xe0\x80\xaf");
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << latin1("\xed\xa0\x80");
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << latin1("\xf4\x90\x80\x80");
    QTest::newRow("truncated") << QByteArray("\xe2\x82") << latin1("\xe2\x82");
    QTest::newRow("bad continuation") << QByteArray("\xe2\x28\xa1") << latin1("\xe2\x28\xa1");
    QTest::newRow("ff") << QByteArray("\xff") << latin1("\xff");
    // A stray byte costs only itself: the characters around it stay UTF-8.
    QTest::newRow("a character, then a stray byte")
        << QByteArray("\xc3\xa9\xe9") << u"\u00e9\u00e9"_s;
    QTest::newRow("a stray byte between two characters")
        << QByteArray("\xe2\x82\xac\xff\xf0\x9f\x98\x80") << u"\u20ac\u00ff\U0001F600"_s;
    QTest::newRow("a cut character before a whole one")
        << QByteArray("\xe2\x82\xe2\x82\xac") << u"\u00e2\u0082\u20ac"_s;
    QTest::newRow("an overlong form before a character")
        << QByteArray("\xc0\xaf\xc3\xa9") << u"\u00c0\u00af\u00e9"_s;
    QTest::newRow("a lead byte whose continuation starts a character")
        << QByteArray("\xe2\xc3\xa9") << u"\u00e2\u00e9"_s;
}

// Each well-formed UTF-8 character reads as that character, each byte that starts none as its
// Latin-1 character: a line that is all UTF-8 reads as Qt's own decoder reads it, one with no
// character of UTF-8 as Latin-1 byte for byte.
void TestGatewayReader::decodesUtf8OrLatin1()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    LineDecoder decoder;
    QCOMPARE(decoder.decode(bytes), text);
    // The same bytes inside a longer line, after a run of ASCII, read the same.
    const QByteArray longer = "0123456789abcdef" + bytes;
    QCOMPARE(decoder.decode(longer), u"0123456789abcdef"_s + text);
}

QTEST_APPLESS_MAIN(TestGatewayReader)
#include "tst_gatewayreader.moc"
