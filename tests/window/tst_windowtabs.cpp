#include "conversations.h"
#include "conversationsettings.h"
#include "feedarrival.h"
#include "history/historystore.h"
#include "history/windowhistory.h"
#include "log/chatlog.h"
#include "log/findbar.h"
#include "log/logbox.h"
#include "names/namemenu.h"
#include "tabs/conversationtabs.h"
#include "testbot.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTextBlock>

using namespace Qt::StringLiterals;

// The conversations in tabs over the log: the row that comes with a partner's tab, what each
// tab shows and counts, what is typed in a partner's, the drafts, the keys, the tabs kept for
// the next start, the history's whispers in a partner's tab, the read marker of each, and the
// find bar, the name menu and the new-entries bar in a partner's tab as in the channel's.
class TestWindowTabs : public QObject
{
    Q_OBJECT

private slots:
    void tabsAsWhispersCome_data();
    void tabsAsWhispersCome();
    void typedInAPartnersTab_data();
    void typedInAPartnersTab();
    void aDraftForEachTab();
    void keys_data();
    void keys();
    void keptForTheNextStart();
    void theHistorysWhispersInAPartnersTab();
    void aReadMarkerForEachTab();
    void whatTheChannelsLogHasAPartnersHasToo();
    void theRowHoldsAHundredPartners();
};

namespace {

ConversationTabs &tabsOf(const frmBot &bot)
{
    auto *tabs = bot.findChild<ConversationTabs *>(u"conversationTabs"_s);
    if (!tabs)
        qFatal("no conversationTabs");
    return *tabs;
}

QTabBar &barOf(const frmBot &bot)
{
    auto *bar = bot.findChild<QTabBar *>(u"tabConversations"_s);
    if (!bar)
        qFatal("no tabConversations");
    return *bar;
}

QStringList labelsOf(const QTabBar &bar)
{
    QStringList labels;
    for (int i = 0; i < bar.count(); ++i)
        labels << bar.tabText(i);
    return labels;
}

// What a partner's tab shows, or "no tab".
QString partnerText(const frmBot &bot, const QString &partner)
{
    const ChatLog *log = tabsOf(bot).logOf(partner);
    return log ? log->text() : u"no tab"_s;
}

} // namespace

void TestWindowTabs::tabsAsWhispersCome_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("labels");   // as the row shows them, nobody looking
    QTest::addColumn<QStringList>("partners"); // "partner|what the tab shows"

    const QByteArray lobby = "1007 CHANNEL \"Lobby\"\r\n1005 TALK bob 0010 \"hi\"\r\n";
    QTest::newRow("the channel's lines make no row")
        << lobby << QStringList{u"Lobby (2)"_s} << QStringList{};
    QTest::newRow("a line naming the user marks the channel's")
        << lobby + "1005 TALK bob 0010 \"zoe, look\"\r\n"
        << QStringList{u"\u25cf Lobby (3)"_s} << QStringList{};
    QTest::newRow("a whisper from a partner opens a tab")
        << lobby + "1004 WHISPER carol 0010 \"psst\"\r\n"
        << QStringList{u"\u25cf Lobby (3)"_s, u"\u25cf carol (1)"_s}
        << QStringList{u"carol|<From: carol> psst\r\n"_s};
    QTest::newRow("a whisper to a partner opens one, nothing unread in it")
        << lobby + "1010 WHISPER dave 0010 \"hello\"\r\n"
        << QStringList{u"Lobby (2)"_s, u"dave"_s} << QStringList{u"dave|<To: dave> hello\r\n"_s};
    QTest::newRow("one tab whatever the case of the name")
        << lobby + "1004 WHISPER Carol 0010 \"a\"\r\n1005 TALK bob 0010 \"between\"\r\n"
                   "1004 WHISPER CAROL 0010 \"b\"\r\n1010 WHISPER carol 0010 \"c\"\r\n"
        << QStringList{u"\u25cf Lobby (5)"_s, u"\u25cf Carol (2)"_s}
        << QStringList{u"Carol|<From: Carol> a\r\n<From: CAROL> b\r\n<To: carol> c\r\n"_s};
    QTest::newRow("each partner a tab, in the order they came")
        << lobby + "1010 WHISPER dave 0010 \"x\"\r\n1004 WHISPER carol 0010 \"y\"\r\n"
        << QStringList{u"\u25cf Lobby (3)"_s, u"dave"_s, u"\u25cf carol (1)"_s}
        << QStringList{u"dave|<To: dave> x\r\n"_s, u"carol|<From: carol> y\r\n"_s};
    QTest::newRow("a name with an ampersand is not an access key")
        << lobby + "1004 WHISPER a&b 0010 \"z\"\r\n"
        << QStringList{u"\u25cf Lobby (3)"_s, u"\u25cf a&&b (1)"_s}
        << QStringList{u"a&b|<From: a&b> z\r\n"_s};
}

