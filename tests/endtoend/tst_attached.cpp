#include "corefixture.h"
#include "corelink.h"
#include "coresettings.h"
#include "history/historyreader.h"
#include "history/historystore.h"
#include "localgatewayfixture.h"
#include "log/chatlog.h"
#include "log/logbox.h"
#include "sessionlink.h"
#include "statusline.h"
#include "tabs/conversationtabs.h"
#include "testbot.h"
#include "userlistmodel.h"

#include <QDateTime>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTextBlock>

#include <csignal>
#include <memory>

using LocalGatewayFixture::GatewayProcess;

// Windows attached to quorrel-core, which stays on the local gateway: both run as the programs
// they are, the windows in this test. What one window types goes through the core's one queue
// and is echoed in all; the core went away, each window says so and attaches again, showing
// nothing twice; a window gone leaves the core and its connection as they were; the gateway
// gone, the core connects again and every window shows it.
class TestAttached : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void twoWindowsOneSession();
    void connectAndTheNameBox();
    void aWindowGoneLeavesTheCore();
    void theCoreKilledAndStartedAgain();
    void theGatewayGoneAndBack();
    void stopTheCore();
    void partnersTabsInEveryWindow();
    void aPartnersTabShowsTheCoresHistory();
    void aWindowStartedAgainSeesWhatCameSince();
    void theCoreWithoutAKeychainAsksTheFirstWindow();
    void aWhisperIsNotifiedOnceOnThisMachine();
    void theProgram_data();
    void theProgram();

private:
    // A window attached to the core, its own settings in the test's home.
    std::unique_ptr<TestBot> attachWindow();
    bool waitForLog(TestBot &window, const QString &text);

    std::unique_ptr<CoreFixture::Home> m_home;
    std::unique_ptr<AccountSettings> m_settings;
    std::unique_ptr<GatewayProcess> m_gateway;
    std::unique_ptr<CoreFixture::CoreProcess> m_core;
    std::unique_ptr<LocalGatewayFixture::Client> m_bob;
};

namespace {

constexpr int waitMs = CoreFixture::waitMs;

} // namespace

void TestAttached::init()
{
    m_home = std::make_unique<CoreFixture::Home>();
    m_home->useHere();
    m_gateway = std::make_unique<GatewayProcess>();
    m_gateway->start({u"--no-flood-limit"_s});
    QVERIFY(m_gateway->port != 0);
    // The default profile's settings, as the core and the windows both read them.
    const QString file = m_home->settingsPath();
    QDir().mkpath(QFileInfo(file).path());
    m_home->setSetting(u"Account/Host"_s, u"127.0.0.1"_s);
    m_home->setSetting(u"Account/Port"_s, m_gateway->port);
    m_home->setSetting(u"Account/AccountName"_s, u"zoe"_s);
    m_home->setSetting(u"Reconnect/FirstMsec"_s, 100);
    m_home->setSetting(u"Reconnect/MaxMsec"_s, 200);
    m_home->setSetting(u"Core/ReattachFirstMsec"_s, 100);
    m_home->setSetting(u"Core/ReattachMaxMsec"_s, 200);
    m_core = std::make_unique<CoreFixture::CoreProcess>(*m_home);
    m_core->start({u"--connect"_s});
    QVERIFY2(m_core->isRunning(), qPrintable(m_core->log));
    QVERIFY2(m_core->waitForLog(u"connected as zoe in Lobby"_s), qPrintable(m_core->log));
    m_bob = LocalGatewayFixture::Client::logIn(m_gateway->port, "bob");
    QVERIFY(m_bob);
    m_settings = std::make_unique<AccountSettings>(file);
}

void TestAttached::cleanup()
{
    m_bob.reset();
    m_core.reset();
    m_gateway.reset();
    m_settings.reset();
    m_home.reset();
}

std::unique_ptr<TestBot> TestAttached::attachWindow()
{
    const CoreSettings settings(m_settings->fileName());
    auto link = std::make_unique<CoreLink>(CoreLink::Target{m_home->socketPath(), {}},
                                           Hello::own(Hello::Role::Window, {}),
                                           settings.helloMsec(), settings.reattachTiming());
    return std::make_unique<TestBot>(m_settings.get(), std::move(link));
}

bool TestAttached::waitForLog(TestBot &window, const QString &text)
{
    return QTest::qWaitFor([&] { return window.logText().contains(text); }, waitMs);
}

