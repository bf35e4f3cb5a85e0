#include "accountsettings.h"
#include "chatsession.h"
#include "conversations.h"
#include "conversationsettings.h"
#include "gatewayreader.h"
#include "localgatewayfixture.h"
#include "sessionview.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace LocalGatewayFixture;

// The session's conversations: which whisper partners have one, what is unread in each and
// whether it holds something for the user, where each read marker stands, which conversation
// each entry is in (the gateway's refusal of a whisper in the conversation it was sent from,
// against the local gateway as the process it is), the partners kept for the next start, and
// a copy told the conversations as another side has them.
class TestConversations : public QObject
{
    Q_OBJECT

private slots:
    void counting_data();
    void counting();
    void routing_data();
    void routing();
    void keptForTheNextStart();
    void keptOnceAfterAnArrival();
    void partnersAreBounded();
    void oneWhateverTheCase_data();
    void oneWhateverTheCase();
    void copyFollows_data();
    void copyFollows();
    void copyFollowsChanges_data();
    void copyFollowsChanges();
};

namespace {

// Each entry the session shows, as "partner|text" ("|text" for the channel's alone), with
// its id.
class PartnerRecorder : public SessionView
{
public:
    void showEntry(const QString &entry, const EntryInfo &, EntryMarks marks) override
    {
        entries << marks.partner + u'|' + entry.chopped(2);
        ids << marks.id;
    }

    QStringList entries;
    QList<qint64> ids;
};

struct Session
{
    GatewayClient &client() const { return *session.findChild<GatewayClient *>(u"client"_s); }

    void feed(const QByteArray &lines)
    {
        GatewayReader reader;
        reader.append(lines);
        reader.readLines(client());
    }

    QTemporaryDir dir;
    AccountSettings settings{dir.filePath(u"quorrel.ini"_s)};
    ChatSession session{settings, dir.filePath(u"logs"_s)};
    PartnerRecorder view;
};

// "channel 2! @5|carol 1 @-1": each conversation, its unread, "!" for something for the user
// among them, and its marker.
QString described(const Conversations &conversations)
{
    QStringList parts;
    for (const Conversations::Conversation &c : conversations.all())
        parts << u"%1 %2%3 @%4"_s.arg(c.partner.isEmpty() ? u"channel"_s : c.partner)
                     .arg(c.unread)
                     .arg(c.forUser ? u"!"_s : QString())
                     .arg(c.marker);
    return parts.join(u'|');
}

} // namespace

