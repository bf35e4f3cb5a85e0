#include "accountsettings.h"
#include "chatsession.h"
#include "conversations.h"
#include "frame.h"
#include "gatewayclient.h"
#include "gatewayreader.h"
#include "history/historystore.h"
#include "localpipe.h"
#include "passwordkeychain.h"
#include "seampeer.h"
#include "sessionhost.h"
#include "sessionlink.h"
#include "sessionmessages.h"

#include <QCborArray>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>

using namespace Qt::StringLiterals;

// A session's host and a window's link to it, over the pipe within one process: what a window
// is shown of what the host kept when it attaches, first or again after a loss, and that
// nothing comes twice.
class TestSessionHost : public QObject
{
    Q_OBJECT

private slots:
    void backlog_data();
    void backlog();
    void aWindowThatSawMoreThanTheCoreKept();
    void commandsGoThroughTheSession();
    void whatTheHistoryKeptAfterARestart();
    void conversationsAreTheSessions();
    void anArrivalTellsWhatItChanged();
    void conversationFramesAreChecked_data();
    void conversationFramesAreChecked();
    void aWindowBehindHoldsTheGatewayBack_data();
    void aWindowBehindHoldsTheGatewayBack();
    void withoutAKeychainTheFirstWindowIsAskedThePassword();
    void aMessageIsNotifiedOnceAMachine_data();
    void aMessageIsNotifiedOnceAMachine();
};

namespace {

// What the window's view was told, one entry a line.
struct Shown : SessionView
{
    QStringList entries;
    // "id partner" of each entry in a partner's conversation.
    QStringList partners;
    void showEntry(const QString &entry, const EntryInfo &, EntryMarks marks) override
    {
        entries << entry.chopped(2);
        if (!marks.partner.isEmpty())
            partners << u"%1 %2"_s.arg(marks.id).arg(marks.partner);
    }
};

// "channel 1|carol 0! @3": each conversation a window has, as in tst_conversations.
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

// A session with its host, and windows that attach to it over pipes of their own.
struct Fixture
{
    // A folder of the fixture's own, or one another fixture used before (a core started again).
    explicit Fixture(const QString &in = {}) : folder(in.isEmpty() ? dir.path() : in) {}

    QTemporaryDir dir;
    QString folder;
    AccountSettings settings{folder + u"/quorrel.ini"_s};
    ChatSession session{settings, folder + u"/logs"_s};
    SessionHost host{session};

    struct Window
    {
        std::unique_ptr<LocalPipe> windowEnd;
        std::unique_ptr<LocalPipe> sessionEnd;
        std::unique_ptr<SeamPeer> sessionPeer;
        std::unique_ptr<SeamPeer> windowPeer;
        Shown shown;
        SessionLink link;
    };

    void add(int count)
    {
        for (int i = 0; i < count; ++i)
            session.ShowTxt(u"entry %1\r\n"_s.arg(++added));
    }

