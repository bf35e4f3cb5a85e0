/*
 * Feeds gateway text into the receive path and compares what a RecordingView collected: the log,
 * each entry's kind, name and message, the events told beside the entries, and the name boxes. The
 * tests go through feedArrival, which takes UTF-8 bytes holding any number of lines, except
 * kindOfEachEntry, which hands a single line without CR LF to ProcessLine. Each case starts with a
 * fresh view, so the log and the lists begin empty. A code such as 1005 stands in all three
 * tables, so a change to its handling has to be matched in its log, kind and event rows together.
 */
#include "feedarrival.h"
#include "lineframer.h"
#include "receivepath.h"
#include "recordingview.h"

#include <QTest>

class TestReceive : public QObject
{
    Q_OBJECT

private slots:
    void oneArrival_data();
    void oneArrival();
    void kindOfEachEntry_data();
    void kindOfEachEntry();
    void eventsBesideTheEntries_data();
    void eventsBesideTheEntries();
    void nameBoxesComeInOrder();
    void largeArrivals();
};

void TestReceive::oneArrival_data()
{
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QStringList>("nameBoxes");

    const QStringList none;
    // A row that names no boxes expects none, so it also fails if its line opens a name box by
    // mistake.
    auto row = [&](const char *name, const QString &arrival, const QString &log,
                   const QStringList &boxes = {}) {
        QTest::newRow(name) << arrival << log << boxes;
    };

    // Every row of the event table.
    row("1001 here", "1001 USER bob 0010 [CHAT]\r\n", "bob is here using [CHAT]\r\n");
    row("1002 joined", "1002 JOIN bob 0010 [CHAT]\r\n", "bob joined using [CHAT]\r\n");
    row("1003 left", "1003 LEAVE bob 0010\r\n", "bob left\r\n");
    row("1004 from", "1004 WHISPER bob 0010 \"psst\"\r\n", "<From: bob> psst\r\n");
    row("1005 talk", "1005 TALK bob 0010 \"hello all\"\r\n", "<bob> hello all\r\n");
    row("1006 broadcast", "1006 BROADCAST \"going down\"\r\n", "Broadcast Message: going down\r\n");
    row("1007 channel", "1007 CHANNEL \"Lobby\"\r\n", "Joined Channel: Lobby\r\n");
    // 1009 is recognised and leaves nothing in the log, but only when its fields are complete; the
    // row below that lacks field 4 is shown raw.
    row("1009 consumed", "1009 USER bob 0010\r\n", "");
    row("1010 to", "1010 WHISPERTO bob 0010 \"psst\"\r\n", "<To: bob> psst\r\n");
    row("1013 full", "1013 CHANNELFULL \"Busy\"\r\n", "Channel Busy is full\r\n");
    row("1014 missing", "1014 NOCHANNEL \"Gone\"\r\n", "Channel Gone does not exist\r\n");
    row("1015 restricted", "1015 RESTRICTED \"Staff\"\r\n", "Channel Staff is restricted\r\n");
    row("1016 info", "1016 INFO \"some info\"\r\n", "some info\r\n");
    row("1018 info", "1018 INFO \"more info\"\r\n", "more info\r\n");
    row("1019 error", "1019 ERROR \"no such user\"\r\n", "no such user\r\n");
    row("1023 emote", "1023 EMOTE bob 0010 \"waves\"\r\n", "<bob waves>\r\n");
    row("2010 name", "2010 NAME plonk#2\r\n", "Assigned Name: plonk#2\r\n", {"plonk#2"});
    row("3000 quoted", "3000 X \"top\"\r\n", "top\r\n");

    // Range edges and raw lines.
    row("1000 raw", "1000 X \"t\"\r\n", "1000 X \"t\"\r\n");
    // 1001 and 3000 are the outermost codes read as events here; 1000 and 3001, one step outside,
    // go to the log unchanged, quotes included.
    row("1001 edge", "1001 X bob 0 c\r\n", "bob is here using c\r\n");
    row("3001 raw", "3001 X \"t\"\r\n", "3001 X \"t\"\r\n");
    row("plain text", "Welcome to the gateway!\r\n", "Welcome to the gateway!\r\n");
    row("short line", "12\r\n", "12\r\n");
    row("two lines", "hi\r\nthere\r\n", "hi\r\nthere\r\n");
    row("only CR LF", "\r\n\r\n", "");
    // The rest of the line is still to come.
    row("no CR LF at end", "hi\r\n1005 TALK bob 0010 \"hi\"", "hi\r\n");
    // 1008 lies between the edges but has no event, so the line vanishes instead of being shown
    // raw, and the line after it is still handled.
    row("code without a row dropped", "1008 X bob 0010 \"t\"\r\nafter\r\n", "after\r\n");
    // 10050 is above 3000 and yet is not shown raw as 3001 is, so the value of the whole field
    // cannot be what decides that. It is not taken for 1005 either, and the line is dropped.
    row("five-digit field 1", "10050 TALK bob 0010 \"hi\"\r\n", "");
    row("1001.0 matches 1001", "1001.0 USER bob 0010 [CHAT]\r\n", "bob is here using [CHAT]\r\n");
    row("letters after the code", "1005x TALK bob 0010 \"hi\"\r\n", "<bob> hi\r\n");
    // LeadingNumericValue skips blanks, so reading a number from the whole line would give 1005
    // and make this a talk event. The raw result pins that the code must not be put together
    // across a space.
    row("code cut by a space is raw", "100 5 TALK bob\r\n", "100 5 TALK bob\r\n");

    // Line feeds left over from a CR LF.
    row("leading line feed", "\n1005 TALK bob 0010 \"hi\"\r\n", "<bob> hi\r\n");
    // Only one leading line feed is removed; the second belongs to the line and reaches the log.
    row("two leading line feeds", "\n\nabc\r\n", "\nabc\r\n");
    // Once its line feed is removed this line is empty, yet it leaves a blank entry, while the
    // lines that arrive empty in "only CR LF" leave nothing.
    row("lone line feed", "\n\r\n", "\r\n");

    // The quoted text.
    row("1007 without quotes", "1007 CHANNEL\r\n", "Joined Channel: \r\n");
    // The text starts after the first double quote and loses a closing quote only if that is the
    // line's last character. Quotes in between stay, and in the row with a space after the closing
    // quote, hi" and the space are both kept.
    row("quotes inside", "1005 TALK bob 0010 \"say \"hi\" now\"\r\n", "<bob> say \"hi\" now\r\n");
    row("empty quoted text", "1005 TALK bob 0010 \"\"\r\n", "<bob> \r\n");
    row("unclosed quote keeps all", "1005 TALK bob 0010 \"cut shor\r\n", "<bob> cut shor\r\n");
    row("space after closing quote", "1005 TALK bob 0010 \"hi\" \r\n", "<bob> hi\" \r\n");
    // The one quote opens the text and must not be taken as its closing quote too; the text is
    // empty.
    row("quote is the last character", "1005 TALK bob 0010 \"\r\n", "<bob> \r\n");
    // A quote directly after the code gets the line dropped, although letters in the same place,
    // as in 1005x, do not stop the code from matching.
    row("quote right after the code", "1016\"x\"\r\n", "");

    // Lines that lack a field their row needs are shown as they came.
    row("1001 lacks field 5", "1001 USER bob 0010\r\n", "1001 USER bob 0010\r\n");
    row("1002 lacks field 4", "1002 JOIN bob\r\n", "1002 JOIN bob\r\n");
    row("1003 lacks field 4", "1003 LEAVE bob\r\n", "1003 LEAVE bob\r\n");
    // Split at spaces this line has four parts, but the quoted text does not count as a field. The
    // 0010 must be there even though the entry never shows it.
    row("1004 lacks field 4", "1004 WHISPER bob \"x\"\r\n", "1004 WHISPER bob \"x\"\r\n");
    row("1005 lacks field 3", "1005 TALK \"x\"\r\n", "1005 TALK \"x\"\r\n");
    row("1009 lacks field 4", "1009 USER bob\r\n", "1009 USER bob\r\n");
    row("1010 lacks field 4", "1010 WHISPERTO bob \"x\"\r\n", "1010 WHISPERTO bob \"x\"\r\n");
    row("1023 lacks field 4", "1023 EMOTE bob \"x\"\r\n", "1023 EMOTE bob \"x\"\r\n");
    row("2010 lacks field 3", "2010 NAME\r\n", "2010 NAME\r\n");
    // The line shown raw is the one without its leading line feed, not the bytes as they arrived.
    row("lacking after a leading LF", "\n2010\r\n", "2010\r\n");

    // Several lines of one arrival keep their order.
    row("mixed arrival",
        "Hello\r\n2010 NAME me\r\n1007 CHANNEL \"Lobby\"\r\n1001 USER me 0010 [CHAT]\r\n",
        "Hello\r\nAssigned Name: me\r\nJoined Channel: Lobby\r\nme is here using [CHAT]\r\n",
        {"me"});
    row("two names", "2010 NAME first\r\n2010 NAME second\r\n",
        "Assigned Name: first\r\nAssigned Name: second\r\n", {"first", "second"});
}