// Both windows show the session as it stands and what the core kept; a line typed in one goes
// once and is echoed in both.
void TestAttached::twoWindowsOneSession()
{
    auto one = attachWindow();
    auto two = attachWindow();
    for (TestBot *window : {one.get(), two.get()}) {
        QVERIFY2(waitForLog(*window, u"Joined Channel: Lobby"_s), qPrintable(window->logText()));
        QTRY_COMPARE_WITH_TIMEOUT(window->statusLine()->connection(),
                                  u"Connected as zoe in Lobby"_s, waitMs);
        QVERIFY2(window->statusLine()->attachment().startsWith(u"Attached to the core"_s),
                 qPrintable(window->statusLine()->attachment()));
        // Who is here, as the core's session has it.
        const auto *users = window->findChild<UserListModel *>(u"windowUsers"_s);
        QVERIFY(users);
        QTRY_VERIFY_WITH_TIMEOUT(users->rowOf(u"bob"_s) >= 0 && users->rowOf(u"zoe"_s) >= 0,
                                 waitMs);
        QCOMPARE(window->mnuConnect()->text(), u"&Disconnect"_s);
    }
    QCOMPARE(one->logText(), two->logText());

    one->txtSend()->setText(u"hello from one"_s);
    one->cmdSend_Click();
    QVERIFY(m_bob->waitForLine(u"1005 TALK zoe 0010 \"hello from one\""_s));
    for (TestBot *window : {one.get(), two.get()})
        QVERIFY2(waitForLog(*window, u"<zoe> hello from one\r\n"_s), qPrintable(window->logText()));
    QTRY_COMPARE_WITH_TIMEOUT(one->txtSend()->text(), QString(), waitMs);

    m_bob->send("hi zoe\r\n");
    for (TestBot *window : {one.get(), two.get()})
        QVERIFY2(waitForLog(*window, u"<bob> hi zoe\r\n"_s), qPrintable(window->logText()));
    QTRY_COMPARE_WITH_TIMEOUT(one->logText(), two->logText(), waitMs);
    QCOMPARE(one->logText().count(u"<zoe> hello from one"_s), 1);
    // Sent once, through the core's one queue.
    QCOMPARE(m_bob->drain().count(u"1005 TALK zoe 0010 \"hello from one\""_s), 1);
}

// The core connected by itself: no window shows a box. The window whose Connect makes the
// next connection shows it, and it alone.
void TestAttached::connectAndTheNameBox()
{
    auto one = attachWindow();
    auto two = attachWindow();
    QVERIFY(waitForLog(*one, u"Joined Channel: Lobby"_s));
    QVERIFY(waitForLog(*two, u"Joined Channel: Lobby"_s));
    QCOMPARE(one->nameBoxes, QStringList());

    one->mnuConnect_Click();
    for (TestBot *window : {one.get(), two.get()})
        QTRY_COMPARE_WITH_TIMEOUT(window->mnuConnect()->text(), u"&Connect"_s, waitMs);
    QVERIFY(m_core->waitForLog(u"not connected"_s));

    const qsizetype before = two->logText().size();
    two->mnuConnect_Click();
    QTRY_COMPARE_WITH_TIMEOUT(two->nameBoxes, QStringList{u"zoe"_s}, waitMs);
    QVERIFY(waitForLog(*one, u"Joined Channel: Lobby"_s));
    QTRY_VERIFY_WITH_TIMEOUT(one->logText().size() > before, waitMs);
    QCOMPARE(one->nameBoxes, QStringList());
}

// Exit in one window, and another killed as a process: the core stays connected, the other
// window goes on.
void TestAttached::aWindowGoneLeavesTheCore()
{
    auto one = attachWindow();
    QVERIFY(waitForLog(*one, u"Joined Channel: Lobby"_s));
    QProcess killed;
    QProcessEnvironment env = m_home->environment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    killed.setProcessEnvironment(env);
    killed.start(QStringLiteral(QUORREL_PATH), {});
    QVERIFY(killed.waitForStarted(waitMs));
    QVERIFY2(m_core->waitForLog(u"a window (process %1) attached"_s.arg(killed.processId())),
             qPrintable(m_core->log));
    ::kill(pid_t(killed.processId()), SIGKILL);
    QVERIFY(killed.waitForFinished(waitMs));

    auto two = attachWindow();
    QVERIFY(waitForLog(*two, u"Joined Channel: Lobby"_s));
    two->mnuExit_Click();
    QCOMPARE(two->ends, 1);
    // A word after it, which the core shows in every window once it has handled what the
    // window sent before.
    two->ShowTxt(u"after the exit\r\n"_s);
    QVERIFY(waitForLog(*one, u"after the exit\r\n"_s));
    two.reset();

    m_bob->send("still here?\r\n");
    QVERIFY2(waitForLog(*one, u"<bob> still here?\r\n"_s), qPrintable(one->logText()));
    QVERIFY(m_core->isRunning());
    // The gateway never saw zoe leave.
    QVERIFY(!m_bob->drain().contains(u"1003 LEAVE zoe 0010"_s));
    QVERIFY(!m_core->log.contains(u"not connected"_s));
}