void TestConversations::counting_data()
{
    // Each step a gateway line, or what a user does: "look P" and "leave P" (a window starts
    // and stops looking at P's conversation, "-" the channel's), "open P", "close P" and
    // "ignore P". The user is zoe, and the channel's first entry (her name, id 1) is read.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("conversations");

    QTest::newRow("a channel's line costs a partner's conversation nothing")
        << QStringList{u"open carol"_s, u"1005 TALK bob 0010 \"hi\""_s}
        << u"channel 1 @1|carol 0 @-1"_s;
    QTest::newRow("a whisper opens its partner's, and is for the user in both")
        << QStringList{u"1004 WHISPER carol 0010 \"psst\""_s} << u"channel 1! @1|carol 1! @-1"_s;
    QTest::newRow("a partner is one whatever the case of the name")
        << QStringList{u"1004 WHISPER Carol 0010 \"a\""_s, u"1004 WHISPER CAROL 0010 \"b\""_s,
                       u"1010 WHISPER carol 0010 \"c\""_s}
        << u"channel 2! @1|Carol 2! @-1"_s;
    QTest::newRow("the user's own words, joins and leaves are never unread")
        << QStringList{u"1010 WHISPER carol 0010 \"to her\""_s, u"1002 JOIN amy 0010 [CHAT]"_s,
                       u"1003 LEAVE amy 0010"_s, u"1005 TALK Zoe 0010 \"mine\""_s}
        << u"channel 0 @1|carol 0 @-1"_s;
    QTest::newRow("a line that names the user is for her")
        << QStringList{u"1005 TALK bob 0010 \"hi\""_s, u"1005 TALK bob 0010 \"zoe, look\""_s}
        << u"channel 2! @1"_s;
    QTest::newRow("what comes while a window looks is read")
        << QStringList{u"open carol"_s, u"look carol"_s, u"1004 WHISPER carol 0010 \"x\""_s}
        << u"channel 1! @1|carol 0 @-1"_s;
    QTest::newRow("looking takes the unread away, the marker stays")
        << QStringList{u"1004 WHISPER carol 0010 \"x\""_s, u"look carol"_s}
        << u"channel 1! @1|carol 0 @-1"_s;
    QTest::newRow("the marker moves when the last window looking stops")
        << QStringList{u"look -"_s, u"look -"_s, u"1005 TALK bob 0010 \"one\""_s, u"leave -"_s,
                       u"1005 TALK bob 0010 \"two\""_s}
        << u"channel 0 @1"_s;
    QTest::newRow("under the conversation's newest entry")
        << QStringList{u"1004 WHISPER carol 0010 \"x\""_s, u"look carol"_s,
                       u"1005 TALK bob 0010 \"hi\""_s, u"leave carol"_s,
                       u"1005 TALK bob 0010 \"and\""_s}
        << u"channel 3! @1|carol 0 @2"_s;
    QTest::newRow("a conversation closed opens again with the next whisper")
        << QStringList{u"1004 WHISPER carol 0010 \"x\""_s, u"close carol"_s,
                       u"1005 TALK bob 0010 \"hi\""_s, u"1004 WHISPER carol 0010 \"y\""_s}
        << u"channel 3! @1|carol 1! @-1"_s;
    QTest::newRow("an ignored user's whisper opens nothing")
        << QStringList{u"ignore carol"_s, u"1004 WHISPER carol 0010 \"x\""_s} << u"channel 0 @1"_s;
    QTest::newRow("partners stay in the order they came")
        << QStringList{u"1004 WHISPER carol 0010 \"x\""_s, u"open bob"_s, u"close carol"_s,
                       u"1004 WHISPER carol 0010 \"y\""_s, u"open BOB"_s}
        << u"channel 2! @1|bob 0 @-1|carol 1! @-1"_s;
}

// What each conversation counts, entry by entry, as the session decides it.
void TestConversations::counting()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, conversations);

    Session s;
    s.session.setView(&s.view);
    s.feed("2010 NAME zoe\r\n");
    s.session.lookAt({}, true);
    s.session.lookAt({}, false);
    QCOMPARE(described(s.session.conversations()), u"channel 0 @1"_s);
    for (const QString &step : std::as_const(steps)) {
        const QString what = step.section(u' ', 0, 0);
        QString partner = step.section(u' ', 1);
        if (partner == u"-"_s)
            partner.clear();
        if (what.front().isDigit())
            s.feed(step.toUtf8() + "\r\n");
        else if (what == u"look"_s || what == u"leave"_s)
            s.session.lookAt(partner, what == u"look"_s);
        else if (what == u"open"_s)
            s.session.openConversation(partner);
        else if (what == u"close"_s)
            s.session.closeConversation(partner);
        else if (what == u"ignore"_s)
            s.session.ignoreList().add(partner);
        else
            QFAIL(qPrintable(step));
    }
    QCOMPARE(described(s.session.conversations()), conversations);
    // Every entry shown has the id after the one before.
    for (qsizetype i = 0; i < s.view.ids.size(); ++i)
        QCOMPARE(s.view.ids[i], i + 1);
    QCOMPARE(s.session.lastEntryId(), s.view.ids.size());
}

void TestConversations::routing_data()
{
    // Each step "send P TEXT" (typed in P's conversation) or "type TEXT" (in the channel's);
    // P's conversation is open before. What comes back as entries, each "partner|text".
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("a refused whisper answers in its conversation")
        << QStringList{u"nobody"_s} << QStringList{u"send nobody hi"_s}
        << QStringList{u"nobody|No such user: nobody"_s};
    QTest::newRow("a whisper delivered is echoed there, and answered")
        << QStringList{u"bob"_s} << QStringList{u"send bob hi"_s, u"type /bogus"_s}
        << QStringList{u"bob|<To: bob> hi"_s, u"|Unknown command: /bogus"_s};
    QTest::newRow("each refusal to the oldest whisper unanswered")
        << QStringList{u"nobody"_s, u"noone"_s}
        << QStringList{u"send nobody a"_s, u"send noone b"_s}
        << QStringList{u"nobody|No such user: nobody"_s, u"noone|No such user: noone"_s};
    QTest::newRow("a whisper typed in the channel is answered in the channel")
        << QStringList{u"nobody"_s} << QStringList{u"type /w nobody x"_s}
        << QStringList{u"|No such user: nobody"_s};
    QTest::newRow("a line beginning with / goes as it was typed")
        << QStringList{u"bob"_s} << QStringList{u"send bob /me waves"_s}
        << QStringList{u"|<plonk waves>"_s};
    QTest::newRow("a long whisper goes in pieces, each a whisper")
        << QStringList{u"bob"_s}
        << QStringList{u"send bob "_s + QString(120, u'x') + u' ' + QString(120, u'y')}
        << QStringList{u"bob|<To: bob> "_s + QString(120, u'x'),
                       u"bob|<To: bob> "_s + QString(120, u'y')};
}