void TestReceive::oneArrival()
{
    QFETCH(QString, arrival);
    QFETCH(QString, log);
    QFETCH(QStringList, nameBoxes);

    RecordingView view;
    feedArrival(view, arrival.toUtf8());
    QCOMPARE(view.log, log);
    QCOMPARE(view.nameBoxes, nameBoxes);
    // The view keeps the name of the latest box, so with two names in one arrival the second one
    // stands.
    QCOMPARE(view.strName, nameBoxes.isEmpty() ? QString() : nameBoxes.last());
    // The whole text is one arrival of the view.
    QCOMPARE(view.arrivals, 1);
    QCOMPARE(view.maxDepth, 1);
}

void TestReceive::kindOfEachEntry_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    // What the entry says its name and its message are.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // The line doubles as the row's name in the test output. Name and message default to empty,
    // which is then checked as well: channel entries, for one, are expected to mark neither,
    // though their text holds the channel's name.
    auto row = [](const char *line, EntryKind kind, const char *name = "",
                  const char *message = "") {
        QTest::newRow(line) << QString::fromUtf8(line) << int(kind) << QString::fromUtf8(name)
                            << QString::fromUtf8(message);
    };
    row("1001 USER bob 0010 [CHAT]", EntryKind::Presence, "bob");
    row("1002 JOIN bob 0010 [CHAT]", EntryKind::Presence, "bob");
    row("1003 LEAVE bob 0010", EntryKind::Presence, "bob");
    row("1004 WHISPER bob 0010 \"psst\"", EntryKind::WhisperFrom, "bob", "psst");
    row("1005 TALK bob 0010 \"hi all\"", EntryKind::Talk, "bob", "hi all");
    row("1006 BROADCAST \"going down\"", EntryKind::Broadcast, "", "going down");
    row("1007 CHANNEL \"Lobby\"", EntryKind::ChannelJoined);
    row("1010 WHISPERTO bob 0010 \"psst\"", EntryKind::WhisperTo, "bob", "psst");
    row("1013 CHANNELFULL \"Busy\"", EntryKind::ChannelRefused);
    row("1014 NOCHANNEL \"Gone\"", EntryKind::ChannelRefused);
    row("1015 RESTRICTED \"Staff\"", EntryKind::ChannelRefused);
    row("1016 INFO \"some info\"", EntryKind::Info, "", "some info");
    row("1018 INFO \"more info\"", EntryKind::Info, "", "more info");
    row("1019 ERROR \"no such user\"", EntryKind::Error, "", "no such user");
    row("1023 EMOTE bob 0010 \"waves\"", EntryKind::Emote, "bob", "waves");
    row("2010 NAME plonk", EntryKind::Info);
    row("3000 X \"top\"", EntryKind::Error, "", "top");
    row("Welcome to the gateway!", EntryKind::Raw);
    row("1005 TALK bob", EntryKind::Raw);
    // A name with the entry's own punctuation in it still ends where the name ends.
    row("1005 TALK a>b 0010 \"> c\"", EntryKind::Talk, "a>b", "> c");
}