// A whisper from or to a partner opens the partner's tab, which shows the whispers with them;
// the channel's tab shows every entry as the log always did. Each tab counts what came unread
// and marks one with a whisper or a line naming the user among it.
void TestWindowTabs::tabsAsWhispersCome()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, partners);

    BotFixture f;
    f.bot.show();
    f.bot.client().nameAssigned(u"zoe"_s);
    QTabBar &bar = barOf(f.bot);
    QVERIFY(!bar.isVisible());
    const QRect logAlone = f.bot.txtChat()->geometry();
    feedArrival(f.bot.chatView(), lines);

    // The labels an arrival changed, at the next turn of the event loop.
    QTRY_COMPARE(labelsOf(bar), labels);
    QCOMPARE(bar.isVisible(), !partners.isEmpty());
    // The row over the log, the log below it; without it the log is where it always was.
    if (partners.isEmpty()) {
        QCOMPARE(f.bot.txtChat()->geometry(), logAlone);
    } else {
        QCOMPARE(bar.geometry().top(), logAlone.top());
        QCOMPARE(f.bot.txtChat()->geometry().top(), bar.geometry().bottom() + 1);
        QCOMPARE(f.bot.txtChat()->geometry().bottom(), logAlone.bottom());
    }
    // The channel's log has every entry, the whispers too.
    QCOMPARE(f.bot.logText().count(u"\r\n"_s), lines.count("\r\n"));
    for (const QString &row : std::as_const(partners)) {
        const QString shown = row.section(u'|', 1);
        QCOMPARE(partnerText(f.bot, row.section(u'|', 0, 0)), shown);
        for (const QString &line : shown.split(u"\r\n"_s, Qt::SkipEmptyParts))
            QVERIFY2(f.bot.logText().contains(line + u"\r\n"_s), qPrintable(line));
    }
}

void TestWindowTabs::typedInAPartnersTab_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("entryAfter");

    QTest::newRow("a line goes as a whisper, the entry line emptied")
        << u"hi there"_s << QByteArray("/w carol hi there\r\n") << QString();
    QTest::newRow("a long line in pieces, each a whisper")
        << QString(150, u'x') + u' ' + QString(150, u'y')
        << "/w carol " + QByteArray(150, 'x') + "\r\n/w carol " + QByteArray(150, 'y') + "\r\n"
        << QString();
    QTest::newRow("a line that begins with / goes as it was typed")
        << u"/me waves"_s << QByteArray("/me waves\r\n") << u"/me waves"_s;
    QTest::newRow("a whisper to another goes as typed")
        << u"/w dave hi"_s << QByteArray("/w dave hi\r\n") << u"/w dave hi"_s;
}

// What is typed in a partner's tab goes to the partner through the send queue, and is echoed
// there by the gateway's 1010, not by the window.
void TestWindowTabs::typedInAPartnersTab()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    QFETCH(QString, entryAfter);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"zoe"_s));
    f.bot.holdSendClock();
    f.server.write(f.client, "1004 WHISPER carol 0010 \"psst\"\r\n");
    QTRY_COMPARE(tabsOf(f.bot).count(), 2);
    tabsOf(f.bot).setCurrent(1);
    const QByteArray before = f.server.received(f.client);
    const QString channelBefore = f.bot.logText();

    f.bot.txtSend()->setText(typed);
    f.bot.cmdSend_Click();
    QVERIFY(f.bot.passTime(std::chrono::seconds(10)));
    QTRY_COMPARE(f.server.received(f.client), before + sent);
    QCOMPARE(f.bot.txtSend()->text(), entryAfter);
    // Nothing of the window's own: a whisper's echo is the gateway's.
    QCOMPARE(f.bot.logText(), channelBefore);
    QCOMPARE(partnerText(f.bot, u"carol"_s), u"<From: carol> psst\r\n"_s);
    f.server.write(f.client, "1010 WHISPER carol 0010 \"echo\"\r\n");
    QTRY_COMPARE(partnerText(f.bot, u"carol"_s), u"<From: carol> psst\r\n<To: carol> echo\r\n"_s);
}

