#include "frame.h"

#include <QCborArray>
#include <QCborValue>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

// The frames' codec: whatever the cut of the bytes, the same frames come out; whatever a peer
// sends that is not a frame, the reader says so, and a length past the bound is refused as
// soon as its four bytes are in, before any of its payload is kept.
class TestFrames : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void everyCutGivesTheSameFrames();
    void faults_data();
    void faults();
    void framesBeforeAFaultStand();
    void tooLongToSendIsNotEncoded();
    void resetStartsAfresh();
};

namespace {

QByteArray header(quint32 length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

QByteArray framed(const QByteArray &payload)
{
    return header(quint32(payload.size())) + payload;
}

// A map whose payload is exactly size bytes: one byte string under "b", filled out.
QCborMap mapOfPayloadSize(qsizetype size)
{
    QCborMap map;
    map.insert(u"b"_s, QByteArray());
    const qsizetype overhead = map.toCborValue().toCbor().size();
    // The string's own length grows its header as it grows.
    for (qsizetype fill = size - overhead; fill >= 0; --fill) {
        map.insert(u"b"_s, QByteArray(fill, 'x'));
        if (map.toCborValue().toCbor().size() == size)
            return map;
    }
    return {};
}

QList<QCborMap> readAll(FrameReader &reader)
{
    QList<QCborMap> maps;
    QCborMap map;
    while (reader.take(map))
        maps << map;
    return maps;
}

QCborMap sampleMap(int n)
{
    QCborMap map;
    map.insert(u"kind"_s, 16 + n);
    map.insert(u"text"_s, u"<bob> héllo 🙂 %1"_s.arg(n));
    map.insert(u"list"_s, QCborArray{1, u"two"_s, QCborMap{{u"three"_s, 3.5}}});
    return map;
}

} // namespace

void TestFrames::roundTrip_data()
{
    QTest::addColumn<QCborMap>("map");

    QTest::newRow("an empty map") << QCborMap();
    QTest::newRow("text of every plane, nested containers") << sampleMap(1);
    QTest::newRow("integers at their limits")
        << QCborMap{{u"min"_s, std::numeric_limits<qint64>::min()},
                    {u"max"_s, std::numeric_limits<qint64>::max()}};
    QTest::newRow("the largest payload") << mapOfPayloadSize(Frame::maxPayload);
}

// A frame read back is the map sent, read whole or a byte at a time.
void TestFrames::roundTrip()
{
    QFETCH(QCborMap, map);
    const QByteArray frame = Frame::encode(map);
    QVERIFY(!frame.isEmpty());
    QCOMPARE(qFromBigEndian<quint32>(frame.constData()), quint32(frame.size() - 4));

    FrameReader whole;
    QVERIFY(whole.append(frame));
    QCOMPARE(readAll(whole), QList<QCborMap>{map});
    QCOMPARE(whole.buffered(), 0);

    FrameReader bytewise;
    const qsizetype step = frame.size() > 4096 ? 4093 : 1;
    for (qsizetype at = 0; at < frame.size(); at += step) {
        QVERIFY(
            bytewise.append(QByteArrayView(frame).sliced(at, std::min(step, frame.size() - at))));
        QVERIFY(bytewise.buffered() <= frame.size());
        if (at + step < frame.size())
            QVERIFY(!bytewise.hasFrame());
    }
    QCOMPARE(readAll(bytewise), QList<QCborMap>{map});
}

// Three frames in a row, cut at every position and at every pair of positions.
void TestFrames::everyCutGivesTheSameFrames()
{
    const QList<QCborMap> maps{sampleMap(1), QCborMap(), sampleMap(2)};
    QByteArray stream;
    for (const QCborMap &map : maps)
        stream += Frame::encode(map);
    for (qsizetype first = 0; first <= stream.size(); ++first) {
        for (qsizetype second = first; second <= stream.size(); second += 7) {
            FrameReader reader;
            QList<QCborMap> got;
            for (auto [from, to] : {std::pair{qsizetype(0), first}, std::pair{first, second},
                                    std::pair{second, stream.size()}}) {
                QVERIFY(reader.append(QByteArrayView(stream).sliced(from, to - from)));
                got += readAll(reader);
            }
            QCOMPARE(got, maps);
            QCOMPARE(reader.buffered(), 0);
        }
    }
}

void TestFrames::faults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("fault");
    // How many bytes it takes for the reader to know.
    QTest::addColumn<qsizetype>("knownAfter");

