/*
 * Plays gateway lines into a bot's window and checks what the user list, its count label, the log,
 * the entry line and the name menu make of them. Most tests hand raw bytes straight to the chat
 * view with feedArrival, which needs no connection; session() goes through a server and a login
 * instead, because it also covers how a connection ends. The slots ending in _data fill tables of
 * input and expected result, and the test of the same name runs once for each row. Each test
 * builds its own bot, so no list, log or draft carries over.
 */
#include "feedarrival.h"
#include "ignorelist.h"
#include "names/namemenu.h"
#include "names/userlistpanel.h"
#include "receivepath.h"
#include "tabs/conversationtabs.h"
#include "testbot.h"
#include "userlistmodel.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

// The list of users in the channel beside the log, as a session with a gateway fills and
// empties it, and what a double click or the menu on a name does.
class TestWindowUserList : public QObject
{
    Q_OBJECT

private slots:
    void joinOrLeaveInABigListTouchesOneRow();
    void session_data();
    void session();
    void theLogIsTheSameWithTheList();
    void doubleClickWhispers_data();
    void doubleClickWhispers();
    void menuOnAName_data();
    void menuOnAName();
    void shownChoiceIsRemembered();
};

namespace {

// Reads through the abstract model interface, so it takes the model a view holds as well as the
// bot's own. The names come in row order, which lets one comparison check both who is there and
// how they are sorted.
QStringList namesOf(const QAbstractItemModel &model, int role = UserListModel::NameRole)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data(role).toString();
    return names;
}

} // namespace
// In a channel of 10,000 a join or a leave moves one row into or out of its place: nothing is
// sorted again, reset or laid out anew.
void TestWindowUserList::joinOrLeaveInABigListTouchesOneRow()
{
    BotFixture f;
    // The panel is switched on and the window shown before the burst, so the counts below are
    // taken with a view on the model.
    f.bot.mnuUsers()->setChecked(true);
    f.bot.show();
    // The numbers are doubled and padded to five digits: user00000, user00002, up to user19998.
    // Padding makes text order equal number order, and each odd number is left free as a gap to
    // join into.
    QString burst = u"1007 CHANNEL \"Big\"\r\n"_s;
    for (int i = 0; i < 10'000; ++i)
        burst += u"1001 USER user%1 0010 [CHAT]\r\n"_s.arg(i * 2, 5, 10, QChar(u'0'));
    feedArrival(f.bot.chatView(), burst.toUtf8());
    UserListModel &model = f.bot.users();
    QCOMPARE(model.count(), 10'000);

    // The spies start only after the burst, so they count what the single join and the single
    // leave cause and not the 10,000 rows before them.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // user09998 was made with i = 4999 and stands in row 4999, so user09999 belongs in row 5000.
    // Arguments 1 and 2 of rowsInserted are the first and last row; both being 5000 means exactly
    // one row went in.
    feedArrival(f.bot.chatView(), "1002 JOIN user09999 0010 [CHAT]\r\n");
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted[0].at(1).toInt(), 5'000);
    QCOMPARE(inserted[0].at(2).toInt(), 5'000);
    QCOMPARE(model.index(5'000).data(UserListModel::NameRole).toString(), u"user09999"_s);

    // user00002 is in row 1, ahead of the row just inserted, so the join has not moved it. The
    // count goes from 10,001 back to 10,000.
    feedArrival(f.bot.chatView(), "1003 LEAVE user00002 0010\r\n");
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed[0].at(1).toInt(), 1);
    QCOMPARE(removed[0].at(2).toInt(), 1);
    QCOMPARE(model.count(), 10'000);
    QCOMPARE(f.bot.userPanel()->lblUsers->text(), u"10000 users"_s);
    // Sizes are not negative, so a sum of 0 means that none of the three signals came.
    QCOMPARE(reset.size() + layout.size() + changed.size(), 0);
}

// An empty end leaves the connection open; otherwise it names who ends it, and the list must then
// be empty with a count of 0.
void TestWindowUserList::session_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("count");

    // The names arrive unsorted and in mixed case. The expected order alice, Bob, zoe holds only
    // if case is ignored: by character code Bob would come before alice.
    const QByteArray lobby = "1007 CHANNEL \"Lobby\"\r\n"
                             "1001 USER zoe 0010 [CHAT]\r\n"
                             "1001 USER Bob 0010 [SEXP]\r\n"
                             "1001 USER alice 0010 [CHAT]\r\n";
    QTest::newRow("here") << lobby << QString() << QStringList{u"alice"_s, u"Bob"_s, u"zoe"_s}
                          << u"3 users"_s;
    // One joins and one leaves, so the count stays 3 and only the names show the change; carl has
    // to land between alice and zoe, not at the end.
    QTest::newRow("join and leave")
        << lobby + "1002 JOIN carl 0010 [CHAT]\r\n1003 LEAVE Bob 0010\r\n"
        << QString() << QStringList{u"alice"_s, u"carl"_s, u"zoe"_s} << u"3 users"_s;
    // A flag line, a talk line and a line too short for its row change nobody.
    QTest::newRow("flags, talk and a short line")
        << lobby +
               "1009 USER zoe 0012\r\n1005 TALK Bob 0010 \"hi\"\r\n1002 JOIN x\r\n1003 LEAVE\r\n"
        << QString() << QStringList{u"alice"_s, u"Bob"_s, u"zoe"_s} << u"3 users"_s;
    // The channel line alone has to drop the three users of the lobby, as no leave lines come for
    // them. One user left also checks the singular in the label.
    QTest::newRow("a new channel")
        << lobby + "1007 CHANNEL \"Clan\"\r\n1001 USER dave 0010 [CHAT]\r\n"
        << QString() << QStringList{u"dave"_s} << u"1 user"_s;
    QTest::newRow("the gateway closes")
        << lobby << u"gateway closes"_s << QStringList() << u"0 users"_s;
    QTest::newRow("the user disconnects")
        << lobby << u"user disconnects"_s << QStringList() << u"0 users"_s;
    QTest::newRow("a reset") << lobby << u"reset"_s << QStringList() << u"0 users"_s;
}

// The list as a session fills it: who is here, joins and leaves, a new channel, the end of the
// connection.
void TestWindowUserList::session()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, end);
    QFETCH(QStringList, names);
    QFETCH(QString, count);

    ConnectedBot f;
    f.bot.mnuUsers()->setChecked(true);
    f.bot.show();
    QVERIFY(f.connectAndLogIn(u"me"_s));
    // The talk line serves as an end mark: the lines are handled in order, so once its text ends
    // the log, everything before it has reached the list.
    f.server.write(f.client, lines + "1005 TALK zoe 0010 \"done\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"<zoe> done\r\n"_s));
    // A disconnect by the user has to be complete when trigger() returns, so the state is compared
    // at once. A close or reset from the server arrives through the event loop and is awaited by
    // its log entry, the same one for both.
    if (end == u"user disconnects") {
        f.bot.mnuConnect()->trigger();
        QCOMPARE(f.bot.socket().State(), Winsock::sckClosed);
    } else if (!end.isEmpty()) {
        if (end == u"reset")
            f.server.reset(f.client);
        else
            f.server.closeClient(f.client);
        QTRY_VERIFY(f.bot.logText().endsWith(u"Server closed connection\r\n"_s));
    }

    // The names are taken from the model the view holds, so this checks what the panel displays.
    QCOMPARE(namesOf(*f.bot.userPanel()->lstUsers->model()), names);
    QCOMPARE(f.bot.userPanel()->lblUsers->text(), count);
}

// The list takes nothing from the log: the same session gives the same log with it and
// without it.
void TestWindowUserList::theLogIsTheSameWithTheList()
{
    const QByteArray lines = "1007 CHANNEL \"Lobby\"\r\n1001 USER zoe 0010 [CHAT]\r\n"
                             "1002 JOIN bob 0010 [CHAT]\r\n1009 USER bob 0012\r\n"
                             "1003 LEAVE zoe 0010\r\n";
    QStringList logs;
    for (bool shown : {false, true}) {
        // A new bot for each round keeps the two logs apart. The count of 1 is expected in both
        // rounds: zoe is there, bob joins, zoe leaves, and the model has to follow this even while
        // the list is hidden.
        BotFixture f;
        f.bot.mnuUsers()->setChecked(shown);
        feedArrival(f.bot.chatView(), lines);
        QCOMPARE(f.bot.users().count(), 1);
        logs << f.bot.logText();
    }
    // Equal logs alone could both be wrong in the same way, so the text itself is compared too.
    // The flag line for bob adds nothing to it.
    QCOMPARE(logs[1], logs[0]);
    QCOMPARE(logs[0], u"Joined Channel: Lobby\r\nzoe is here using [CHAT]\r\nbob joined using "
                      u"[CHAT]\r\nzoe left\r\n"_s);
}

// A whisper already typed loses its old name but keeps its text, whatever the case of the command;
// other text, even another command, is kept whole behind the new whisper.
void TestWindowUserList::doubleClickWhispers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry");

    QTest::newRow("empty entry line") << QString() << u"/w Bob "_s;
    QTest::newRow("a draft stays behind it") << u"see you"_s << u"/w Bob see you"_s;
    QTest::newRow("in place of another whisper") << u"/w zoe see you"_s << u"/w Bob see you"_s;
    QTest::newRow("in place of a bare whisper") << u"/W zoe"_s << u"/w Bob "_s;
    QTest::newRow("another command stays") << u"/join Clan"_s << u"/w Bob /join Clan"_s;
}

// A double click on a name, or Enter on it, puts a whisper to that user into the entry line
// with the focus there.
void TestWindowUserList::doubleClickWhispers()
{
    QFETCH(QString, typed);
    QFETCH(QString, entry);

    BotFixture f;
    f.bot.mnuUsers()->setChecked(true);
    f.bot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.bot));
    feedArrival(f.bot.chatView(), "1001 USER zoe 0010 [CHAT]\r\n1001 USER Bob 0010 [CHAT]\r\n");
    QListView *list = f.bot.userPanel()->lstUsers;
    // Bob came second but sorts before zoe, so he is in row 0.
    const QModelIndex bob = list->model()->index(0, 0);
    QCOMPARE(bob.data().toString(), u"Bob"_s);

    f.bot.txtSend()->setText(typed);
    // visualRect() gives viewport coordinates, which is why the clicks go to the viewport and not
    // to the list itself.
    const QPoint at = list->visualRect(bob).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(f.bot.txtSend()->text(), entry);
    QCOMPARE(f.bot.focusWidget(), f.bot.txtSend());

    // The double click has changed the text and moved the focus, so both are put back before the
    // same is tried by keyboard. Return acts on the current item, hence setCurrentIndex().
    f.bot.txtSend()->setText(typed);
    list->setFocus();
    list->setCurrentIndex(bob);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(f.bot.txtSend()->text(), entry);
    QCOMPARE(f.bot.focusWidget(), f.bot.txtSend());
}