// Killed while lines arrive and started again, the core is attached to again by itself: the
// window says the core went away, and shows nothing twice and nothing out of order.
void TestAttached::theCoreKilledAndStartedAgain()
{
    auto one = attachWindow();
    QVERIFY(waitForLog(*one, u"Joined Channel: Lobby"_s));
    for (int i = 0; i < 25; ++i)
        m_bob->send("line " + QByteArray::number(i) + "\r\n");
    QVERIFY(waitForLog(*one, u"<bob> line 24\r\n"_s));
    // Once the core's history has the first lines, it is killed while the rest arrive.
    HistoryReader history(HistoryStore::pathFor(m_home->data() + u"/Quorrel/Quorrel"_s));
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QList<HistoryEntry> kept =
                history.open() ? history.last(1) : QList<HistoryEntry>();
            return !kept.isEmpty() && kept.constFirst().text == u"<bob> line 24"_s;
        },
        waitMs));
    for (int i = 25; i < 50; ++i)
        m_bob->send("line " + QByteArray::number(i) + "\r\n");
    m_core->kill();
    QVERIFY2(waitForLog(*one, u"The core went away"_s), qPrintable(one->logText()));
    QVERIFY(one->statusLine()->attachment().startsWith(u"The core went away"_s));

    // Connected when it was killed, the core connects again when it starts.
    m_core->start();
    QVERIFY2(m_core->isRunning(), qPrintable(m_core->log));
    QVERIFY(m_core->waitForLog(u"connected as zoe"_s));
    QTRY_VERIFY_WITH_TIMEOUT(one->statusLine()->attachment().startsWith(u"Attached to the core"_s),
                             waitMs);
    m_bob->send("after the restart\r\n");
    QVERIFY2(waitForLog(*one, u"<bob> after the restart\r\n"_s), qPrintable(one->logText()));

    // Each line shown once, in the order it came.
    const QString log = one->logText();
    qsizetype at = -1;
    for (int i = 0; i < 50; ++i) {
        const QString line = u"<bob> line %1\r\n"_s.arg(i);
        QVERIFY2(log.count(line) <= 1, qPrintable(line));
        const qsizetype next = log.indexOf(line);
        if (next >= 0) {
            QVERIFY2(next > at, qPrintable(line));
            at = next;
        }
    }
    QVERIFY(log.indexOf(u"<bob> after the restart"_s) > at);

    // A window new to the core is shown what the core's history kept of before the kill: each
    // line once, in order, and nothing the first window was not shown.
    auto two = attachWindow();
    QVERIFY2(waitForLog(*two, u"<bob> after the restart\r\n"_s), qPrintable(two->logText()));
    const QString kept = two->logText();
    at = -1;
    int keptLines = 0;
    for (int i = 0; i < 50; ++i) {
        const QString line = u"<bob> line %1\r\n"_s.arg(i);
        QVERIFY2(kept.count(line) <= 1, qPrintable(line));
        const qsizetype next = kept.indexOf(line);
        if (next < 0)
            continue;
        QVERIFY2(next > at && log.contains(line), qPrintable(line));
        at = next;
        ++keptLines;
    }
    QVERIFY2(keptLines >= 25, qPrintable(kept));
}