// The one entry line keeps what was typed in each tab, caret and all, while another is shown;
// an empty line typed in a partner's tab sends nothing.
void TestWindowTabs::aDraftForEachTab()
{
    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"zoe"_s));
    f.server.write(f.client, "1004 WHISPER carol 0010 \"a\"\r\n1004 WHISPER dave 0010 \"b\"\r\n");
    ConversationTabs &tabs = tabsOf(f.bot);
    QTRY_COMPARE(tabs.count(), 3);
    QLineEdit *entry = f.bot.txtSend();

    entry->setText(u"for the channel"_s);
    entry->setCursorPosition(4);
    tabs.setCurrent(1);
    QCOMPARE(entry->text(), QString());
    QCOMPARE(entry->placeholderText(), u"Whisper to carol"_s);
    entry->setText(u"for carol"_s);
    tabs.setCurrent(2);
    QCOMPARE(entry->text(), QString());
    const QByteArray before = f.server.received(f.client);
    f.bot.cmdSend_Click();
    tabs.setCurrent(1);
    QCOMPARE(entry->text(), u"for carol"_s);
    tabs.setCurrent(0);
    QCOMPARE(entry->text(), u"for the channel"_s);
    QCOMPARE(entry->cursorPosition(), 4);
    QCOMPARE(entry->placeholderText(), QString());
    // A line that goes from the channel's: only what came before it left the window.
    entry->setText(u"hello all"_s);
    f.bot.cmdSend_Click();
    QTRY_COMPARE(f.server.received(f.client), before + "hello all\r\n");
}

void TestWindowTabs::keys_data()
{
    QTest::addColumn<QString>("focus"); // txtChat or txtSend
    QTest::addColumn<int>("from");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("partners");

    const QStringList all{u"carol"_s, u"dave"_s, u"erin"_s};
    for (const char *focus : {"txtChat", "txtSend"}) {
        const QString in = QString::fromLatin1(focus);
        QTest::addRow("Ctrl+Page Down in %s", focus)
            << in << 1 << QKeyCombination(Qt::CTRL, Qt::Key_PageDown) << 2 << all;
        QTest::addRow("Ctrl+Page Down from the last, to the channel's, in %s", focus)
            << in << 3 << QKeyCombination(Qt::CTRL, Qt::Key_PageDown) << 0 << all;
        QTest::addRow("Ctrl+Page Up from the channel's, to the last, in %s", focus)
            << in << 0 << QKeyCombination(Qt::CTRL, Qt::Key_PageUp) << 3 << all;
        QTest::addRow("Alt+3 in %s", focus)
            << in << 0 << QKeyCombination(Qt::ALT, Qt::Key_3) << 2 << all;
        QTest::addRow("Alt+1 in %s", focus)
            << in << 2 << QKeyCombination(Qt::ALT, Qt::Key_1) << 0 << all;
        QTest::addRow("Alt+9 past the last, in %s", focus)
            << in << 2 << QKeyCombination(Qt::ALT, Qt::Key_9) << 2 << all;
        QTest::addRow("Ctrl+W closes a partner's, in %s", focus)
            << in << 2 << QKeyCombination(Qt::CTRL, Qt::Key_W) << 1
            << QStringList{u"carol"_s, u"erin"_s};
        QTest::addRow("Ctrl+W leaves the channel's, in %s", focus)
            << in << 0 << QKeyCombination(Qt::CTRL, Qt::Key_W) << 0 << all;
    }
}