void TestWindowUserList::menuOnAName_data()
{
    QTest::addColumn<QString>("name");        // right-clicked
    QTest::addColumn<QStringList>("ignored"); // before
    QTest::addColumn<QStringList>("items");   // as the menu shows them; "(off)": disabled
    QTest::addColumn<QString>("chosen");      // the item clicked
    QTest::addColumn<QString>("entry");       // the entry line after, which held "see you"
    QTest::addColumn<QString>("clipboard");   // after
    QTest::addColumn<QStringList>("ignoredAfter");

    const QStringList items{u"&Whisper"_s, u"&Copy Name"_s, u"&Ignore"_s};
    const QStringList ignoredItems{u"&Whisper"_s, u"&Copy Name"_s, u"Stop &Ignoring"_s};
    const QString draft = u"see you"_s;
    // Bob's tab is shown, with its own draft, empty.
    QTest::newRow("Whisper") << u"Bob"_s << QStringList() << items << u"&Whisper"_s << QString()
                             << QString() << QStringList();
    QTest::newRow("Copy Name") << u"Bob"_s << QStringList() << items << u"&Copy Name"_s << draft
                               << u"Bob"_s << QStringList();
    // zoe was ignored first, yet Bob is expected in front of her.
    QTest::newRow("Ignore") << u"Bob"_s << QStringList{u"zoe"_s} << items << u"&Ignore"_s << draft
                            << QString() << QStringList{u"Bob"_s, u"zoe"_s};
    // The entry BOB has to count for the user Bob both when the menu picks its wording and when
    // the name is taken off the list.
    QTest::newRow("Stop Ignoring, ignored in another case")
        << u"Bob"_s << QStringList{u"BOB"_s, u"zoe"_s} << ignoredItems << u"Stop &Ignoring"_s
        << draft << QString() << QStringList{u"zoe"_s};
    // With no item chosen the menu is just closed, which must leave draft, clipboard and ignore
    // list as they were.
    QTest::newRow("the user's own name cannot be ignored")
        << u"me"_s << QStringList()
        << QStringList{u"&Whisper"_s, u"&Copy Name"_s, u"&Ignore (off)"_s} << QString() << draft
        << QString() << QStringList();
}