// The gateway gone while windows are attached: the core reconnects and rejoins, and every
// window's status line says so as it goes.
void TestAttached::theGatewayGoneAndBack()
{
    auto one = attachWindow();
    auto two = attachWindow();
    QVERIFY(waitForLog(*one, u"Joined Channel: Lobby"_s));
    QVERIFY(waitForLog(*two, u"Joined Channel: Lobby"_s));
    m_bob->send("/join Den\r\n");
    one->txtSend()->setText(u"/join Den"_s);
    one->cmdSend_Click();
    for (TestBot *window : {one.get(), two.get()})
        QTRY_COMPARE_WITH_TIMEOUT(window->statusLine()->connection(), u"Connected as zoe in Den"_s,
                                  waitMs);
    const quint16 port = m_gateway->port;
    m_bob.reset();
    m_gateway->stop();
    for (TestBot *window : {one.get(), two.get()})
        QTRY_VERIFY_WITH_TIMEOUT(window->statusLine()->connection().contains(u"reconnecting"_s),
                                 waitMs);
    m_gateway->start({u"--no-flood-limit"_s, u"--port"_s, QString::number(port)});
    QCOMPARE(m_gateway->port, port);
    for (TestBot *window : {one.get(), two.get()}) {
        QTRY_COMPARE_WITH_TIMEOUT(window->statusLine()->connection(), u"Connected as zoe in Den"_s,
                                  waitMs);
        QVERIFY(window->logText().contains(u"Rejoining Den"_s));
    }
}

// File > Stop the Core asks first; told no, nothing happens; told yes, the core ends, and the
// window says it went away.
void TestAttached::stopTheCore()
{
    auto one = attachWindow();
    QVERIFY(waitForLog(*one, u"Joined Channel: Lobby"_s));
    one->stopCoreAnswer = false;
    one->findChild<QAction *>(u"mnuStopCore"_s)->trigger();
    QCOMPARE(one->stopCoreAsked, 1);
    one->stopCoreAnswer = true;
    one->findChild<QAction *>(u"mnuStopCore"_s)->trigger();
    QCOMPARE(one->stopCoreAsked, 2);
    QVERIFY2(m_core->waitForEnd(), qPrintable(m_core->log));
    QCOMPARE(m_core->process.exitCode(), 0);
    QVERIFY(m_core->log.contains(u"stopping, as a window asked"_s));
    QVERIFY(waitForLog(*one, u"The core went away"_s));
}

// The conversations are the core's: a partner's tab opened by a whisper, or in one window,
// opens in every window, and closed in one closes in all; what one window reads is read in all,
// and the read marker moves in each.
void TestAttached::partnersTabsInEveryWindow()
{
    auto one = attachWindow();
    auto two = attachWindow();
    for (TestBot *window : {one.get(), two.get()})
        QVERIFY(waitForLog(*window, u"Joined Channel: Lobby"_s));
    const auto tabsOf = [](const TestBot &window) -> ConversationTabs & {
        return *window.findChild<ConversationTabs *>(u"conversationTabs"_s);
    };
    const auto partnerText = [&](const TestBot &window, const QString &partner) {
        const ChatLog *log = tabsOf(window).logOf(partner);
        return log ? log->text() : u"no tab"_s;
    };

    m_bob->send("/w zoe psst\r\n");
    for (TestBot *window : {one.get(), two.get()})
        QTRY_COMPARE_WITH_TIMEOUT(partnerText(*window, u"bob"_s), u"<From: bob> psst\r\n"_s,
                                  waitMs);
    tabsOf(*one).showPartner(u"carol"_s);
    QTRY_COMPARE_WITH_TIMEOUT(tabsOf(*one).currentPartner(), u"carol"_s, waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(tabsOf(*two).count(), 3, waitMs);
    QCOMPARE(tabsOf(*two).partnerAt(2), u"carol"_s);
    // The other window stays on the tab it showed.
    QCOMPARE(tabsOf(*two).currentPartner(), QString());
    one->mnuCloseTab()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(tabsOf(*two).count(), 2, waitMs);
    QCOMPARE(tabsOf(*one).count(), 2);

    // One window reads bob's tab while he whispers; once it is left, both have read it.
    tabsOf(*one).setCurrent(1);
    QVERIFY(showActive(*one));
    m_bob->send("/w zoe more\r\n");
    for (TestBot *window : {one.get(), two.get()})
        QTRY_VERIFY_WITH_TIMEOUT(partnerText(*window, u"bob"_s).endsWith(u"<From: bob> more\r\n"_s),
                                 waitMs);
    QWidget elsewhere;
    QVERIFY(showActive(elsewhere));
    const auto marked = [&](const TestBot &window) {
        const QTextCursor marker = tabsOf(window).logOf(u"bob"_s)->box()->readMarker();
        return marker.isNull() ? u"none"_s : marker.block().text();
    };
    for (TestBot *window : {one.get(), two.get()}) {
        QTRY_COMPARE_WITH_TIMEOUT(marked(*window), u"<From: bob> more"_s, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(window->findChild<QTabBar *>(u"tabConversations"_s)->tabText(1),
                                  u"bob"_s, waitMs);
    }
}

// A window of a core on this machine shows in a partner's tab the whispers with them that the
// core's history kept from before what the core showed it, under the history's divider.
void TestAttached::aPartnersTabShowsTheCoresHistory()
{
    const QString path = HistoryStore::pathFor(m_home->data() + u"/Quorrel/Quorrel"_s);
    auto first = attachWindow();
    QVERIFY(waitForLog(*first, u"Joined Channel: Lobby"_s));
    m_bob->send("/w zoe an old whisper\r\n");
    QVERIFY(waitForLog(*first, u"<From: bob> an old whisper\r\n"_s));
    first->mnuExit_Click();
    first.reset();
    // More than a new window is shown of what the core kept, the whisper before them.
    for (int i = 0; i < 250; ++i)
        m_bob->send("line " + QByteArray::number(i) + "\r\n");
    HistoryReader history(path);
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QList<HistoryEntry> kept =
                history.open() ? history.last(1) : QList<HistoryEntry>();
            return !kept.isEmpty() && kept.constFirst().text == u"<bob> line 249"_s;
        },
        waitMs));
    const QList<HistoryEntry> whisper = history.withPartner(u"bob"_s, history.last(1)[0].id, 1);
    QCOMPARE(whisper.size(), 1);

    auto second = attachWindow();
    second->openHistory(path);
    QVERIFY2(waitForLog(*second, u"<bob> line 249\r\n"_s), qPrintable(second->logText()));
    QVERIFY(!second->logText().contains(u"an old whisper"_s));
    const auto *tabs = second->findChild<ConversationTabs *>(u"conversationTabs"_s);
    const QString divider =
        u"History until "_s +
        QDateTime::fromMSecsSinceEpoch(whisper[0].at).toString(u"yyyy-MM-dd HH:mm"_s);
    QTRY_COMPARE_WITH_TIMEOUT(tabs->logOf(u"bob"_s) ? tabs->logOf(u"bob"_s)->text() : QString(),
                              u"<From: bob> an old whisper\r\n"_s + divider + u"\r\n"_s, waitMs);
}