// Which conversation each entry is in, against the local gateway: a whisper to a partner
// typed in the partner's conversation goes as "/w PARTNER text" and its echo (1010) is there,
// and the gateway's refusal (1019) of a whisper sent from there is there too.
void TestConversations::routing()
{
    QFETCH(QStringList, open);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, entries);

    GatewayProcess gateway;
    gateway.start({u"--no-flood-limit"_s});
    QVERIFY(gateway.port != 0);
    auto bob = Client::logIn(gateway.port, "bob");
    QVERIFY(bob);
    Session s;
    s.settings.setHost(u"127.0.0.1"_s);
    s.settings.setPort(gateway.port);
    s.session.setView(&s.view);
    QVERIFY(QTest::qWaitFor([&] { return !s.settings.keychain().isBusy(); }, waitMs));
    s.session.connectToGateway();
    QTRY_VERIFY_WITH_TIMEOUT(s.view.entries.contains(u"|Type /help for the commands."_s), waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(s.session.users().count(), 2, waitMs);
    for (const QString &partner : std::as_const(open))
        s.session.openConversation(partner);
    const qsizetype before = s.view.entries.size();
    for (const QString &step : std::as_const(steps)) {
        const bool typed = step.startsWith(u"type "_s);
        const QString partner = typed ? QString() : step.section(u' ', 1, 1);
        const QString text = step.section(u' ', typed ? 1 : 2);
        QVERIFY(s.session.send(text, partner).queued);
    }
    QTRY_COMPARE_WITH_TIMEOUT(s.view.entries.size() - before, entries.size(), waitMs);
    QCOMPARE(s.view.entries.sliced(before), entries);
    s.session.disconnectFromGateway();
}

// The partners whose conversations are open are there again at the next start, in their
// order; one closed is not.
void TestConversations::keptForTheNextStart()
{
    QTemporaryDir dir;
    AccountSettings settings(dir.filePath(u"quorrel.ini"_s));
    {
        ChatSession session(settings, dir.filePath(u"logs"_s));
        session.openConversation(u"carol"_s);
        session.openConversation(u"bob"_s);
        session.openConversation(u"amy"_s);
        session.closeConversation(u"BOB"_s);
    }
    QCOMPARE(ConversationSettings(settings.fileName()).open(), (QStringList{u"carol"_s, u"amy"_s}));
    ChatSession again(settings, dir.filePath(u"logs"_s));
    QCOMPARE(again.conversations().partners(), (QStringList{u"carol"_s, u"amy"_s}));
    again.closeConversation(u"carol"_s);
    again.closeConversation(u"amy"_s);
    QCOMPARE(ConversationSettings(settings.fileName()).open(), QStringList());
}