// A right-click on a name opens the menu on it; each item does what it says to that name.
void TestWindowUserList::menuOnAName()
{
    QFETCH(QString, name);
    QFETCH(QStringList, ignored);
    QFETCH(QStringList, items);
    QFETCH(QString, chosen);
    QFETCH(QString, entry);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, ignoredAfter);

    BotFixture f;
    f.bot.mnuUsers()->setChecked(true);
    QVERIFY(showActive(f.bot));
    // The bot has to know its own name before the menu opens, or the row for "me" could not find
    // Ignore disabled.
    f.bot.client().nameAssigned(u"me"_s);
    f.bot.ignoreList().load(ignored);
    feedArrival(f.bot.chatView(), "1001 USER zoe 0010 [CHAT]\r\n1001 USER Bob 0010 [CHAT]\r\n"
                                  "1001 USER me 0010 [CHAT]\r\n");
    // The clipboard outlives the bot of each row: without this, the name copied in the Copy Name
    // row would still be there when later rows expect it empty.
    QGuiApplication::clipboard()->clear();
    f.bot.txtSend()->setText(u"see you"_s);

    QListView *list = f.bot.userPanel()->lstUsers;
    // Sends the context menu event directly, with the position both in the viewport and on the
    // screen. sendEvent() returns after the event is handled, so the menu can be asked for at
    // once; null means none opened.
    const auto rightClick = [&](QPoint at) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &click);
        return f.bot.nameMenu().shown();
    };
    // Below the names there is no name to offer.
    QVERIFY(!rightClick(QPoint(4, list->viewport()->height() - 4)));
    const QModelIndex index = list->model()->index(f.bot.users().rowOf(name), 0);
    QMenu *menu = rightClick(list->visualRect(index).center());
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    // Text, order and enabled state go into one list, so a single comparison covers all three.
    QStringList shown;
    for (const QAction *item : menu->actions())
        shown << item->text() + (item->isEnabled() ? QString() : u" (off)"_s);
    QCOMPARE(shown, items);

    if (chosen.isEmpty()) {
        menu->close();
    } else {
        // The item is clicked where it is drawn rather than triggered, so the menu also closes as
        // it does for a user.
        for (QAction *item : menu->actions()) {
            if (item->text() == chosen)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        }
    }
    QTRY_VERIFY(!f.bot.nameMenu().shown());
    QCOMPARE(f.bot.txtSend()->text(), entry);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(f.bot.ignoreList().names(), ignoredAfter);
    const ConversationTabs *tabs = f.bot.findChild<ConversationTabs *>(u"conversationTabs"_s);
    QVERIFY(tabs);
    // Only Whisper may change the tab; after any other choice the current tab must have no
    // partner.
    QCOMPARE(tabs->currentPartner(), chosen == u"&Whisper"_s ? name : QString());
    if (chosen == u"&Whisper"_s)
        QCOMPARE(f.bot.focusWidget(), f.bot.txtSend());
}

// The list is off at first, so the window starts as designed; the user's choice is kept.
void TestWindowUserList::shownChoiceIsRemembered()
{
    QTemporaryDir dir;
    // All three bots share these settings, kept in a temporary folder so that the user's own are
    // not touched.
    AccountSettings settings(dir.filePath(u"quorrel.ini"_s));
    {
        TestBot bot(&settings);
        bot.show();
        QVERIFY(!bot.mnuUsers()->isChecked());
        QVERIFY(!bot.userPanel()->isVisible());
        bot.mnuUsers()->trigger();
        QVERIFY(bot.userPanel()->isVisible());
    }
    TestBot again(&settings);
    again.show();
    QVERIFY(again.mnuUsers()->isChecked());
    QVERIFY(again.userPanel()->isVisible());
    again.mnuUsers()->trigger();
    QVERIFY(!again.userPanel()->isVisible());
    // The second bot still exists here, so its choice must have reached the settings when the menu
    // item was triggered and not first when the window goes away.
    QVERIFY(!TestBot(&settings).mnuUsers()->isChecked());
}

QUORREL_WINDOW_TEST_MAIN(TestWindowUserList)
#include "tst_windowuserlist.moc"