// The keys move between the tabs from the log and the entry line alike; Ctrl+W closes a
// partner's tab, the one before it shown.
void TestWindowTabs::keys()
{
    QFETCH(QString, focus);
    QFETCH(int, from);
    QFETCH(QKeyCombination, key);
    QFETCH(int, current);
    QFETCH(QStringList, partners);

    BotFixture f;
    QVERIFY(showActive(f.bot));
    feedArrival(f.bot.chatView(),
                "1004 WHISPER carol 0010 \"a\"\r\n1004 WHISPER dave 0010 \"b\"\r\n"
                "1004 WHISPER erin 0010 \"c\"\r\n");
    ConversationTabs &tabs = tabsOf(f.bot);
    QCOMPARE(tabs.count(), 4);
    tabs.setCurrent(from);
    QWidget *target =
        focus == u"txtSend"_s ? static_cast<QWidget *>(f.bot.txtSend()) : tabs.currentLog().box();
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);

    QTest::keyClick(target, key.key(), key.keyboardModifiers());
    QCOMPARE(tabs.current(), current);
    QCOMPARE(barOf(f.bot).currentIndex(), current);
    QStringList open;
    for (int i = 1; i < tabs.count(); ++i)
        open << tabs.partnerAt(i);
    QCOMPARE(open, partners);
    // The log shown is the current tab's, the others hidden; the log keeps the focus.
    for (int i = 0; i < tabs.count(); ++i)
        QCOMPARE(tabs.logAt(i).box()->isVisible(), i == current);
    QCOMPARE(QApplication::focusWidget(), focus == u"txtSend"_s
                                              ? static_cast<QWidget *>(f.bot.txtSend())
                                              : tabs.currentLog().box());
}

// The tabs open at the end are open at the next start, in their order; one closed is not, and
// when its partner whispers again it comes back with this session's whispers with them.
void TestWindowTabs::keptForTheNextStart()
{
    QTemporaryDir dir;
    AccountSettings settings(dir.filePath(u"quorrel.ini"_s));
    {
        TestBot bot(&settings);
        feedArrival(bot.chatView(), "1004 WHISPER carol 0010 \"a\"\r\n1010 WHISPER dave 0010 "
                                    "\"b\"\r\n1004 WHISPER erin 0010 \"c\"\r\n");
        ConversationTabs &tabs = tabsOf(bot);
        tabs.setCurrent(2);
        bot.mnuCloseTab()->trigger();
        QCOMPARE(labelsOf(barOf(bot)).size(), 3);
        QCOMPARE(partnerText(bot, u"dave"_s), u"no tab"_s);
        feedArrival(bot.chatView(), "1004 WHISPER dave 0010 \"again\"\r\n");
        QCOMPARE(partnerText(bot, u"dave"_s), u"<To: dave> b\r\n<From: dave> again\r\n"_s);
        tabs.setCurrent(1);
        bot.mnuCloseTab()->trigger();
    }
    TestBot again(&settings);
    again.show();
    QVERIFY(barOf(again).isVisible());
    QCOMPARE(labelsOf(barOf(again)), (QStringList{u"Channel"_s, u"erin"_s, u"dave"_s}));
    QCOMPARE(partnerText(again, u"erin"_s), QString());
}