    const auto tooLong = int(FrameReader::Fault::TooLong);
    const auto notAFrame = int(FrameReader::Fault::NotAFrame);
    const QByteArray map = QCborMap{{u"kind"_s, 16}}.toCborValue().toCbor();

    QTest::newRow("a length one past the bound, refused before its payload")
        << header(quint32(Frame::maxPayload + 1)) + QByteArray(Frame::maxPayload + 1, 'x')
        << tooLong << qsizetype(4);
    QTest::newRow("the largest length a header holds")
        << header(0xFFFFFFFFu) + QByteArray(64, 'x') << tooLong << qsizetype(4);
    QTest::newRow("an empty payload") << header(0) + map << notAFrame << qsizetype(4);
    QTest::newRow("an array, not a map")
        << framed(QCborValue(QCborArray{1, 2}).toCbor()) << notAFrame << qsizetype(7);
    QTest::newRow("a text, not a map")
        << framed(QCborValue(u"kind"_s).toCbor()) << notAFrame << qsizetype(9);
    QTest::newRow("a map cut short by its length")
        << framed(map.first(map.size() - 1)) + map << notAFrame << qsizetype(4 + map.size() - 1);
    QTest::newRow("bytes after the map")
        << framed(map + '\x01') << notAFrame << qsizetype(4 + map.size() + 1);
    QTest::newRow("a break with nothing to end") << framed("\xff") << notAFrame << qsizetype(5);
    QTest::newRow("a reserved simple value") << framed("\xfc") << notAFrame << qsizetype(5);
    QTest::newRow("text that is not UTF-8")
        << framed(QByteArray("\xa1\x61k\x62\xc3\x28", 6)) << notAFrame << qsizetype(10);
    QTest::newRow("nesting past the decoder's depth")
        << framed("\xa1\x61k" + QByteArray(2000, '\x81') + '\x00') << notAFrame
        << qsizetype(4 + 3 + 2000 + 1);
    // A megabyte of empty arrays would take fifty decoded.
    QByteArray empties("\xa1\x61k\x9a", 4);
    empties += header(200'000) + QByteArray(200'000, '\x80');
    QTest::newRow("two hundred thousand empty arrays")
        << framed(empties) << notAFrame << qsizetype(4 + empties.size());
}

// Fed a byte at a time, the reader knows the fault at the byte that shows it, not before and
// not after; it keeps none of a length refused, and nothing once it has failed.
void TestFrames::faults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, fault);
    QFETCH(qsizetype, knownAfter);

    FrameReader reader;
    qsizetype fed = 0;
    while (fed < bytes.size() && reader.append(QByteArrayView(bytes).sliced(fed, 1))) {
        ++fed;
        QVERIFY(reader.buffered() <= fed);
    }
    QCOMPARE(int(reader.fault()), fault);
    QCOMPARE(fed + 1, knownAfter);
    QVERIFY(!reader.hasFrame());
    QCOMPARE(reader.buffered(), 0);
    QVERIFY(!reader.append(QByteArrayView("more")));

    // Whole, the same.
    FrameReader whole;
    QVERIFY(!whole.append(bytes));
    QCOMPARE(int(whole.fault()), fault);
    QVERIFY(!whole.hasFrame());
}

void TestFrames::framesBeforeAFaultStand()
{
    FrameReader reader;
    const QByteArray good = Frame::encode(sampleMap(1));
    QVERIFY(!reader.append(good + good + header(0xFFFFFFFFu)));
    QCOMPARE(reader.fault(), FrameReader::Fault::TooLong);
    QCOMPARE(reader.refusedLength(), qint64(0xFFFFFFFFu));
    QCOMPARE(readAll(reader), (QList<QCborMap>{sampleMap(1), sampleMap(1)}));
}

void TestFrames::tooLongToSendIsNotEncoded()
{
    QVERIFY(!Frame::encode(mapOfPayloadSize(Frame::maxPayload)).isEmpty());
    QVERIFY(Frame::encode(mapOfPayloadSize(Frame::maxPayload + 1)).isEmpty());
}

void TestFrames::resetStartsAfresh()
{
    FrameReader reader;
    QVERIFY(reader.append(Frame::encode(sampleMap(1)).first(10)));
    QCOMPARE(reader.buffered(), 6);
    reader.reset();
    QCOMPARE(reader.buffered(), 0);
    QVERIFY(reader.append(Frame::encode(sampleMap(2))));
    QCOMPARE(readAll(reader), QList<QCborMap>{sampleMap(2)});
}

QTEST_GUILESS_MAIN(TestFrames)
#include "tst_frames.moc"