// The conversations whispers open in an arrival are written some time later, for all of
// them, and at once when the session goes before that.
void TestConversations::keptOnceAfterAnArrival()
{
    QTemporaryDir dir;
    AccountSettings settings(dir.filePath(u"quorrel.ini"_s));
    const ConversationSettings kept(settings.fileName());
    {
        QTemporaryDir soonDir;
        QSettings(soonDir.filePath(u"quorrel.ini"_s), QSettings::IniFormat)
            .setValue(u"Conversations/KeepDelayMsec"_s, 50);
        AccountSettings soon(soonDir.filePath(u"quorrel.ini"_s));
        ChatSession session(soon, soonDir.filePath(u"logs"_s));
        GatewayReader reader;
        reader.append("1004 WHISPER carol 0010 \"x\"\r\n1004 WHISPER bob 0010 \"y\"\r\n");
        reader.readLines(*session.findChild<GatewayClient *>(u"client"_s));
        QTRY_COMPARE(ConversationSettings(soon.fileName()).open(),
                     (QStringList{u"carol"_s, u"bob"_s}));
    }
    {
        ChatSession session(settings, dir.filePath(u"logs"_s));
        GatewayReader reader;
        reader.append("1004 WHISPER amy 0010 \"z\"\r\n");
        reader.readLines(*session.findChild<GatewayClient *>(u"client"_s));
        QCOMPARE(session.conversations().partners(), QStringList{u"amy"_s});
    }
    QCOMPARE(kept.open(), QStringList{u"amy"_s});
}

// A gateway that brings ever new names opens no more than the most partners' conversations:
// past them a new partner's whisper is in the channel's alone, and those open stay as they are.
void TestConversations::partnersAreBounded()
{
    Session s;
    s.session.setView(&s.view);
    QByteArray lines;
    for (qsizetype i = 0; i <= Conversations::maxPartners; ++i)
        lines += "1004 WHISPER w" + QByteArray::number(i) + " 0010 \"hi\"\r\n";
    lines += "1004 WHISPER w0 0010 \"again\"\r\n";
    s.feed(lines);
    const Conversations &conversations = s.session.conversations();
    QCOMPARE(conversations.count(), Conversations::maxPartners + 1);
    const QString last = u"w%1"_s.arg(Conversations::maxPartners);
    QCOMPARE(conversations.indexOf(last), -1);
    QCOMPARE(s.view.entries.at(s.view.entries.size() - 2), u"|<From: "_s + last + u"> hi"_s);
    QCOMPARE(s.view.entries.constLast(), u"w0|<From: w0> again"_s);
    QCOMPARE(conversations.at(1).unread, 2);
}

void TestConversations::oneWhateverTheCase_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("asked");

    QTest::newRow("ASCII") << u"Carol_2"_s << u"cAROL_2"_s;
    QTest::newRow("accents") << u"ÉLODIE"_s << u"élodie"_s;
    QTest::newRow("the Kelvin sign") << u"\u212Aim"_s << u"kim"_s;
    QTest::newRow("Greek final sigma") << u"ΟΔΥΣΣΕΥΣ"_s << u"οδυσσευς"_s;
    QTest::newRow("beyond the first plane") << u"\U00010400x"_s << u"\U00010428X"_s;
    QTest::newRow("a sharp s is not two") << u"straße"_s << u"STRASSE"_s;
    QTest::newRow("a lone surrogate") << u"a\xD801"_s << u"A\xD801"_s;
    QTest::newRow("another name") << u"carol"_s << u"carl"_s;
}

// A partner is found under any name the case-blind comparison of names finds equal to the
// one opened, and under no other.
void TestConversations::oneWhateverTheCase()
{
    QFETCH(QString, open);
    QFETCH(QString, asked);

    Conversations conversations;
    conversations.open(u"someone"_s);
    conversations.open(open);
    const bool same = QStringView(open).compare(asked, Qt::CaseInsensitive) == 0;
    QCOMPARE(conversations.indexOf(asked), same ? 2 : -1);
    QCOMPARE(conversations.open(asked), same ? 2 : 3);
}

void TestConversations::copyFollows_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // What the copy told: "+i" opened at i, "-i name" closed at i, "~i" changed at i.
    QTest::addColumn<QStringList>("told");

    QTest::newRow("one opened at the end")
        << QStringList{u"carol"_s} << QStringList{u"carol"_s, u"bob"_s} << QStringList{u"+2"_s};
    QTest::newRow("one closed between others")
        << QStringList{u"carol"_s, u"bob"_s, u"amy"_s} << QStringList{u"carol"_s, u"amy"_s}
        << QStringList{u"-2 bob"_s};
    QTest::newRow("one closed and one opened")
        << QStringList{u"carol"_s, u"bob"_s} << QStringList{u"bob"_s, u"dave"_s}
        << QStringList{u"-1 carol"_s, u"+2"_s};
    QTest::newRow("counts changed in place")
        << QStringList{u"carol"_s, u"bob 3!"_s} << QStringList{u"carol 1"_s, u"bob 3!"_s}
        << QStringList{u"~1"_s};
    QTest::newRow("nothing changed")
        << QStringList{u"carol 2"_s} << QStringList{u"carol 2"_s} << QStringList{};
}

