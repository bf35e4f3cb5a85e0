/*
 * Drives a packer and a reader against each other, then feeds the reader frames built by hand.
 * Events go into a Packer, takeFrame turns them into bytes, decoded strips the framing, and read
 * replays the CBOR map into a Sink whose log is compared with what went in. Records and their
 * texts travel apart: fixed-width numbers under "events", UTF-16 units under "text", used up in
 * the order of the records. The hand-built frames start from one good sample and break a single
 * thing each, so the byte helpers must agree with the packer's layout.
 */
#include "frame.h"
#include "kind.h"
#include "sessionevents.h"

#include <QCborValue>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;
using namespace SessionEvents;

// The session's events packed for a frame: read back as they were packed, in order, whatever
// their texts; and a frame that breaks the format in any way is not read at all.
class TestSessionEvents : public QObject
{
    Q_OBJECT

private slots:
    void readBackInOrder();
    void textsOfEveryKind_data();
    void textsOfEveryKind();
    void aFloodFitsItsFrames();
    void broken_data();
    void broken();
    void everyCutOfTheRecordsIsRefused();
};

namespace {

// What a sink was told, one line an event.
struct Recorder : Sink
{
    QStringList said;
    void beginArrival() override { said << u"begin"_s; }
    void endArrival() override { said << u"end"_s; }
    void entry(const Entry &e) override
    {
        // The tail packs the flags into letters: "m2s" is a message of kind 2 from the user's own
        // side, "u0" a line from the user with no message. The kind's number is written even when
        // no message is set.
        said << u"entry %1 at %2 [%3] kind %4 name %5+%6 message %7+%8 %9"_s.arg(e.id)
                    .arg(e.at)
                    .arg(e.text)
                    .arg(int(e.info.kind))
                    .arg(e.info.nameFrom)
                    .arg(e.info.nameLength)
                    .arg(e.info.messageFrom)
                    .arg(e.info.messageLength)
                    .arg(u"%1%2%3%4%5"_s.arg(
                        e.fromUser ? u"u"_s : QString(), e.namesUser ? u"n"_s : QString(),
                        e.message ? u"m"_s : QString(), QString::number(int(e.messageKind)),
                        e.fromSelf ? u"s"_s : QString()));
        // Added only when there is a partner, so a partner carried over to the wrong entry shows
        // as a longer line.
        if (!e.partner.isEmpty())
            said.last() += u" with "_s + e.partner;
    }
    void message(MessageKind kind, QStringView user, QStringView text, bool fromSelf,
                 bool namesUser) override
    {
        said << u"message %1 %2 [%3] %4 %5"_s.arg(int(kind)).arg(user).arg(text).arg(fromSelf).arg(
            namesUser);
    }
    void nameAssigned(const QString &name, quint8 box) override
    {
        said << u"name %1 %2"_s.arg(name).arg(box);
    }
    void channelJoined(QStringView channel) override { said << u"joined "_s + channel.toString(); }
    void channelLeft() override { said << u"left"_s; }
    void userAdded(QStringView name, QStringView product) override
    {
        said << u"added %1 %2"_s.arg(name, product);
    }
    void userRemoved(QStringView name) override { said << u"removed "_s + name.toString(); }
    void usersCleared() override { said << u"cleared"_s; }
};

// Builds a channel line with its offsets in UTF-16 units. For bob and hi the text is "<bob>
// hi\r\n", 10 units: the name is at 1 for 3, and the message at 3 + 3 = 6 for 2, past the bracket
// and the space.
Entry talk(qint64 id, qint64 at, const QString &name, const QString &said)
{
    Entry e;
    e.id = id;
    e.at = at;
    e.text = u'<' + name + u"> "_s + said + u"\r\n"_s;
    e.info = {EntryKind::Talk, 1, name.size(), name.size() + 3, said.size()};
    e.message = true;
    e.messageKind = MessageKind::Talk;
    return e;
}

// Gives an empty map when the bytes hold no whole frame. That has no "first", so read refuses it
// and the calling test fails there.
QCborMap decoded(const QByteArray &frame)
{
    FrameReader reader;
    QCborMap map;
    if (!reader.append(frame) || !reader.take(map))
        return {};
    return map;
}

// The sample's frame, with its records and text as given.
QCborMap withParts(const QByteArray &records, const QByteArray &text)
{
    QCborMap map = frameOf(Kind::Events);
    map.insert(u"first"_s, 1);
    map.insert(u"at"_s, 0);
    map.insert(u"text"_s, text);
    map.insert(u"events"_s, records);
    return map;
}

// The byte order is fixed, so the hand-made records are the same on a machine of either order.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Copies units as they are, two bytes each, with no conversion that could replace a lone
// surrogate.
QByteArray utf16(const QString &text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

// An entry's record by hand: flags, kind, then the numbers.
QByteArray entryRecord(quint8 flags, quint8 kind, quint32 units, quint32 nameFrom,
                       quint32 nameLength, quint32 messageFrom, quint32 messageLength,
                       quint8 reserved = 0)
{
    // Four single bytes and six 32-bit numbers: 28 bytes, with the text itself kept elsewhere.
    return QByteArray(1, '\x01') + char(flags) + char(kind) + char(reserved) + le32(units) +
           le32(nameFrom) + le32(nameLength) + le32(messageFrom) + le32(messageLength) + le32(0);
}

} // namespace

void TestSessionEvents::readBackInOrder()
{
    Packer packer;
    Entry first = talk(41, 1'000, u"bob"_s, u"hi"_s);
    // Cleared so that the flags can only come from messageOfLastEntry below. Its Emote replaces
    // the Talk that talk() set, hence "m2s" in the result.
    first.message = false;
    packer.entry(first);
    // A message that is not the entry's own name and text is not taken as its flags.
    QVERIFY(!packer.messageOfLastEntry(MessageKind::Talk, u"bob"_s, u"hi!"_s, false));
    QVERIFY(!packer.messageOfLastEntry(MessageKind::Talk, u"bo"_s, u"hi"_s, false));
    QVERIFY(packer.messageOfLastEntry(MessageKind::Emote, u"bob"_s, u"hi"_s, true));
    // Once only, and only for an entry packed last.
    QVERIFY(!packer.messageOfLastEntry(MessageKind::Talk, u"bob"_s, u"hi"_s, false));
    packer.userAdded(u"carol"_s, u"[CHAT]"_s);
    Entry own = talk(42, 1'250, u"zoe"_s, u"hello bob"_s);
    own.info.kind = EntryKind::OwnLine;
    // The kind stays Talk in the struct but is not carried without a message: this entry comes
    // back as "u0", not "u1".
    own.message = false;
    own.fromUser = true;
    packer.entry(own);
    // The last entry's name and text are not these, so the message goes as an event of its own
    // instead of as flags.
    packer.message(MessageKind::WhisperFrom, u"bob"_s, u"psst"_s, false, true);
    packer.nameAssigned(u"zoe#2"_s, 1);
    packer.channelJoined(u"Den"_s);
    packer.userRemoved(u"carol"_s);
    packer.usersCleared();
    packer.channelLeft();
    // True marks the frame as an arrival, which the sink hears as "begin" and "end" around the
    // events.
    const QByteArray frame = packer.takeFrame(true);
    QVERIFY(packer.isEmpty());

    Recorder recorder;
    QVERIFY(read(decoded(frame), recorder));
    QCOMPARE(recorder.said,
             (QStringList{
                 u"begin"_s, u"entry 41 at 1000 [<bob> hi\r\n] kind 4 name 1+3 message 6+2 m2s"_s,
                 u"added carol [CHAT]"_s,
                 u"entry 42 at 1250 [<zoe> hello bob\r\n] kind 11 name 1+3 message 6+9 u0"_s,
                 u"message 0 bob [psst] 0 1"_s, u"name zoe#2 1"_s, u"joined Den"_s,
                 u"removed carol"_s, u"cleared"_s, u"left"_s, u"end"_s}));

    // The next frame of the same packer begins afresh, outside an arrival; an entry in a
    // partner's conversation says whose, and the one after it is the channel's alone.
    packer.entry(talk(43, 5'000, u"amy"_s, u"yo"_s));
    Entry whisper = talk(44, 5'001, u"Carol"_s, u"psst"_s);
    // Differs in case from the name in the text: the partner is packed by itself and comes back as
    // it was given.
    whisper.partner = u"carol"_s;
    packer.entry(whisper);
    QVERIFY(packer.messageOfLastEntry(MessageKind::WhisperFrom, u"Carol"_s, u"psst"_s, false));
    packer.entry(talk(45, 5'002, u"amy"_s, u"ok"_s));
    Recorder next;
    QVERIFY(read(decoded(packer.takeFrame(false)), next));
    QCOMPARE(next.said,
             (QStringList{u"entry 43 at 5000 [<amy> yo\r\n] kind 4 name 1+3 message 6+2 m1"_s,
                          u"entry 44 at 5001 [<Carol> psst\r\n] kind 4 name 1+5 message 8+4 m0 "
                          "with carol"_s,
                          u"entry 45 at 5002 [<amy> ok\r\n] kind 4 name 1+3 message 6+2 m1"_s}));
}

void TestSessionEvents::textsOfEveryKind_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("beyond Latin-1, and a pair of surrogates") << u"Zoë 🙂 ☃"_s;
    // Not valid UTF-16, so a trip through UTF-8 would not bring it back.
    QTest::newRow("a lone surrogate, as a gateway may send") << QString(QChar(0xD800));
    // The length is given because the zero would otherwise end the text after its first unit.
    QTest::newRow("controls and a zero") << QString::fromUtf16(u"a\0b\x1b[31m\r\n", 9);
}

// Whatever the text, it comes back unit for unit.
void TestSessionEvents::textsOfEveryKind()
{
    QFETCH(QString, text);
    Packer packer;
    Entry e;
    e.id = 1;
    e.text = text;
    packer.entry(e);
    // The same text goes in twice, so the second is also checked to start where the first ended.
    packer.channelJoined(text);
    struct Texts : Sink
    {
        QStringList texts;
        void entry(const Entry &e) override { texts << e.text; }
        void channelJoined(QStringView channel) override { texts << channel.toString(); }
    } sink;
    QVERIFY(read(decoded(packer.takeFrame(false)), sink));
    QCOMPARE(sink.texts, (QStringList{text, text}));
}

// The packer's size says when to take a frame: taken then, it always fits.
void TestSessionEvents::aFloodFitsItsFrames()
{
    Packer packer;
    // Each entry's text is 6 + 400 + 2 = 408 units, 816 bytes. 5,000 of them make about 4 MB,
    // which cannot go in one frame of at most 1 MiB.
    const QString said(400, u'x');
    qint64 id = 1;
    int frames = 0;
    qint64 read = 0;
    for (int i = 0; i < 5'000; ++i) {
        packer.entry(talk(id++, i, u"bob"_s, said));
        // The size is looked at after each entry, so a frame may run past frameBytes by part of
        // one entry and must still fit. The last turn takes what is left.
        if (packer.size() >= Packer::frameBytes || i == 4'999) {
            const QByteArray frame = packer.takeFrame(true);
            // Checked first, since an empty array would pass the size limit below.
            QVERIFY(!frame.isEmpty());
            QVERIFY(frame.size() <= Frame::headerSize + Frame::maxPayload);
            struct Count : Sink
            {
                qint64 n = 0;
                qint64 last = 0;
                void entry(const Entry &e) override
                {
                    ++n;
                    last = e.id;
                }
            } count;
            // Qualified because the local counter named read hides the function.
            QVERIFY(SessionEvents::read(decoded(frame), count));
            read += count.n;
            // id has already moved on to the next entry, so the last one packed is id - 1.
            QCOMPARE(count.last, id - 1);
            ++frames;
        }
    }
    QCOMPARE(read, 5'000);
    QVERIFY(frames > 1);
}

void TestSessionEvents::broken_data()
{
    QTest::addColumn<QCborMap>("frame");

    const QString text = u"<bob> hi\r\n"_s;
    const QByteArray good = entryRecord(4 | (1 << 3), 4, 10, 1, 3, 6, 2);
    // The sample must be read as it stands, or the rows below could be refused for a reason other
    // than their own. read needs a sink it can change, which a plain temporary cannot be bound to.
    QVERIFY(read(withParts(good, utf16(text)), *std::make_unique<Recorder>()));

    QTest::newRow("a record of a type unknown here")
        << withParts(QByteArray(1, '\x0a'), QByteArray());
    // A partner's record is its type and a length in units. It comes before its entry, and its
    // text before the entry's text.
    const QByteArray carol = QByteArray(1, '\x09') + le32(5);
    QTest::newRow("a partner before something other than an entry")
        << withParts(carol + QByteArray(1, '\x04') + good, utf16(u"carol"_s + text));
    QTest::newRow("a partner with no entry after it")
        << withParts(good + carol, utf16(text + u"carol"_s));
    QTest::newRow("two partners for one entry")
        << withParts(carol + carol + good, utf16(u"carolcarol"_s + text));
    QTest::newRow("an empty partner")
        << withParts(QByteArray(1, '\x09') + le32(0) + good, utf16(text));
    QTest::newRow("an entry's kind past the last")
        << withParts(entryRecord(0, 99, 10, 0, 0, 0, 0), utf16(text));
    QTest::newRow("a flag unknown here")
        << withParts(entryRecord(0x80, 4, 10, 0, 0, 0, 0), utf16(text));
    // The message's kind sits in the bits above the message flag: 4 | (1 << 3) is Talk in the good
    // sample, and 3 is one past Emote's 2.
    QTest::newRow("a message kind past the last")
        << withParts(entryRecord(4 | (3 << 3), 4, 10, 0, 0, 0, 0), utf16(text));
    QTest::newRow("the reserved byte set")
        << withParts(entryRecord(0, 4, 10, 0, 0, 0, 0, 1), utf16(text));
    // 8 + 3 = 11, one past the entry's 10 units.
    QTest::newRow("a name past the entry's end")
        << withParts(entryRecord(0, 4, 10, 8, 3, 0, 0), utf16(text));
    // In 32 bits 6 + 0xFFFFFFFF wraps to 5, which would pass a check against 10 units. The sum has
    // to be made wider, or the length compared with what is left.
    QTest::newRow("a message whose length wraps around")
        << withParts(entryRecord(0, 4, 10, 6, 0xFFFFFFFF, 0, 0), utf16(text));
    QTest::newRow("a text longer than the texts")
        << withParts(entryRecord(0, 4, 11, 0, 0, 0, 0), utf16(text));
    QTest::newRow("a text of four thousand million units")
        << withParts(entryRecord(0, 4, 0xFFFFFFFF, 0, 0, 0, 0), utf16(text));
    // The record takes 10 of 11 units: texts must be used up exactly, not merely be long enough.
    QTest::newRow("texts left over") << withParts(good, utf16(text + u'x'));
    QTest::newRow("texts of an odd number of bytes") << withParts(good, utf16(text) + 'x');
    // The zero is added as a char, which appends a byte. The length says 5 units where the texts
    // have 3.
    QTest::newRow("a name's length past the texts")
        << withParts(QByteArray(1, '\x02') + '\x00' + le32(5), utf16(u"zoe"_s));
    QCborMap noFirst = withParts(good, utf16(text));
    noFirst.remove(u"first"_s);
    QTest::newRow("no first id") << noFirst;
    QCborMap negative = withParts(good, utf16(text));
    negative.insert(u"first"_s, -1);
    QTest::newRow("a first id below 0") << negative;
    QCborMap textAsText = withParts(good, QByteArray());
    textAsText.insert(u"text"_s, text);
    QTest::newRow("texts as a text string, not bytes") << textAsText;
    QCborMap arrivalAsNumber = withParts(good, utf16(text));
    // The good sample has no "arrival" at all and is read, so the key may be absent, but when
    // present it must be a bool.
    arrivalAsNumber.insert(u"arrival"_s, 1);
    QTest::newRow("arrival not a truth value") << arrivalAsNumber;
}

void TestSessionEvents::broken()
{
    QFETCH(QCborMap, frame);
    Recorder recorder;
    QVERIFY(!read(frame, recorder));
    // Some rows have a sound entry before the fault, so read must check the whole frame before it
    // tells the sink anything.
    QCOMPARE(recorder.said, QStringList());
}

// Cut anywhere inside its records, a frame is refused, and nothing of it handed on.
void TestSessionEvents::everyCutOfTheRecordsIsRefused()
{
    Packer packer;
    packer.entry(talk(1, 0, u"bob"_s, u"hi"_s));
    Entry whisper = talk(2, 0, u"carol"_s, u"psst"_s);
    whisper.partner = u"carol"_s;
    packer.entry(whisper);
    packer.nameAssigned(u"zoe"_s, 0);
    packer.userAdded(u"amy"_s, u"[CHAT]"_s);
    packer.message(MessageKind::Emote, u"amy"_s, u"waves"_s, false, false);
    const QCborMap whole = decoded(packer.takeFrame(false));
    const QByteArray records = whole.value(u"events"_s).toByteArray();
    // A cut between two records leaves only whole ones, but the texts of those cut off are then
    // left over, as each record here brings text. A cut at 28 + 28 + 5 = 61, say, keeps both
    // entries and the partner and leaves zoe, amy and the rest unused.
    for (qsizetype cut = 1; cut < records.size(); ++cut) {
        QCborMap frame = whole;
        frame.insert(u"events"_s, records.first(cut));
        Recorder recorder;
        QVERIFY2(!read(frame, recorder), qPrintable(QString::number(cut)));
        QVERIFY(recorder.said.isEmpty());
    }
}

// Runs on a core application without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TestSessionEvents)
#include "tst_sessionevents.moc"