// Each entry comes with the kind of the event that made it, and where its name and its message
// stand in its text.
void TestReceive::kindOfEachEntry()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, message);

    RecordingView view;
    ProcessLine(line, view);
    // Exactly one entry is expected, which is why 1009 has no row here. A mismatch returns at
    // once, so constFirst below is never called on an empty list.
    QCOMPARE(view.infos.size(), 1);
    const EntryInfo info = view.infos.constFirst();
    QCOMPARE(int(info.kind), kind);
    // The entry holds positions, not copies, so name and message are looked up in the log it was
    // written to.
    QCOMPARE(info.name(view.log).toString(), name);
    QCOMPARE(info.message(view.log).toString(), message);
}

void TestReceive::eventsBesideTheEntries_data()
{
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<QStringList>("events");

    auto row = [](const char *name, const char *arrival, const QStringList &events) {
        QTest::newRow(name) << QString::fromUtf8(arrival) << events;
    };
    row("present", "1001 USER bob 0010 [CHAT]\r\n", {"present bob [CHAT]"});
    row("joined", "1002 JOIN bob 0010 [CHAT]\r\n", {"joined bob [CHAT]"});
    row("left", "1003 LEAVE bob 0010\r\n", {"left bob"});
    row("channel", "1007 CHANNEL \"Lobby\"\r\n", {"channel Lobby"});
    // The event is told even when the channel's name is empty; the trailing space is what remains
    // of the pair.
    row("channel without quotes", "1007 CHANNEL\r\n", {"channel "});
    row("whisper", "1004 WHISPER bob 0010 \"psst\"\r\n", {"whisper bob psst"});
    row("talk", "1005 TALK bob 0010 \"hi all\"\r\n", {"talk bob hi all"});
    row("emote", "1023 EMOTE bob 0010 \"waves\"\r\n", {"emote bob waves"});
    // Lines that say nothing of users, channels or messages for the user.
    row("whisper sent", "1010 WHISPERTO bob 0010 \"psst\"\r\n", {});
    row("flags", "1009 USER bob 0010\r\n", {});
    row("name", "2010 NAME me\r\n", {});
    row("broadcast", "1006 BROADCAST \"x\"\r\n", {});
    // A line shown raw for lacking a field tells nothing either.
    row("present lacks field 5", "1001 USER bob 0010\r\n", {});
    row("left lacks field 4", "1003 LEAVE bob\r\n", {});
    // Events of several kinds share one list, so this row checks their order across kinds and not
    // just within each.
    row("order of one arrival",
        "1007 CHANNEL \"Chat\"\r\n1001 USER a 0 [X]\r\n1002 JOIN b 0 [Y]\r\n1003 LEAVE a 0\r\n",
        {"channel Chat", "present a [X]", "joined b [Y]", "left a"});
}