// A window's copy, told the whole list each time, tells just what changed, in places that
// hold as each is told.
void TestConversations::copyFollows()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, told);

    const auto listOf = [](const QStringList &described) {
        QList<Conversations::Conversation> all{{}};
        for (const QString &one : described) {
            Conversations::Conversation c;
            c.partner = one.section(u' ', 0, 0);
            const QString count = one.section(u' ', 1);
            c.forUser = count.endsWith(u'!');
            c.unread = QString(count).remove(u'!').toInt();
            all << c;
        }
        return all;
    };
    Conversations copy;
    copy.assign(listOf(before));
    QCOMPARE(copy.all(), listOf(before));
    QStringList heard;
    connect(&copy, &Conversations::opened, this, [&](qsizetype i) {
        heard << u"+%1"_s.arg(i);
        QCOMPARE(copy.at(i).partner, listOf(after).at(i).partner);
    });
    connect(&copy, &Conversations::closed, this,
            [&](qsizetype i, const QString &partner) { heard << u"-%1 %2"_s.arg(i).arg(partner); });
    connect(&copy, &Conversations::changed, this, [&](qsizetype i) { heard << u"~%1"_s.arg(i); });
    copy.assign(listOf(after));
    QCOMPARE(heard, told);
    QCOMPARE(copy.all(), listOf(after));
}

void TestConversations::copyFollowsChanges_data()
{
    // The copy holds the channel's and carol's; each change "place partner unread".
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("after");

    QTest::newRow("changed in place")
        << QStringList{u"0 - 3"_s, u"1 carol 1"_s} << true << QStringList{u"~0"_s, u"~1"_s}
        << u"channel 3 @-1|carol 1 @-1"_s;
    QTest::newRow("opened after the last")
        << QStringList{u"2 bob 1"_s, u"3 amy 0"_s} << true << QStringList{u"+2"_s, u"+3"_s}
        << u"channel 0 @-1|carol 0 @-1|bob 1 @-1|amy 0 @-1"_s;
    QTest::newRow("the same as before")
        << QStringList{u"1 carol 0"_s} << true << QStringList{} << u"channel 0 @-1|carol 0 @-1"_s;
    QTest::newRow("at a place that holds another")
        << QStringList{u"1 bob 1"_s} << false << QStringList{} << u"channel 0 @-1|carol 0 @-1"_s;
    QTest::newRow("past the place after the last")
        << QStringList{u"3 bob 1"_s} << false << QStringList{} << u"channel 0 @-1|carol 0 @-1"_s;
    QTest::newRow("a partner open already, opened again")
        << QStringList{u"2 Carol 1"_s} << false << QStringList{} << u"channel 0 @-1|carol 0 @-1"_s;
}

// A window's copy told what changed: each change is of the conversation at its place or opens
// one after the last; any other is refused.
void TestConversations::copyFollowsChanges()
{
    QFETCH(QStringList, changes);
    QFETCH(bool, taken);
    QFETCH(QStringList, told);
    QFETCH(QString, after);

    Conversations copy;
    copy.open(u"carol"_s);
    QList<Conversations::Change> list;
    for (const QString &change : std::as_const(changes)) {
        Conversations::Change c;
        c.index = change.section(u' ', 0, 0).toInt();
        c.conversation.partner = change.section(u' ', 1, 1);
        if (c.conversation.partner == u"-"_s)
            c.conversation.partner.clear();
        c.conversation.unread = change.section(u' ', 2, 2).toInt();
        list << c;
    }
    QStringList heard;
    connect(&copy, &Conversations::opened, this, [&](qsizetype i) { heard << u"+%1"_s.arg(i); });
    connect(&copy, &Conversations::changed, this, [&](qsizetype i) { heard << u"~%1"_s.arg(i); });
    QCOMPARE(copy.update(list), taken);
    QCOMPARE(heard, told);
    QCOMPARE(described(copy), after);
}

QTEST_GUILESS_MAIN(TestConversations)
#include "tst_conversations.moc"
