#include "accountdialog.h"
#include "connectionstatus.h"
#include "probes.h"
#include "reconnectpolicy.h"
#include "statusline.h"
#include "testbot.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

// A connection lost while the user wants to be connected is made again by itself, against the
// real window and a gateway on the loopback interface, with waits the test makes short (or
// long, where it must see a wait that has not yet ended).
class TestReconnect : public QObject
{
    Q_OBJECT

private slots:
    void dropBringsANewConnectionAndOneLogin_data();
    void dropBringsANewConnectionAndOneLogin();
    void waitsGrowAndStopAtTheCap_data();
    void waitsGrowAndStopAtTheCap();
    void disconnectDuringAWaitStopsItForGood();
    void turningReconnectOffEndsAWait();
    void statusThroughASession();
    void reconnectCountdown_data();
    void reconnectCountdown();
    void countdownWhileTheWindowIsSeen();
    void thousandDropsLeaveNothingBehind();
    void nameAfterAReconnect_data();
    void nameAfterAReconnect();
    void noNameAfterTheLogin();
};

constexpr int anHour = 3'600'000;

static QString status(const TestBot &bot)
{
    return bot.statusLine()->connection();
}

// Logged in; then the gateway closes, and a reconnect waits an hour.
struct LostBot : ConnectedBot
{
    bool loseTheConnection()
    {
        settings.reconnectSettings().setTiming({anHour, anHour, 0.0, 60'000});
        if (!connectAndLogIn())
            return false;
        server.closeClient(client);
        return QTest::qWaitFor([&] { return bot.client().reconnectPolicy().waiting(); });
    }
};

void TestReconnect::dropBringsANewConnectionAndOneLogin_data()
{
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("reconnect");

    QTest::newRow("closed by the gateway") << false << true;
    QTest::newRow("reset by the gateway") << true << true;
    QTest::newRow("closed, reconnecting turned off") << false << false;
}

void TestReconnect::dropBringsANewConnectionAndOneLogin()
{
    QFETCH(bool, reset);
    QFETCH(bool, reconnect);

    ConnectedBot f;
    f.settings.reconnectSettings().setTiming({1, 1, 0.0, 60'000});
    f.settings.reconnectSettings().setOn(reconnect);
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    QSignalSpy connects(&f.bot.socket(), &Winsock::Connected);

    if (reset)
        f.server.reset(f.client);
    else
        f.server.closeClient(f.client);
    QTRY_COMPARE(f.bot.logText(), u"Assigned Name: bob\r\nServer closed connection\r\n"_s);
    QCOMPARE(f.bot.mnuConnect()->text(), u"&Disconnect"_s);

    if (!reconnect) {
        // As before: closed, the caption still offering Disconnect, nothing waiting.
        QCOMPARE(f.bot.socket().State(), Winsock::sckClosed);
        QVERIFY(!f.bot.client().reconnectPolicy().waiting());
        QCOMPARE(status(f.bot), u"Not connected"_s);
        return;
    }
    const int next = f.server.waitForClient();
    QCOMPARE(next, f.client + 1);
    QVERIFY(f.server.waitForReceived(next, loginBytes()));
    // The new connection works with the name of the earlier one until a new name comes; a
    // line sent now shows that exactly one login went out on it.
    QTRY_COMPARE(f.bot.socket().State(), Winsock::sckConnected);
    f.bot.txtSend()->setText(u"back again"_s);
    f.bot.cmdSend_Click();
    QVERIFY(f.server.waitForReceived(next, "back again\r\n"));
    QCOMPARE(f.server.received(next), loginBytes() + "back again\r\n");
    QCOMPARE(connects.size(), 1);
    QCOMPARE(f.server.connections(), 2);
    QCOMPARE(f.bot.logText(),
             u"Assigned Name: bob\r\nServer closed connection\r\n<bob> back again\r\n"_s);
    QCOMPARE(f.bot.mnuConnect()->text(), u"&Disconnect"_s);
}

void TestReconnect::waitsGrowAndStopAtTheCap_data()
{
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QString>("entry");

    QTest::newRow("accepts and drops at once") << false << u"Server closed connection"_s;
    QTest::newRow("refuses") << true << u"Connection refused"_s;
}

// A gateway that never keeps a connection gets waits that double and then stay at the cap,
// each a little shorter at random, and one log entry per attempt.
void TestReconnect::waitsGrowAndStopAtTheCap()
{
    QFETCH(bool, refuse);
    QFETCH(QString, entry);

    BotFixture f;
    LoopbackServer server;
    pointAt(f.settings, server);
    if (refuse)
        server.stopListening();
    else
        server.onAccept = [&](int client) { server.closeClient(client); };
    f.settings.reconnectSettings().setTiming({4, 32, 0.2, 60'000});
    QSignalSpy waits(&f.bot.client().reconnectPolicy(), &ReconnectPolicy::waitStarted);

    f.bot.mnuConnect_Click();
    const QList<int> nominal{4, 8, 16, 32, 32, 32, 32, 32};
    QTRY_VERIFY_WITH_TIMEOUT(waits.size() >= nominal.size(), 20000);
    f.bot.mnuConnect_Click();
    QVERIFY(!f.bot.client().reconnectPolicy().waiting());

    for (qsizetype i = 0; i < nominal.size(); ++i) {
        QCOMPARE(waits.at(i).at(0).toInt(), int(i + 1));
        const int delay = waits.at(i).at(1).toInt();
        QVERIFY2(delay <= nominal[i] && delay >= nominal[i] * 0.8 - 1,
                 qPrintable(u"attempt %1 waited %2 ms"_s.arg(i + 1).arg(delay)));
    }
    // The first connection and one attempt per wait that ended.
    const QStringList entries = f.bot.logText().split(u"\r\n"_s, Qt::SkipEmptyParts);
    QCOMPARE(entries.size(), waits.size());
    QCOMPARE(entries.count(entry), entries.size());
    // An attempt under way when Disconnect came was accepted, and ended without an entry.
    if (!refuse)
        QVERIFY(server.connections() - entries.size() <= 1);
}

// Disconnect during a wait ends it: nothing that would make it due, such as the network
// coming back, connects again, and the next loss after a new Connect waits as the first did.
void TestReconnect::disconnectDuringAWaitStopsItForGood()
{
    LostBot f;
    QVERIFY(f.loseTheConnection());

    f.bot.mnuConnect_Click();
    QCOMPARE(f.bot.mnuConnect()->text(), u"&Connect"_s);
    QVERIFY(!f.bot.client().reconnectPolicy().waiting());
    QCOMPARE(status(f.bot), u"Not connected"_s);
    f.bot.client().reconnectPolicy().retryNow();
    QCOMPARE(f.bot.socket().State(), Winsock::sckClosed);
    QCOMPARE(f.server.connections(), 1);

    QSignalSpy waits(&f.bot.client().reconnectPolicy(), &ReconnectPolicy::waitStarted);
    f.bot.mnuConnect_Click();
    const int next = f.server.waitForClient();
    QVERIFY(f.server.waitForReceived(next, loginBytes()));
    f.server.closeClient(next);
    QVERIFY(waits.wait());
    QCOMPARE(waits.at(0).at(0).toInt(), 1);
    QCOMPARE(f.bot.logText(), u"Server closed connection\r\nServer closed connection\r\n"_s);
}

// Reconnecting turned off in the account dialog while a wait runs ends the wait.
void TestReconnect::turningReconnectOffEndsAWait()
{
    LostBot f;
    QVERIFY(f.loseTheConnection());

    bool unchecked = false;
    QTimer::singleShot(0, &f.bot, [&] {
        if (auto *dialog = qobject_cast<AccountDialog *>(QApplication::activeModalWidget())) {
            unchecked = dialog->chkReconnect->isChecked();
            dialog->chkReconnect->setChecked(false);
            dialog->accept();
        }
    });
    f.bot.mnuAccount()->trigger();
    QVERIFY(unchecked);
    QVERIFY(!f.settings.reconnectSettings().isOn());
    QVERIFY(!f.bot.client().reconnectPolicy().waiting());
    QCOMPARE(status(f.bot), u"Not connected"_s);
    QCOMPARE(f.bot.mnuConnect()->text(), u"&Disconnect"_s);
}

// What the status line says from Connect to Disconnect, through a loss and the new connection
// that the network's return brings at once.
void TestReconnect::statusThroughASession()
{
    ConnectedBot f;
    f.settings.reconnectSettings().setTiming({anHour, anHour, 0.0, 60'000});
    pointAt(f.settings, f.server);
    const QString address = u"127.0.0.1:"_s + f.server.portText();
    QCOMPARE(status(f.bot), u"Not connected"_s);

    f.bot.mnuConnect_Click();
    QCOMPARE(status(f.bot), u"Connecting to "_s + address);
    const int first = f.server.waitForClient();
    QVERIFY(f.server.waitForReceived(first, loginBytes()));
    QTRY_COMPARE(status(f.bot), u"Connected, waiting for the name"_s);
    f.server.write(first, "2010 NAME bob\r\n");
    QTRY_COMPARE(status(f.bot), u"Connected as bob"_s);
    f.server.write(first, "1007 CHANNEL \"Chat <b>room</b>\"\r\n");
    QTRY_COMPARE(status(f.bot), u"Connected as bob in Chat <b>room</b>"_s);
    QCOMPARE(f.bot.statusLine()->textFormat(), Qt::PlainText);

    f.server.closeClient(first);
    QTRY_COMPARE(status(f.bot), u"Lost, reconnecting in 3600 s (attempt 1)"_s);
    f.bot.client().reconnectPolicy().retryNow();
    QCOMPARE(status(f.bot), u"Connecting to "_s + address);
    const int second = f.server.waitForClient();
    QVERIFY(f.server.waitForReceived(second, loginBytes()));
    // A new connection waits for its own name, though the earlier one is still at hand.
    QTRY_COMPARE(status(f.bot), u"Connected, waiting for the name"_s);
    QCOMPARE(f.bot.strName(), u"bob"_s);
    f.server.write(second, "1007 CHANNEL \"Chat\"\r\n2010 NAME bob#2\r\n");
    QTRY_COMPARE(status(f.bot), u"Connected as bob#2 in Chat"_s);

    f.bot.mnuConnect_Click();
    QCOMPARE(status(f.bot), u"Not connected"_s);

    // A refused Connect waits as a lost connection does, from the first attempt; the status
    // line names the address that refused, the log's entry stays as the socket words it.
    f.server.stopListening();
    f.bot.mnuConnect_Click();
    QTRY_COMPARE(status(f.bot),
                 u"Connection refused by "_s + address + u", reconnecting in 3600 s (attempt 1)"_s);
    QVERIFY(f.bot.logText().endsWith(u"\r\nConnection refused\r\n"_s));
    // Disconnect ends it; without reconnecting, the refusal stays said until the next Connect.
    f.bot.mnuConnect_Click();
    QCOMPARE(status(f.bot), u"Not connected"_s);
    f.settings.reconnectSettings().setOn(false);
    f.bot.mnuConnect_Click();
    QTRY_COMPARE(status(f.bot), u"Connection refused by "_s + address);
    f.bot.mnuConnect_Click();
    QCOMPARE(status(f.bot), u"Not connected"_s);
}

void TestReconnect::reconnectCountdown_data()
{
    QTest::addColumn<qint64>("remaining");
    QTest::addColumn<int>("attempt");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("untilChange");

    const QString lost = u"Lost, reconnecting in %1 s (attempt %2)"_s;
    QTest::newRow("whole seconds") << qint64(10'000) << 1 << lost.arg(10).arg(1) << qint64(1000);
    QTest::newRow("just under") << qint64(9'999) << 1 << lost.arg(10).arg(1) << qint64(999);
    QTest::newRow("half a second in") << qint64(9'500) << 2 << lost.arg(10).arg(2) << qint64(500);
    QTest::newRow("just over") << qint64(1'001) << 3 << lost.arg(2).arg(3) << qint64(1);
    QTest::newRow("the last second") << qint64(1'000) << 4 << lost.arg(1).arg(4) << qint64(1000);
    QTest::newRow("due now") << qint64(0) << 5 << lost.arg(1).arg(5) << qint64(0);
    QTest::newRow("at the cap") << qint64(300'000) << 12 << lost.arg(300).arg(12) << qint64(1000);
}

// The seconds shown are rounded up, so the text never promises an attempt sooner than it
// comes, and it reads otherwise exactly when the number shown would change.
void TestReconnect::reconnectCountdown()
{
    QFETCH(qint64, remaining);
    QFETCH(int, attempt);
    QFETCH(QString, shown);
    QFETCH(qint64, untilChange);

    QCOMPARE(ConnectionStatus::waitText(remaining, attempt), shown);
    QCOMPARE(ConnectionStatus::msecUntilChange(remaining), untilChange);
}

// While a reconnect waits, the seconds shown count down as long as the window is seen, and
// nothing is counted while it is hidden or minimised.
void TestReconnect::countdownWhileTheWindowIsSeen()
{
    LostBot f;
    QVERIFY(f.loseTheConnection());
    auto *status = f.bot.statusLine()->findChild<ConnectionStatus *>();
    QVERIFY(status);
    QVERIFY(!status->countingDown());
    f.bot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.bot));
    QTRY_VERIFY(status->countingDown());
    f.bot.showMinimized();
    QTRY_VERIFY(!status->countingDown());
    f.bot.showNormal();
    QTRY_VERIFY(status->countingDown());

    // A wait of 1.5 s, seen to its end: the countdown runs, however late its turns come on a
    // busy machine, and then the reconnect comes.
    f.bot.mnuConnect_Click();
    f.settings.reconnectSettings().setTiming({1'500, 1'500, 0.0, 60'000});
    f.bot.mnuConnect_Click();
    const int next = f.server.waitForClient();
    QVERIFY(f.server.waitForReceived(next, loginBytes()));
    auto *countdown = status->findChild<QTimer *>(u"countdown"_s);
    QVERIFY(countdown);
    // What the line shows as the wait begins, and each time the countdown has moved it on.
    QString atTheStart;
    QStringList atEachTurn;
    connect(&f.bot.client(), &GatewayClient::stateChanged, this, [&](GatewayClient::State state) {
        if (state == GatewayClient::State::Waiting)
            atTheStart = f.bot.statusLine()->connection();
    });
    connect(countdown, &QTimer::timeout, this,
            [&] { atEachTurn << f.bot.statusLine()->connection(); });
    f.server.closeClient(next);
    QVERIFY(f.server.waitForReceived(f.server.waitForClient(20'000), loginBytes()));
    QVERIFY(atTheStart.startsWith(u"Lost, reconnecting in "_s));
    // A turn may come a little early and show the same number again; one shows the next.
    QVERIFY2(std::any_of(atEachTurn.begin(), atEachTurn.end(),
                         [&](const QString &shown) {
                             return shown != atTheStart &&
                                    shown.startsWith(u"Lost, reconnecting in "_s);
                         }),
             qPrintable(atTheStart + u" | "_s + atEachTurn.join(u" | "_s)));
    QVERIFY(!status->countingDown());
}

// A thousand times: the gateway takes the login and closes, the window connects again. No
// descriptor and no memory stays behind, and every connection logged in exactly once.
void TestReconnect::thousandDropsLeaveNothingBehind()
{
    BotFixture f;
    LoopbackServer server;
    pointAt(f.settings, server);
    f.settings.reconnectSettings().setTiming({0, 0, 0.0, 60'000});
    QVERIFY(waitForKeychain(f.settings));
    server.onData = [&](int client) {
        if (server.received(client) == loginBytes())
            server.closeClient(client);
    };
    QSignalSpy closes(&f.bot.socket(), &Winsock::Closed);
    // Waits in an event loop of its own, as the program runs. QTest::qWaitFor's bounded
    // processEvents() stopped delivering timers and socket events here after about a
    // thousand cycles of a loop that never falls idle.
    auto dropsReach = [&](qsizetype n) {
        QEventLoop loop;
        QTimer tooLong;
        tooLong.setSingleShot(true);
        connect(&tooLong, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(
            &f.bot.socket(), &Winsock::Closed, &loop,
            [&] {
                if (closes.size() >= n)
                    loop.quit();
            },
            Qt::QueuedConnection);
        tooLong.start(60000);
        loop.exec();
        return closes.size() >= n;
    };
    const auto left = leftBehindBy(
        [&](int count) {
            const qsizetype before = closes.size();
            f.bot.mnuConnect_Click();
            const bool reached = dropsReach(before + count);
            f.bot.mnuConnect_Click();
            return reached;
        },
        20, 1000, server);
    QVERIFY(left);
    QCOMPARE(left->descriptors, 0);
    qInfo("%d connections, resident memory grew by %lld KiB", server.connections(),
          left->residentBytes >> 10);
    // The log's thousand entries take about 0.7 MiB; a few kilobytes kept per connection
    // would take more than the rest.
    QVERIFY2(left->residentBytes < (4ll << 20) + quarantineBytes,
             qPrintable(u"%1 KiB"_s.arg(left->residentBytes >> 10)));
    // Every connection logged in, once; the one closed by Disconnect may not have come up.
    const qsizetype logins = server.receivedFromAll().count(loginBytes());
    QVERIFY(logins == server.connections() || logins == server.connections() - 1);
    for (int i = 0; i < server.connections(); ++i)
        QVERIFY(server.received(i) == loginBytes() || server.received(i).isEmpty());
    QCOMPARE(f.bot.logText().count(u"Server closed connection\r\n"_s), closes.size());
}

void TestReconnect::nameAfterAReconnect_data()
{
    // What the gateway says once the window has logged in again, and the box that shows then.
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("box");

    QTest::newRow("the same name") << QByteArray("2010 NAME bob\r\n") << QString();
    QTest::newRow("another name") << QByteArray("2010 NAME bob#2\r\n") << u"bob#2"_s;
    QTest::newRow("another, then another")
        << QByteArray("2010 NAME bob#2\r\n2010 NAME bob#3\r\n") << u"bob#3"_s;
    // Only a name that differs from the one held shows; the same name once more leaves it.
    QTest::newRow("back to the same")
        << QByteArray("2010 NAME bob#2\r\n2010 NAME bob#2\r\n") << u"bob#2"_s;
    // The name is the gateway's: shown as it came, never read as markup.
    QTest::newRow("a name of markup") << QByteArray("2010 NAME <b>bob</b>\r\n") << u"<b>bob</b>"_s;
}

// After a connection made by itself the chat never waits for a box: a name that did not
// change shows none, another shows one that stays open while what follows is shown, and a
// further name replaces its text.
void TestReconnect::nameAfterAReconnect()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, box);

    ConnectedBot f;
    f.settings.reconnectSettings().setTiming({1, 1, 0.0, 60'000});
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    QCOMPARE(f.bot.nameBoxes, QStringList{u"bob"_s});
    f.server.closeClient(f.client);
    const int again = f.server.waitForClient();
    QCOMPARE(again, 1);
    QVERIFY(f.server.waitForReceived(again, loginBytes()));

    f.server.write(again, lines + "1005 TALK zoe 0010 \"said while it is open\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"<zoe> said while it is open\r\n"_s));
    QCOMPARE(f.bot.nameBoxes, QStringList{u"bob"_s});
    const QList<QMessageBox *> boxes = f.bot.findChildren<QMessageBox *>(u"changedNameBox"_s);
    if (box.isEmpty()) {
        QVERIFY(boxes.isEmpty());
    } else {
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0]->isVisible());
        QVERIFY(!boxes[0]->isModal());
        QCOMPARE(boxes[0]->text(), box);
        // The name is the gateway's: never read as markup.
        QCOMPARE(boxes[0]->textFormat(), Qt::PlainText);
    }
    const QString name = box.isEmpty() ? u"bob"_s : box;
    QCOMPARE(f.bot.strName(), name);
    QCOMPARE(status(f.bot), u"Connected as %1"_s.arg(name));
}

// A gateway that answers the login with a refusal text only: the connection stays as it
// keeps it, and once no name has come for a while the user is told what is likely wrong.
void TestReconnect::noNameAfterTheLogin()
{
    ConnectedBot f;
    QCOMPARE(f.bot.client().nameOverdueText(),
             u"No name from the gateway 10 s after the login: the account or password may be "
             "wrong (File > Account…)"_s);
    f.bot.client().setNameWaitMsec(300);
    QVERIFY(f.connectAndLogIn());
    f.server.write(f.client, "Login failed.\r\n");
    QTRY_COMPARE(f.bot.logText(), u"Login failed.\r\n"_s);
    QCOMPARE(status(f.bot), u"Connected, waiting for the name"_s);

    const QString overdue = f.bot.client().nameOverdueText();
    QTRY_COMPARE(status(f.bot), overdue);
    QCOMPARE(f.bot.logText(), u"Login failed.\r\n"_s + overdue + u"\r\n"_s);
    QCOMPARE(f.bot.socket().State(), Winsock::sckConnected);
    QCOMPARE(f.bot.mnuConnect()->text(), u"&Disconnect"_s);

    // A name that comes late still counts.
    f.server.write(f.client, "2010 NAME bob\r\n");
    QTRY_COMPARE(status(f.bot), u"Connected as bob"_s);
    QCOMPARE(f.bot.logText().count(overdue), 1);
}

QUORREL_WINDOW_TEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