    // Attaches link (which may have attached before) over a pipe of its own.
    std::unique_ptr<Window> attach(std::unique_ptr<Window> window = nullptr)
    {
        if (!window) {
            window = std::make_unique<Window>();
            window->link.setView(&window->shown);
        }
        auto [a, b] = LocalPipe::pair();
        window->windowEnd = std::move(a);
        window->sessionEnd = std::move(b);
        window->sessionPeer = std::make_unique<SeamPeer>(window->sessionEnd.get(),
                                                         Hello::own(Hello::Role::Core, {}), 60'000);
        window->windowPeer = std::make_unique<SeamPeer>(
            window->windowEnd.get(), Hello::own(Hello::Role::Window, {}), 60'000);
        window->windowPeer->takeEventsRaw();
        host.addWindow(window->sessionPeer.get());
        window->sessionPeer->start();
        window->windowPeer->start();
        window->link.attach(window->windowPeer.get());
        return window;
    }

    // Gateway lines, as one arrival of the session's socket.
    void arrive(const QByteArray &lines)
    {
        GatewayReader reader;
        reader.append(lines);
        reader.readLines(*session.findChild<GatewayClient *>(u"client"_s));
    }

    int added = 0;
};

QStringList namesIn(const UserListModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row).data(UserListModel::NameRole).toString();
    return names;
}

QStringList entries(int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << u"entry %1"_s.arg(i);
    return list;
}

} // namespace

void TestSessionHost::backlog_data()
{
    QTest::addColumn<int>("before");  // entries kept before the first attach
    QTest::addColumn<int>("between"); // entries that came while the window was away
    QTest::addColumn<int>("firstFrom");
    QTest::addColumn<int>("againFrom");

    QTest::newRow("a few: all of them, then what came since") << 30 << 5 << 1 << 32;
    QTest::newRow("more than a first attach shows: the last 200") << 250 << 10 << 51 << 252;
    QTest::newRow("away while more came than the ring keeps: the last 10,000")
        << 10 << 12'000 << 1 << 12'011 - SessionHost::ringSize + 1;
}

void TestSessionHost::backlog()
{
    QFETCH(int, before);
    QFETCH(int, between);
    QFETCH(int, firstFrom);
    QFETCH(int, againFrom);

    Fixture f;
    f.add(before);
    auto window = f.attach();
    QCOMPARE(window->shown.entries, entries(firstFrom, before));
    // What comes while attached is shown as it comes.
    f.add(1);
    QCOMPARE(window->shown.entries.constLast(), u"entry %1"_s.arg(before + 1));
    QCOMPARE(window->link.lastId(), qint64(before + 1));

    // The link lost: what came meanwhile, after the last id the window has, once.
    window->link.detach();
    window->windowPeer->lose(u"gone"_s);
    f.add(between);
    window->shown.entries.clear();
    window = f.attach(std::move(window));
    QCOMPARE(window->shown.entries, entries(againFrom, before + 1 + between));
    QCOMPARE(f.host.windowCount(), 1);
}

// A core started again, which kept less than the window saw: nothing is shown again, and the
// core's next entries are, though their ids are ones the window had.
void TestSessionHost::aWindowThatSawMoreThanTheCoreKept()
{
    auto window = std::make_unique<Fixture::Window>();
    window->link.setView(&window->shown);
    {
        Fixture before;
        before.add(20);
        window = before.attach(std::move(window));
        QCOMPARE(window->link.lastId(), 20);
        window->link.detach();
    }
    Fixture after;
    after.add(5);
    window->shown.entries.clear();
    window = after.attach(std::move(window));
    QCOMPARE(window->shown.entries, QStringList());
    after.session.ShowTxt(u"new\r\n"_s);
    QCOMPARE(window->shown.entries, QStringList{u"new"_s});
    QCOMPARE(window->link.lastId(), 6);
}

// What a window asks goes through the session, and every window hears of it.
void TestSessionHost::commandsGoThroughTheSession()
{
    Fixture f;
    auto one = f.attach();
    auto two = f.attach();
    QCOMPARE(f.host.windowCount(), 2);
    one->link.ShowTxt(u"from one\r\n"_s);
    QCOMPARE(one->shown.entries, QStringList{u"from one"_s});
    QCOMPARE(two->shown.entries, QStringList{u"from one"_s});

    one->link.ignoreList().add(u"bob"_s);
    QVERIFY(f.session.ignoreList().contains(u"bob"_s));
    QVERIFY(two->link.ignoreList().contains(u"bob"_s));

    QVERIFY(!two->link.logFileEnabled());
    one->link.setLogFileEnabled(true);
    QVERIFY(two->link.logFileEnabled());

    // Not connected: a typed line is answered as not taken, to the window that typed it.
    int answers = 0;
    connect(&one->link, &SessionLink::sendAnswered, this, [&](const SendQueue::Added &added) {
        ++answers;
        QVERIFY(!added.queued);
    });
    int othersAnswers = 0;
    connect(&two->link, &SessionLink::sendAnswered, this, [&] { ++othersAnswers; });
    one->link.send(u"hello"_s);
    QCOMPARE(answers, 1);
    QCOMPARE(othersAnswers, 0);
}

// A core started again goes on numbering from what its history kept, and a window is shown
// from the history what the core's ring no longer has: the last ones on a first attach, what
// came after its last id on another, each once and in order.
void TestSessionHost::whatTheHistoryKeptAfterARestart()
{
    QTemporaryDir home;
    const QString history = home.filePath(u"history.sqlite"_s);
    {
        Fixture before(home.path());
        // Numbered, but not kept: the history opens after them.
        before.add(10);
        before.session.openHistory(history);
        QTRY_VERIFY(before.session.history()->isOpen());
        before.add(300);
        before.session.history()->flush();
    }
    Fixture after(home.path());
    after.session.openHistory(history);
    QCOMPARE(after.session.lastEntryId(), 310);
    auto first = after.attach();
    QCOMPARE(first->shown.entries, entries(111, 310));
    after.session.ShowTxt(u"entry 311\r\n"_s);
    QCOMPARE(first->link.lastId(), 311);

    // A window that saw up to 250 before the restart is shown the rest, from the history and
    // from the ring.
    auto again = std::make_unique<Fixture::Window>();
    again->link.setView(&again->shown);
    QTemporaryDir other;
    Fixture saw250(other.path());
    saw250.add(250);
    again = saw250.attach(std::move(again));
    QCOMPARE(again->link.lastId(), 250);
    again->link.detach();
    again->shown.entries.clear();
    again = after.attach(std::move(again));
    QCOMPARE(again->shown.entries, entries(251, 311));
}

// The conversations are the session's: one opened or closed in a window is in every window,
// an entry in a partner's conversation reaches each window with its partner and the id the
// session gave it, what is looked at in one window is read in all, and the read marker moves
// in every window when the last window looking stops, or goes.
void TestSessionHost::conversationsAreTheSessions()
{
    Fixture f;
    auto one = f.attach();
    auto two = f.attach();
    one->link.openConversation(u"carol"_s);
    QCOMPARE(described(two->link.conversations()), u"channel 0 @-1|carol 0 @-1"_s);

    const auto whisper = [&f](const QString &text) {
        f.session.ShowTxt(u"<From: carol> "_s + text + u"\r\n"_s,
                          {EntryKind::WhisperFrom, 7, 5, 14, text.size()});
    };
    f.add(1);
    whisper(u"psst"_s);
    QCOMPARE(one->shown.partners, QStringList{u"2 carol"_s});
    QCOMPARE(two->shown.partners, QStringList{u"2 carol"_s});
    QCOMPARE(described(one->link.conversations()), u"channel 2! @-1|carol 1! @-1"_s);

    one->link.lookAt(u"carol"_s, true);
    two->link.lookAt(u"carol"_s, true);
    QCOMPARE(described(two->link.conversations()), u"channel 2! @-1|carol 0 @-1"_s);
    whisper(u"still here?"_s);
    QCOMPARE(described(two->link.conversations()), u"channel 3! @-1|carol 0 @-1"_s);
    one->link.lookAt(u"carol"_s, false);
    QCOMPARE(described(one->link.conversations()), u"channel 3! @-1|carol 0 @-1"_s);
    // The last window looking goes: its word is gone with it.
    two->link.detach();
    two->windowPeer->lose(u"gone"_s);
    QTRY_COMPARE(described(one->link.conversations()), u"channel 3! @-1|carol 0 @3"_s);

    // A window that attaches now is told them, and the whispers kept have their partner.
    auto three = f.attach();
    QCOMPARE(described(three->link.conversations()), described(one->link.conversations()));
    QCOMPARE(three->shown.partners, (QStringList{u"2 carol"_s, u"3 carol"_s}));
    // And what it looks at is looked at again after it attaches anew.
    three->link.lookAt({}, true);
    QCOMPARE(described(one->link.conversations()), u"channel 0 @-1|carol 0 @3"_s);
    three->link.detach();
    three->windowPeer->lose(u"gone"_s);
    QTRY_COMPARE(described(one->link.conversations()), u"channel 0 @3|carol 0 @3"_s);
    f.add(1);
    three = f.attach(std::move(three));
    f.add(1);
    QCOMPARE(described(one->link.conversations()), u"channel 0 @3|carol 0 @3"_s);

    three->link.closeConversation(u"CAROL"_s);
    QCOMPARE(described(one->link.conversations()), u"channel 0 @3"_s);
}

// A busy channel's arrival changes a few of many users and conversations: the window is told
// those, in the arrival's frames, and puts the users in place as one merge, as the session
// did; it ends with what the session has.
void TestSessionHost::anArrivalTellsWhatItChanged()
{
    Fixture f;
    QByteArray here;
    for (int i = 0; i < 200; ++i)
        here += "1001 USER u" + QByteArray::number(i) + " 0010 [CHAT]\r\n";
    f.arrive(here + "1004 WHISPER carol 0010 \"a\"\r\n1004 WHISPER bob 0010 \"b\"\r\n");
    auto window = f.attach();
    const UserListModel &users = window->link.users();
    QCOMPARE(users.count(), 200);
    QCOMPARE(described(window->link.conversations()), u"channel 2! @-1|carol 1! @-1|bob 1! @-1"_s);

    QSignalSpy frames(window->windowPeer.get(), &SeamPeer::received);
    QSignalSpy inserted(&users, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&users, &QAbstractItemModel::modelReset);
    QByteArray busy;
    for (int i = 0; i < 40; ++i)
        busy += "1002 JOIN v" + QByteArray::number(i) + " 0010 [CHAT]\r\n1003 LEAVE u" +
                QByteArray::number(i * 5) + " 0010\r\n";
    f.arrive(busy + "1004 WHISPER bob 0010 \"c\"\r\n1004 WHISPER dave 0010 \"d\"\r\n");

    QCOMPARE(namesIn(users), namesIn(f.session.users()));
    QCOMPARE(users.count(), 200);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(described(window->link.conversations()),
             u"channel 4! @-1|carol 1! @-1|bob 2! @-1|dave 1! @-1"_s);
    QCOMPARE(frames.count(), 1);
    QCOMPARE(frames.at(0).at(0).value<Kind>(), Kind::ConversationChanges);
    const QCborArray changed = frames.at(0).at(1).value<QCborMap>().value(u"changed"_s).toArray();
    QCOMPARE(changed.size(), 3); // the channel's, bob's and dave's
}

void TestSessionHost::conversationFramesAreChecked_data()
{
    // A frame's kind, and its list: each item's fields, the place first for the changes.
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QCborArray>("items");
    QTest::addColumn<bool>("read");

    const QCborArray channel{u""_s, 1, false, -1};
    const QCborArray carol{u"carol"_s, 0, true, 4};
    QTest::newRow("all of them") << Kind::Conversations << QCborArray{channel, carol} << true;
    QTest::newRow("a partner told twice, whatever the case")
        << Kind::Conversations << QCborArray{channel, carol, QCborArray{u"CAROL"_s, 0, false, -1}}
        << false;
    QTest::newRow("changes at rising places")
        << Kind::ConversationChanges
        << QCborArray{QCborArray{0, u""_s, 1, false, -1}, QCborArray{2, u"carol"_s, 0, true, 4}}
        << true;
    QTest::newRow("none changed") << Kind::ConversationChanges << QCborArray{} << true;
    QTest::newRow("a place told twice")
        << Kind::ConversationChanges
        << QCborArray{QCborArray{2, u"carol"_s, 0, true, 4}, QCborArray{2, u"carol"_s, 1, true, 4}}
        << false;
    QTest::newRow("a partner at the channel's place")
        << Kind::ConversationChanges << QCborArray{QCborArray{0, u"carol"_s, 0, true, 4}} << false;
    QTest::newRow("no partner at a partner's place")
        << Kind::ConversationChanges << QCborArray{QCborArray{1, u""_s, 0, true, 4}} << false;
    QTest::newRow("a place past the most")
        << Kind::ConversationChanges
        << QCborArray{QCborArray{qint64(SessionMessages::maxConversations) + 1, u"carol"_s, 0, true,
                                 4}}
        << false;
    QTest::newRow("a field short")
        << Kind::ConversationChanges << QCborArray{QCborArray{1, u"carol"_s, 0, true}} << false;
}

// What a core tells of its conversations is outside input to a window: it is read only
// within its bounds, and told back as it was read.
void TestSessionHost::conversationFramesAreChecked()
{
    QFETCH(Kind, kind);
    QFETCH(QCborArray, items);
    QFETCH(bool, read);

    QCborMap frame;
    frame.insert(u"kind"_s, int(kind));
    frame.insert(kind == Kind::Conversations ? u"all"_s : u"changed"_s, items);
    if (kind == Kind::Conversations) {
        const auto all = SessionMessages::readConversations(frame);
        QCOMPARE(all.has_value(), read);
        if (all)
            QCOMPARE(SessionMessages::conversationsFrame(*all), frame);
        return;
    }
    const auto changes = SessionMessages::readConversationChanges(frame);
    QCOMPARE(changes.has_value(), read);
    if (!changes)
        return;
    QList<Conversations::Conversation> all(
        items.isEmpty() ? 1 : items.last().toArray().at(0).toInteger() + 1);
    QList<qsizetype> places;
    for (const Conversations::Change &change : *changes) {
        all[change.index] = change.conversation;
        places << change.index;
    }
    QCOMPARE(SessionMessages::conversationChangesFrame(all, places), frame);
}

void TestSessionHost::aWindowBehindHoldsTheGatewayBack_data()
{
    QTest::addColumn<bool>("reads");
    QTest::newRow("it catches up: the session reads again") << true;
    QTest::newRow("it takes nothing: dropped, and the session reads on") << false;
}

// A window over a socket that takes nothing falls behind: the session reads nothing more from
// the gateway meanwhile, until the window has caught up or, taking nothing for the deadline,
// is dropped.
void TestSessionHost::aWindowBehindHoldsTheGatewayBack()
{
    QFETCH(bool, reads);
    Fixture f;
    f.host.setBehindMsec(reads ? 60'000 : 200);
    int fds[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    QLocalSocket sessionEnd;
    QLocalSocket windowEnd;
    sessionEnd.setSocketDescriptor(fds[0]);
    windowEnd.setSocketDescriptor(fds[1]);
    // Read by no one until it is drained: the socket's buffers fill, then the session's side.
    windowEnd.setReadBufferSize(64 * 1024);
    SeamPeer peer(&sessionEnd, Hello::own(Hello::Role::Core, {}), 60'000);
    QSignalSpy ended(&peer, &SeamPeer::ended);
    f.host.addWindow(&peer);
    peer.start();
    windowEnd.write(Frame::encode(Hello::own(Hello::Role::Window, {}).toMap()) +
                    Frame::encode(SessionMessages::attachFrame(0)));
    QTRY_COMPARE(f.host.windowCount(), 1);

    const QString big = QString(60'000, u'x') + u"\r\n"_s;
    for (int i = 0; i < 200 && !f.session.isReadingHeld(); ++i) {
        f.session.ShowTxt(big);
        QCoreApplication::processEvents();
    }
    QVERIFY(f.session.isReadingHeld());
    if (reads) {
        QTRY_VERIFY((windowEnd.readAll(), !f.session.isReadingHeld()));
        QVERIFY(ended.isEmpty());
        QCOMPARE(f.host.windowCount(), 1);
    } else {
        QVERIFY(ended.wait());
        QVERIFY2(ended.at(0).at(0).toString().startsWith(u"it stopped reading"_s),
                 qPrintable(ended.at(0).at(0).toString()));
        QVERIFY(!f.session.isReadingHeld());
    }
}

// A keychain that cannot answer (none runs here): the first window attached is asked for the
// password, once; one that goes without answering passes the question to the next; the answer
// is held, and no one is asked again.
void TestSessionHost::withoutAKeychainTheFirstWindowIsAskedThePassword()
{
    Fixture f;
    PasswordKeychain keychain(u"Quorrel test"_s, u"nowhere"_s);
    QTRY_VERIFY(!keychain.isFetching());
    QVERIFY2(keychain.wantsPassword(), "a keychain answered");
    f.host.askForPassword(&keychain);

    // Each window is told before it attaches, so that its spy hears it.
    std::vector<std::unique_ptr<QSignalSpy>> asked;
    const auto attach = [&] {
        auto window = std::make_unique<Fixture::Window>();
        window->link.setView(&window->shown);
        asked.push_back(std::make_unique<QSignalSpy>(&window->link, &SessionLink::passwordAsked));
        return f.attach(std::move(window));
    };
    auto one = attach();
    auto two = attach();
    auto three = attach();
    QTRY_COMPARE(asked[0]->size(), 1);
    QCOMPARE(asked[1]->size() + asked[2]->size(), 0);
    // The first goes without answering: the next is asked.
    one->link.detach();
    one->windowPeer->lose(u"gone"_s);
    QTRY_COMPARE(asked[1]->size(), 1);
    // Only the window asked is heard.
    three->link.givePassword(u"not asked"_s);
    // Heard once what it sent after it is shown.
    three->link.ShowTxt(u"after the password\r\n"_s);
    QTRY_VERIFY(three->shown.entries.contains(u"after the password"_s));
    QVERIFY(keychain.wantsPassword());
    two->link.givePassword(u"secret"_s);
    QTRY_COMPARE(keychain.password(), std::optional<QString>(u"secret"_s));
    QVERIFY(!keychain.wantsPassword());
    auto four = attach();
    f.add(1);
    QTRY_VERIFY(four->shown.entries.contains(u"entry 1"_s));
    QCOMPARE(asked[0]->size() + asked[1]->size() + asked[2]->size() + asked[3]->size(), 2);
}

void TestSessionHost::aMessageIsNotifiedOnceAMachine_data()
{
    QTest::addColumn<QStringList>("machines"); // each window's, in the order they attach
    QTest::addColumn<int>("focused");          // the window with the focus, or -1
    QTest::addColumn<int>("message");          // ChatView::Message
    QTest::addColumn<bool>("fromSelf");
    QTest::addColumn<bool>("namesUser");
    QTest::addColumn<QList<int>>("told");

    const int whisper = int(ChatView::Message::WhisperFrom);
    const int talk = int(ChatView::Message::Talk);
    QTest::newRow("two windows of one machine: the first")
        << QStringList{u"a"_s, u"a"_s} << -1 << whisper << false << false << QList<int>{1, 0};
    QTest::newRow("three windows of two machines: the first of each")
        << QStringList{u"a"_s, u"b"_s, u"a"_s} << -1 << whisper << false << false
        << QList<int>{1, 1, 0};
    QTest::newRow("a window has the focus: none")
        << QStringList{u"a"_s, u"b"_s} << 1 << whisper << false << false << QList<int>{0, 0};
    QTest::newRow("a line that names the user")
        << QStringList{u"a"_s} << -1 << talk << false << true << QList<int>{1};
    QTest::newRow("the user's own line that names the user: none")
        << QStringList{u"a"_s} << -1 << talk << true << true << QList<int>{0};
    QTest::newRow("a line that does not name the user: none")
        << QStringList{u"a"_s} << -1 << talk << false << false << QList<int>{0};
    QTest::newRow("a window that names no machine notifies by itself")
        << QStringList{QString(), u"a"_s} << -1 << whisper << false << false << QList<int>{0, 1};
}

// A message for the user: the core tells one window of each machine to notify of it, and none
// while a window has the focus.
void TestSessionHost::aMessageIsNotifiedOnceAMachine()
{
    QFETCH(QStringList, machines);
    QFETCH(int, focused);
    QFETCH(int, message);
    QFETCH(bool, fromSelf);
    QFETCH(bool, namesUser);
    QFETCH(QList<int>, told);

    Fixture f;
    std::vector<std::unique_ptr<Fixture::Window>> windows;
    std::vector<std::unique_ptr<QSignalSpy>> notified;
    for (const QString &machine : machines) {
        auto window = std::make_unique<Fixture::Window>();
        window->link.setView(&window->shown);
        window->link.setMachine(machine);
        notified.push_back(std::make_unique<QSignalSpy>(&window->link, &SessionLink::notifyAsked));
        windows.push_back(f.attach(std::move(window)));
    }
    if (focused >= 0)
        windows[size_t(focused)]->link.setFocused(true);
    // Heard once what each window sent after it is shown.
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->link.ShowTxt(u"attached %1\r\n"_s.arg(i));
    for (size_t i = 0; i < windows.size(); ++i)
        QTRY_VERIFY(windows.front()->shown.entries.contains(u"attached %1"_s.arg(i)));

    f.session.ShowTxt(u"<From: carol> psst zoe\r\n"_s);
    f.host.messageReceived(ChatView::Message(message), u"carol", u"psst zoe", fromSelf, namesUser);
    f.add(1);
    for (const auto &window : windows)
        QTRY_VERIFY(window->shown.entries.contains(u"entry 1"_s));
    QList<int> counts;
    for (const auto &spy : notified)
        counts << int(spy->size());
    QCOMPARE(counts, told);
    for (size_t i = 0; i < notified.size(); ++i) {
        if (told[qsizetype(i)] > 0)
            QCOMPARE(notified[i]->first().at(1).toString(), u"carol"_s);
    }
}

QTEST_GUILESS_MAIN(TestSessionHost)
#include "tst_sessionhost.moc"