// A partner's tab shows the whispers with them from the history above this session's, under
// the history's divider, and more of them as it is scrolled up.
void TestWindowTabs::theHistorysWhispersInAPartnersTab()
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const QString path = data.filePath(u"history.sqlite"_s);
    const qint64 firstAt =
        (QDateTime::currentMSecsSinceEpoch() - 30LL * 24 * 3600 * 1000) / 60'000 * 60'000;
    {
        HistoryStore store(path);
        QSignalSpy opened(&store, &HistoryStore::opened);
        store.open();
        QVERIFY(opened.wait(10000) && opened.first().at(0).toBool());
        // 500 entries, every other one a whisper with Amy, from her or to her.
        for (int i = 1; i <= 500; ++i) {
            HistoryEntry e;
            e.at = firstAt + qint64(i) * 60'000;
            e.host = u"127.0.0.1"_s;
            e.port = 6112;
            e.account = u"zoe"_s;
            e.conversation = u"Den"_s;
            e.kind = EntryKind::Talk;
            e.sender = u"bob"_s;
            e.text = u"<bob> line %1"_s.arg(i);
            if (i % 2 == 0) {
                e.whisper = true;
                e.kind = i % 4 == 0 ? EntryKind::WhisperTo : EntryKind::WhisperFrom;
                e.sender = e.conversation = u"Amy"_s;
                e.text = (i % 4 == 0 ? u"<To: Amy> %1"_s : u"<From: Amy> %1"_s).arg(i);
            }
            store.add(e);
        }
        store.flush();
    }
    BotFixture f(
        [](AccountSettings &s) { ConversationSettings(s.fileName()).setOpen({u"amy"_s}); });
    f.bot.show();
    f.bot.openHistory(path);
    feedArrival(f.bot.chatView(), "1004 WHISPER AMY 0010 \"new\"\r\n");

    ChatLog *amy = tabsOf(f.bot).logOf(u"amy"_s);
    QVERIFY(amy);
    const QStringList lines = amy->text().split(u"\r\n"_s);
    const QString divider =
        u"History until "_s +
        QDateTime::fromMSecsSinceEpoch(firstAt + 500 * 60'000).toString(u"yyyy-MM-dd HH:mm"_s);
    // The last page of the 250 whispers, then the divider, then this session's.
    QCOMPARE(lines.size(), 203);
    QCOMPARE(lines[0], u"<From: Amy> 102"_s);
    QCOMPARE(lines[198], u"<From: Amy> 498"_s);
    QCOMPARE(lines[199], u"<To: Amy> 500"_s);
    QCOMPARE(lines[200], divider);
    QCOMPARE(lines[201], u"<From: AMY> new"_s);
    // Scrolled to the top, the whispers before come in above.
    tabsOf(f.bot).setCurrent(1);
    QScrollBar *scroll = amy->box()->verticalScrollBar();
    // Shown, it is at its end.
    QTRY_VERIFY(scroll->maximum() > 0);
    QTRY_COMPARE(scroll->value(), scroll->maximum());
    scroll->triggerAction(QAbstractSlider::SliderToMinimum);
    QTRY_COMPARE(amy->text().split(u"\r\n"_s).first(), u"<From: Amy> 2"_s);
}

// Each tab's read marker stands where the session keeps it: under what was there when the
// window last stopped looking at that tab.
void TestWindowTabs::aReadMarkerForEachTab()
{
    BotFixture f;
    QVERIFY(showActive(f.bot));
    feedArrival(f.bot.chatView(), "1005 TALK bob 0010 \"one\"\r\n1004 WHISPER carol 0010 "
                                  "\"a\"\r\n");
    ConversationTabs &tabs = tabsOf(f.bot);
    tabs.setCurrent(1);
    const auto markedLine = [](const ChatLog &log) {
        const QTextCursor marker = log.box()->readMarker();
        return marker.isNull() ? u"none"_s : marker.block().text();
    };
    // Left for the channel's: its marker under what it showed then.
    QCOMPARE(markedLine(f.bot.chatLog()), u"<From: carol> a"_s);
    feedArrival(f.bot.chatView(), "1005 TALK bob 0010 \"two\"\r\n1004 WHISPER carol 0010 "
                                  "\"b\"\r\n");
    QCOMPARE(markedLine(f.bot.chatLog()), u"<From: carol> a"_s);
    QCOMPARE(markedLine(tabs.logAt(1)), u"none"_s);

    // Another window active: carol's, looked at until then, is read to its end.
    QWidget other;
    QVERIFY(showActive(other));
    QTRY_COMPARE(markedLine(tabs.logAt(1)), u"<From: carol> b"_s);
    QCOMPARE(markedLine(f.bot.chatLog()), u"<From: carol> a"_s);
    QTRY_COMPARE(barOf(f.bot).tabText(0), u"\u25cf Channel (2)"_s);
    QTRY_COMPARE(barOf(f.bot).tabText(1), u"carol"_s);
}

