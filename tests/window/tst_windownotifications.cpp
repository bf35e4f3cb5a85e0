#include "desktop/desktopnotifier.h"
#include "messagerows.h"
#include "notificationstandin.h"
#include "tabs/conversationtabs.h"
#include "testbot.h"

#include <QAction>
#include <QDBusPendingCallWatcher>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The window's desktop notifications, against a stand-in notification service on a session
// bus of the test's own and a loopback gateway: which messages make one and what it says, one
// sender's messages in one notification, the click that brings the window up, the window's
// activation that closes them, the two settings, and the taskbar alert without a service.
class TestWindowNotifications : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void messagesForTheUser_data();
    void messagesForTheUser();
    void oneNotificationPerSender();
    void clickBringsTheWindowUp_data();
    void clickBringsTheWindowUp();
    void activatingTheWindowClosesThem();
    void settingsTurnThemOffOrHideTheMessage();
    void alertWithoutAService();

private:
    NotificationStandIn *m_standIn = nullptr;
};

namespace {

const QStringList plainService{u"body"_s, u"actions"_s};
const QStringList markupService{u"body"_s, u"body-markup"_s, u"actions"_s};

// The window connected as zoe, in channel Lobby, and shown; another window is the active one.
struct Elsewhere : ConnectedBot
{
    QWidget other;

    bool setUp(bool shown = true)
    {
        if (!connectAndLogIn(u"zoe"_s))
            return false;
        server.write(client, "1007 CHANNEL \"Lobby\"\r\n");
        if (!QTest::qWaitFor([&] { return bot.client().channel() == u"Lobby"_s; }))
            return false;
        if (shown)
            bot.show();
        return showActive(other) && !bot.isActiveWindow();
    }

    // Sends lines and waits until the log shows the last of them.
    bool arrive(const QByteArray &lines)
    {
        server.write(client, lines + "1005 TALK bob 0010 \"end\"\r\n");
        return QTest::qWaitFor([&] { return bot.logText().endsWith(u"<bob> end\r\n"_s); });
    }
};

// Calls the notification service from the window's connection and waits for the answer. The bus
// keeps the order of one connection's messages: twice, and whatever the window had sent, and
// whatever it sent on an answer that came before the first, has been handled.
void settle()
{
    for (int i = 0; i < 2; ++i) {
        QDBusPendingCallWatcher call(
            QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
                u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
                u"org.freedesktop.Notifications"_s, u"GetServerInformation"_s)));
        QSignalSpy answered(&call, &QDBusPendingCallWatcher::finished);
        if (!call.isFinished())
            answered.wait();
    }
}

} // namespace

void TestWindowNotifications::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test wants a session bus");
}

void TestWindowNotifications::init()
{
    m_standIn = new NotificationStandIn;
    m_standIn->setCapabilities(markupService);
    QVERIFY(m_standIn->start());
}

void TestWindowNotifications::cleanup()
{
    delete m_standIn;
    m_standIn = nullptr;
}

void TestWindowNotifications::messagesForTheUser_data()
{
    addMessageForTheUserRows();
}

// The alert's messages are notifications: a whisper as its sender's, a line that names the user
// with the channel too; the text escaped only where the service reads markup. Each line goes
// to a window that is shown, with a service of plain text, and to one that is hidden, with a
// service that reads markup.
void TestWindowNotifications::messagesForTheUser()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, summary);
    QFETCH(QString, body);

    for (const bool markup : {false, true}) {
        if (markup && summary.isEmpty())
            break; // shown nowhere either way
        m_standIn->clear();
        m_standIn->setCapabilities(markup ? markupService : plainService);
        Elsewhere f;
        QVERIFY(f.setUp(!markup));
        QVERIFY(f.arrive(lines));
        settle();
        const auto &all = m_standIn->notifications();
        QCOMPARE(all.size(), summary.isEmpty() ? 0 : 1);
        QCOMPARE(f.bot.attentions, summary.isEmpty() ? 0 : 1);
        if (summary.isEmpty())
            continue;
        QString shown = body;
        if (markup) {
            shown.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
        }
        QCOMPARE(all[0].summary, summary);
        QCOMPARE(all[0].body, shown);
        QCOMPARE(all[0].appName, u"Quorrel"_s);
        QCOMPARE(all[0].actions, (QStringList{u"default"_s, u"Show"_s}));
    }
}

// Several messages from one sender are one notification, with their count and the latest text;
// the taskbar is asked once.
void TestWindowNotifications::oneNotificationPerSender()
{
    Elsewhere f;
    QVERIFY(f.setUp());
    f.bot.notifier()->setClock([] { return 1000s; });
    QVERIFY(f.arrive("1004 WHISPER carol 0010 \"one\"\r\n"));
    QTRY_COMPARE(m_standIn->notifications().size(), 1);
    QVERIFY(f.arrive("1004 WHISPER carol 0010 \"two\"\r\n"
                     "1005 TALK dave 0010 \"zoe?\"\r\n"
                     "1004 WHISPER carol 0010 \"three\"\r\n"));
    settle();
    QTRY_COMPARE(m_standIn->notifications().last().body, u"three"_s);

    const auto &all = m_standIn->notifications();
    const uint carol = all.first().id;
    QStringList summaries;
    for (const auto &shown : all) {
        if (shown.summary.contains(u"carol"_s))
            QCOMPARE(shown.id, carol);
        else
            QVERIFY(shown.id != carol);
        summaries << shown.summary;
    }
    QCOMPARE(summaries.last(), u"3 messages from carol"_s);
    QVERIFY(summaries.contains(u"dave in Lobby"_s));
    QCOMPARE(f.bot.attentions, 1);
}