// A window closed, and started again later, is shown what came meanwhile, from the line after
// the last it showed: nothing before it, nothing missed.
void TestAttached::aWindowStartedAgainSeesWhatCameSince()
{
    auto first = attachWindow();
    m_bob->send("before the close\r\n");
    QVERIFY(waitForLog(*first, u"<bob> before the close\r\n"_s));
    first->mnuExit_Click();
    first.reset();
    for (int i = 0; i < 3; ++i)
        m_bob->send("meanwhile " + QByteArray::number(i) + "\r\n");
    // The core has them once a window attached now shows the last.
    auto probe = attachWindow();
    QVERIFY(waitForLog(*probe, u"<bob> meanwhile 2\r\n"_s));
    probe.reset();

    auto again = attachWindow();
    QVERIFY(waitForLog(*again, u"<bob> meanwhile 2\r\n"_s));
    QCOMPARE(again->logText(),
             u"<bob> meanwhile 0\r\n<bob> meanwhile 1\r\n<bob> meanwhile 2\r\n"_s);
}

// No keychain runs here, as for a lingering service: the core asks the first window that
// attaches for the password, and holds the answer; the windows after it are not asked.
void TestAttached::theCoreWithoutAKeychainAsksTheFirstWindow()
{
    QVERIFY2(m_core->waitForLog(u"no keychain answers"_s), qPrintable(m_core->log));
    auto one = attachWindow();
    one->corePasswordAnswer = u"secret"_s;
    QVERIFY2(m_core->waitForLog(u"a window gave the account's password"_s),
             qPrintable(m_core->log));
    QCOMPARE(one->corePasswordAsked, 1);
    QVERIFY(!m_core->log.contains(u"secret"_s));

    auto two = attachWindow();
    QVERIFY(waitForLog(*two, u"Joined Channel: Lobby"_s));
    two->ShowTxt(u"after the attach\r\n"_s);
    QVERIFY(waitForLog(*two, u"after the attach\r\n"_s));
    QCOMPARE(two->corePasswordAsked, 0);
    QCOMPARE(one->corePasswordAsked, 1);
}