void TestReceive::eventsBesideTheEntries()
{
    QFETCH(QString, arrival);
    QFETCH(QStringList, events);

    RecordingView view;
    feedArrival(view, arrival.toUtf8());
    QCOMPARE(view.events, events);
}

// The rest of an arrival waits until the name box is closed.
void TestReceive::nameBoxesComeInOrder()
{
    RecordingView view;
    QStringList logAtBox;
    // The callback stands in for the open box and copies the log as it is at that moment.
    view.onNameBox = [&](const QString &) { logAtBox << view.log; };
    feedArrival(view, "2010 NAME a\r\n1005 TALK x 0 \"between\"\r\n2010 NAME b\r\n");
    // The first copy ends with the line for "a": its entry is written before the box opens, and
    // "between" is not handled until the callback has returned. The second copy holds everything
    // up to and including the line for "b".
    QCOMPARE(logAtBox, (QStringList{"Assigned Name: a\r\n",
                                    "Assigned Name: a\r\n<x> between\r\nAssigned Name: b\r\n"}));
    QCOMPARE(view.strName, QStringLiteral("b"));
}

// No limit on the number of lines of an arrival, nor on where the first double quote stands in
// a line within the framer's bound.
void TestReceive::largeArrivals()
{
    QString arrival;
    QString expected;
    for (int i = 0; i < 40'000; ++i) {
        arrival += QStringLiteral("1005 TALK u%1 0010 \"m%1\"\r\n").arg(i);
        // QString::arg replaces every %1, so the single number fills both the name and the message
        // and each line is distinct; a lost, repeated or swapped line changes the log.
        expected += QStringLiteral("<u%1> m%1\r\n").arg(i);
    }
    RecordingView view;
    feedArrival(view, arrival.toUtf8());
    QCOMPARE(view.log, expected);

    // The rest of the line takes 22 bytes: 10 for "1005 TALK ", 6 for " 0010 " and 6 for the
    // quoted word. With 30 taken off, the line ends 8 bytes below the bound, so the framer does
    // not cut it. A longer text around the name needs a larger allowance.
    const QString longName(LineFramer::maxLineBytes - 30, u'n');
    RecordingView far;
    feedArrival(far, QStringLiteral("1005 TALK %1 0010 \"late\"\r\n").arg(longName).toUtf8());
    QCOMPARE(far.log, QStringLiteral("<%1> late\r\n").arg(longName));
}

// No application object is created, so code reached from these tests cannot count on an event
// loop.
QTEST_APPLESS_MAIN(TestReceive)
#include "tst_receive.moc"