void TestWindowNotifications::clickBringsTheWindowUp_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("tab"); // the partner whose tab is shown after; "" the channel's

    QTest::newRow("a whisper's, with its sender's tab")
        << QByteArray("1004 WHISPER carol 0010 \"look\"\r\n") << u"carol"_s;
    QTest::newRow("a line naming the user, with the channel's")
        << QByteArray("1005 TALK dave 0010 \"zoe, look\"\r\n") << QString();
}

// A click on the notification brings the window up and makes it active, which closes it; a
// whisper's shows the sender's tab.
void TestWindowNotifications::clickBringsTheWindowUp()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, tab);

    Elsewhere f;
    QVERIFY(f.setUp());
    f.bot.showMinimized();
    const auto *tabs = f.bot.findChild<ConversationTabs *>(u"conversationTabs"_s);
    QVERIFY(tabs);
    QCOMPARE(tabs->currentPartner(), QString());
    QVERIFY(f.arrive(line));
    QTRY_COMPARE(m_standIn->notifications().size(), 1);
    const uint id = m_standIn->notifications()[0].id;

    m_standIn->click(id);
    QVERIFY(QTest::qWaitForWindowActive(&f.bot));
    QVERIFY(f.bot.isVisible());
    QVERIFY(!f.bot.isMinimized());
    QTRY_COMPARE(m_standIn->closeCalls(), QList<uint>{id});
    QCOMPARE(tabs->currentPartner(), tab);
}

// The user comes to the window by themselves: every notification of it is closed, and the
// next message, once the window is left again, begins anew.
void TestWindowNotifications::activatingTheWindowClosesThem()
{
    Elsewhere f;
    QVERIFY(f.setUp());
    QVERIFY(f.arrive("1004 WHISPER carol 0010 \"one\"\r\n"
                     "1005 TALK dave 0010 \"zoe?\"\r\n"));
    QTRY_COMPARE(m_standIn->notifications().size(), 2);
    const QSet<uint> shown{m_standIn->notifications()[0].id, m_standIn->notifications()[1].id};
    // Seen while the window is active, a message makes none.
    QVERIFY(showActive(f.bot));
    QVERIFY(f.arrive("1004 WHISPER carol 0010 \"two\"\r\n"));
    QTRY_COMPARE(m_standIn->closeCalls().size(), 2);
    QCOMPARE(QSet<uint>(m_standIn->closeCalls().begin(), m_standIn->closeCalls().end()), shown);

    QVERIFY(showActive(f.other));
    QVERIFY(f.arrive("1004 WHISPER carol 0010 \"three\"\r\n"));
    QTRY_COMPARE(m_standIn->notifications().size(), 3);
    QCOMPARE(m_standIn->notifications().last().summary, u"carol"_s);
    QCOMPARE(m_standIn->notifications().last().replacesId, 0u);
}

// Settings > Show the Message in Notifications off: only who wrote; Settings > Notifications
// off: none, while the taskbar alert goes on. Both are remembered.
void TestWindowNotifications::settingsTurnThemOffOrHideTheMessage()
{
    Elsewhere f;
    QVERIFY(f.setUp());
    QVERIFY(f.bot.mnuNotifications()->isChecked());
    QVERIFY(f.bot.mnuNotificationMessage()->isChecked());
    QVERIFY(f.bot.mnuSettings()->actions().contains(f.bot.mnuNotifications()));

    f.bot.mnuNotificationMessage()->trigger();
    QVERIFY(f.arrive("1004 WHISPER carol 0010 \"a secret\"\r\n"));
    QTRY_COMPARE(m_standIn->notifications().size(), 1);
    QCOMPARE(m_standIn->notifications()[0].summary, u"carol"_s);
    QCOMPARE(m_standIn->notifications()[0].body, QString());

    f.bot.mnuNotifications()->trigger();
    QVERIFY(!f.bot.mnuNotificationMessage()->isEnabled());
    QVERIFY(showActive(f.bot));
    QVERIFY(showActive(f.other));
    QVERIFY(f.arrive("1004 WHISPER dave 0010 \"hello\"\r\n"));
    settle();
    QCOMPARE(m_standIn->notifications().size(), 1);
    QCOMPARE(f.bot.attentions, 2);

    const WindowSettings remembered(f.settings.fileName());
    QVERIFY(!remembered.isOn(WindowSettings::notifications));
    QVERIFY(!remembered.isOn(WindowSettings::notificationMessage));
    TestBot again(&f.settings);
    QVERIFY(!again.mnuNotifications()->isChecked());
    QVERIFY(!again.mnuNotificationMessage()->isChecked());
    QVERIFY(!again.notifier()->isEnabled());
    QVERIFY(!again.notifier()->showsMessage());
}

// With no notification service on the bus, the taskbar alert works as ever and nothing is said.
void TestWindowNotifications::alertWithoutAService()
{
    QVERIFY(m_standIn->stop());
    Elsewhere f;
    QVERIFY(f.setUp());
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    QVERIFY(f.arrive("1004 WHISPER carol 0010 \"anyone?\"\r\n"));
    settle();
    QCOMPARE(f.bot.attentions, 1);

    // A service that comes later shows the next message, and nothing that came before it.
    QVERIFY(m_standIn->start());
    QVERIFY(f.arrive("1004 WHISPER carol 0010 \"still there?\"\r\n"));
    QTRY_COMPARE(m_standIn->notifications().size(), 1);
    settle();
    QCOMPARE(m_standIn->notifications().size(), 1);
    QCOMPARE(m_standIn->notifications()[0].summary, u"carol"_s);
    QCOMPARE(m_standIn->notifications()[0].body, u"still there?"_s);
}

// Unlike the other window tests, this one keeps the session bus it is given: a private one
// (support/privatebus.conf) that starts nothing, so no keychain or notification daemon of the
// machine's answers.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestWindowNotifications test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windownotifications.moc"