// Two windows on this machine: the core has the first notify of a whisper, and neither while
// one of them has the focus.
void TestAttached::aWhisperIsNotifiedOnceOnThisMachine()
{
    auto one = attachWindow();
    auto two = attachWindow();
    for (TestBot *window : {one.get(), two.get()})
        QVERIFY(waitForLog(*window, u"Joined Channel: Lobby"_s));
    QSignalSpy oneTold(one->findChild<SessionLink *>(), &SessionLink::notifyAsked);
    QSignalSpy twoTold(two->findChild<SessionLink *>(), &SessionLink::notifyAsked);
    const auto whisperAndAfter = [&](const QByteArray &text) {
        m_bob->send("/w zoe " + text + "\r\n");
        // What the core sends after the whisper's notification comes after it.
        m_bob->send("after " + text + "\r\n");
        for (TestBot *window : {one.get(), two.get()})
            QVERIFY(waitForLog(*window, u"<bob> after "_s + QString::fromLatin1(text)));
    };
    whisperAndAfter("psst");
    QCOMPARE(oneTold.size() + twoTold.size(), 1);
    QCOMPARE(oneTold.size(), 1);
    QCOMPARE(oneTold.first().at(1).toString(), u"bob"_s);

    two->show();
    two->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(two.get()));
    // Heard by the core once what the window sends after it is shown.
    two->ShowTxt(u"focused\r\n"_s);
    QVERIFY(waitForLog(*one, u"focused\r\n"_s));
    whisperAndAfter("again");
    QCOMPARE(oneTold.size() + twoTold.size(), 1);
}

void TestAttached::theProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode"); // -1: it runs, attached
    QTest::addColumn<QString>("said");

    QTest::newRow("started where a core runs, it attaches") << QStringList() << -1 << QString();
    QTest::newRow("through ssh, to the core on the other end")
        << QStringList{u"--core"_s, u"ssh://zoe@far.example/default"_s} << -1 << QString();
    QTest::newRow("--no-core where a core runs")
        << QStringList{u"--no-core"_s} << 1
        << u"A Quorrel core runs with the profile default and keeps its session; start Quorrel "
           "without --no-core to attach to it\n"_s;
    QTest::newRow("--host where a core runs")
        << QStringList{u"--host"_s, u"elsewhere"_s} << 2
        << u"quorrel: --host, --port and --account hold for a window that runs its own session; "
           "the core's session keeps the profile's account (File > Account), or start with "
           "--no-core\n"_s;
}

// The program itself, started on a profile whose core runs.
void TestAttached::theProgram()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    // ssh as a stand-in that runs the command it is given here.
    const QString bin = m_home->dir.filePath(u"bin"_s);
    QDir().mkpath(bin);
    QFile ssh(bin + u"/ssh"_s);
    QVERIFY(ssh.open(QIODevice::WriteOnly));
    ssh.write(
        QByteArray("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\nwhile [ "
                   "\"$1\" != \"--\" ]; do shift; done\nshift 2\nPATH=\"") +
        QFile::encodeName(QFileInfo(QStringLiteral(QUORREL_CORE_PATH)).path()) +
        ":$PATH\" exec \"$@\"\n");
    ssh.close();
    ssh.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess window;
    QProcessEnvironment env = m_home->environment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"PATH"_s, bin + u':' + env.value(u"PATH"_s));
    window.setProcessEnvironment(env);
    window.start(QStringLiteral(QUORREL_PATH), arguments);
    QVERIFY(window.waitForStarted(waitMs));
    if (exitCode < 0) {
        // Attached: the window itself, or through ssh the bridge that ssh started.
        QVERIFY2(m_core->waitForLog(u"attached (quorrel "_s), qPrintable(m_core->log));
        const bool direct =
            m_core->log.contains(u"a window (process %1) attached"_s.arg(window.processId()));
        QFile recorded(bin + u"/arguments"_s);
        if (arguments.isEmpty()) {
            QVERIFY(direct);
            QVERIFY(!recorded.exists());
        } else {
            QVERIFY(!direct);
            QVERIFY(recorded.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(recorded.readAll()).split(u'\n', Qt::SkipEmptyParts),
                     (QStringList{u"-T"_s, u"-l"_s, u"zoe"_s, u"--"_s, u"far.example"_s,
                                  u"quorrel-core"_s, u"--attach"_s, u"default"_s}));
        }
        QVERIFY(window.state() == QProcess::Running);
        window.kill();
        window.waitForFinished(waitMs);
        QVERIFY(m_core->isRunning());
        return;
    }
    QVERIFY(window.waitForFinished(waitMs));
    QCOMPARE(window.exitCode(), exitCode);
    QCOMPARE(QString::fromLocal8Bit(window.readAllStandardError()), said);
}

QUORREL_WINDOW_TEST_MAIN(TestAttached)
#include "tst_attached.moc"