// The find bar, the menu on a name, completion, the new-entries bar and F6 work in a partner's
// tab as in the channel's.
void TestWindowTabs::whatTheChannelsLogHasAPartnersHasToo()
{
    BotFixture f;
    QVERIFY(showActive(f.bot));
    QString lines;
    for (int i = 0; i < 100; ++i)
        lines +=
            u"1005 TALK bob 0010 \"apple %1\"\r\n1004 WHISPER carol 0010 \"pear %1\"\r\n"_s.arg(i);
    feedArrival(f.bot.chatView(), lines.toUtf8());
    ConversationTabs &tabs = tabsOf(f.bot);
    tabs.setCurrent(1);
    ChatLog &carol = tabs.logAt(1);

    // The menu on a name in carol's log.
    LogBox *box = carol.box();
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    const QTextBlock last = box->document()->lastBlock().previous();
    QTextCursor atName(box->document());
    atName.setPosition(last.position() + 8);
    const QPoint point = box->cursorRect(atName).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, point, box->viewport()->mapToGlobal(point));
    QApplication::sendEvent(box->viewport(), &click);
    QMenu *menu = f.bot.nameMenu().shown();
    QVERIFY(menu);
    QGuiApplication::clipboard()->clear();
    for (QAction *item : menu->actions()) {
        if (item->text() == u"&Copy Name"_s)
            item->trigger();
    }
    menu->close();
    QCOMPARE(QGuiApplication::clipboard()->text(), u"carol"_s);

    // Read back in carol's log: what comes is counted there, the channel's follows on.
    box->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    QTRY_VERIFY(!carol.isFollowing());
    feedArrival(f.bot.chatView(), "1005 TALK bob 0010 \"x\"\r\n1004 WHISPER carol 0010 \"y\"\r\n"
                                  "1004 WHISPER carol 0010 \"z\"\r\n");
    QCOMPARE(carol.unread(), 2);
    QVERIFY(f.bot.chatLog().isFollowing());

    // Completion offers first who spoke last in the tab shown: carol in hers, cat in the
    // channel's.
    feedArrival(f.bot.chatView(), "1001 USER carol 0010 [CHAT]\r\n1001 USER cat 0010 [CHAT]\r\n"
                                  "1005 TALK cat 0010 \"meow\"\r\n");
    for (const int tab : {1, 0}) {
        tabs.setCurrent(tab);
        f.bot.txtSend()->setFocus();
        f.bot.txtSend()->setText(u"ca"_s);
        QTest::keyClick(f.bot.txtSend(), Qt::Key_Tab);
        QCOMPARE(f.bot.txtSend()->text(), tab == 1 ? u"carol: "_s : u"cat: "_s);
        f.bot.txtSend()->clear();
    }
    tabs.setCurrent(1);

    // Shift+F6 from the entry line goes to the log shown.
    f.bot.txtSend()->setFocus();
    QTest::keyClick(f.bot.txtSend(), Qt::Key_F6, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), carol.box());

    // Find: in the log shown.
    FindBar *bar = f.bot.findBar();
    f.bot.mnuFind()->trigger();
    QTest::keyClicks(bar->txtFind, u"pear 5"_s);
    QTRY_VERIFY(!bar->hit().isNull());
    QCOMPARE(bar->hit().document(), carol.box()->document());
    QCOMPARE(bar->hit().block().text(), u"<From: carol> pear 5"_s);
    // The bar open, the channel's shown: it finds there.
    tabs.setCurrent(0);
    QTRY_VERIFY(!bar->hit().isNull());
    QCOMPARE(bar->hit().document(), f.bot.txtChat()->document());
}

// Whispers from ever new names never grow the window without end: the row holds a hundred
// partners' tabs, and a partner after them has one once a tab before closes.
void TestWindowTabs::theRowHoldsAHundredPartners()
{
    BotFixture f;
    QString lines;
    for (int i = 0; i <= ConversationTabs::mostPartnerTabs; ++i)
        lines += u"1004 WHISPER user%1 0010 \"hi\"\r\n"_s.arg(i);
    feedArrival(f.bot.chatView(), lines.toUtf8());
    ConversationTabs &tabs = tabsOf(f.bot);
    QCOMPARE(tabs.count(), ConversationTabs::mostPartnerTabs + 1);
    QCOMPARE(barOf(f.bot).count(), tabs.count());
    const QString last = u"user%1"_s.arg(ConversationTabs::mostPartnerTabs);
    QCOMPARE(partnerText(f.bot, last), u"no tab"_s);
    QCOMPARE(f.bot.logText().count(u"\r\n"_s), ConversationTabs::mostPartnerTabs + 1);

    tabs.setCurrent(1);
    f.bot.mnuCloseTab()->trigger();
    QCOMPARE(tabs.count(), ConversationTabs::mostPartnerTabs + 1);
    QCOMPARE(tabs.partnerAt(tabs.count() - 1), last);
    QCOMPARE(partnerText(f.bot, last), u"<From: %1> hi\r\n"_s.arg(last));
}

QUORREL_WINDOW_TEST_MAIN(TestWindowTabs)
#include "tst_windowtabs.moc"
