#include "statusline.h"
#include "testbot.h"
#include "userlistmodel.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The window connected before the keychain has answered the fetch of the stored password. The
// Secret Service here is a real one that answers late: the bus starts it when first asked,
// and only once the test opens its gate (support/slowkeychain/run.sh, which also has an
// earlier run store the password). Each test function needs a bus of its own.
class TestKeychainRace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void loginWaitsForALateAnswer();
    void loginGivenUpWithoutAnAnswer();
    void loginGivenUpEmptiesTheChannel();

private:
    // Lets the Secret Service start, and so answer.
    bool openGate();

    int m_gate = -1;
};

namespace {

const QString stored = u"from the keychain"_s;
constexpr int anHour = 3'600'000;

// The earlier run: stores the password with a keychain that answers at once.
int storeForTheNextRun()
{
    QTemporaryDir dir;
    AccountSettings settings(dir.filePath(u"quorrel.ini"_s));
    settings.setAccountPassword(stored);
    if (!waitForKeychain(settings) || !settings.keychain().isAvailable()) {
        std::fputs("the keychain did not store the password\n", stderr);
        return 1;
    }
    return 0;
}

// Connects at once, while the keychain has yet to answer: the login is held for at most
// waitMsec, and a reconnect after it would wait an hour.
void connectHoldingTheLogin(ConnectedBot &f, int waitMsec)
{
    f.settings.setKeychainWaitMsec(waitMsec);
    f.settings.reconnectSettings().setTiming({anHour, anHour, 0.0, 60'000});
    pointAt(f.settings, f.server);
    f.bot.mnuConnect_Click();
}

} // namespace

void TestKeychainRace::initTestCase()
{
    const QByteArray gate = qgetenv("QUORREL_KEYCHAIN_GATE");
    if (gate.isEmpty())
        QSKIP("needs the late Secret Service of support/slowkeychain/run.sh");
    // Read and write: the open never waits for the other end, and what is written stays in
    // the pipe until the starter reads it.
    m_gate = ::open(gate.constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(m_gate >= 0);
}

void TestKeychainRace::cleanupTestCase()
{
    if (m_gate >= 0)
        ::close(m_gate);
}

bool TestKeychainRace::openGate()
{
    return ::write(m_gate, "go\n", 3) == 3;
}

// Connect at once: the login waits for the answer, the status line says so, and what goes out
// is the stored password, never the default before it.
void TestKeychainRace::loginWaitsForALateAnswer()
{
    LoopbackServer server;
    QTemporaryDir dir;
    AccountSettings settings(dir.filePath(u"quorrel.ini"_s));
    TestBot bot(&settings);
    pointAt(settings, server);
    bool fetchingWhenConnected = false;
    connect(&bot.socket(), &Winsock::Connected, this,
            [&] { fetchingWhenConnected = settings.keychain().isFetching(); });
    // The name of an earlier connection.
    bot.client().nameAssigned(u"bob"_s);

    bot.mnuConnect_Click();
    QCOMPARE(server.waitForClient(), 0);
    QTRY_COMPARE(bot.statusLine()->connection(), u"Connected, waiting for the keychain"_s);
    QVERIFY(fetchingWhenConnected); // the race was run, not won by the keychain
    QCOMPARE(bot.socket().State(), Winsock::sckConnected);
    // Nothing goes out ahead of the login, not even with the name of an earlier connection.
    bot.txtSend()->setText(u"too early"_s);
    bot.cmdSend_Click();
    QCOMPARE(bot.txtSend()->text(), u"too early"_s);

    QVERIFY(openGate());
    QTRY_COMPARE_WITH_TIMEOUT(server.received(0), loginBytes("plonk", stored.toUtf8()), 20000);
    QCOMPARE(bot.statusLine()->connection(), u"Connected, waiting for the name"_s);
    bot.cmdSend_Click();
    QVERIFY(server.waitForReceived(0, "too early\r\n"));
    QCOMPARE(server.received(0), loginBytes("plonk", stored.toUtf8()) + "too early\r\n");
    QCOMPARE(bot.logText(), u"<bob> too early\r\n"_s);
    QCOMPARE(server.connections(), 1);
}

// No answer within the bound: the connection is closed with one log line and no login; the
// answer, when it comes, brings the waiting reconnect at once, with the stored password.
void TestKeychainRace::loginGivenUpWithoutAnAnswer()
{
    ConnectedBot f;
    connectHoldingTheLogin(f, 300);
    QCOMPARE(f.server.waitForClient(), 0);
    QTRY_VERIFY(f.server.closedByClient(0));
    QCOMPARE(f.server.received(0), QByteArray());
    QCOMPARE(f.bot.logText(),
             u"The keychain did not answer within 1 s: closed without logging in\r\n"_s);
    QCOMPARE(f.bot.statusLine()->connection(), u"Lost, reconnecting in 3600 s (attempt 1)"_s);
    QCOMPARE(f.bot.mnuConnect()->text(), u"&Disconnect"_s);
    QVERIFY(f.settings.keychain().isFetching());

    QVERIFY(openGate());
    QCOMPARE(f.server.waitForClient(20000), 1);
    QTRY_COMPARE(f.server.received(1), loginBytes("plonk", stored.toUtf8()));
    QCOMPARE(f.server.received(0), QByteArray());
    QCOMPARE(f.bot.logText(),
             u"The keychain did not answer within 1 s: closed without logging in\r\n"_s);
}

// A gateway that puts the window into a channel before the login: giving the login up ends
// the connection as the gateway's close would, and nobody is left in the list.
void TestKeychainRace::loginGivenUpEmptiesTheChannel()
{
    ConnectedBot f;
    // Written as the connection is taken, so that it comes well within the wait.
    f.server.onAccept = [&](int client) {
        f.server.write(client, "1007 CHANNEL \"Lobby\"\r\n1001 USER bob 0010 [CHAT]\r\n");
    };
    QSignalSpy listed(&f.bot.users(), &QAbstractItemModel::rowsInserted);
    connectHoldingTheLogin(f, 300);
    QCOMPARE(f.server.waitForClient(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(f.server.closedByClient(0), 20000);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(f.bot.users().count(), 0);
    QCOMPARE(f.bot.logText(),
             u"Joined Channel: Lobby\r\nbob is here using [CHAT]\r\n"
             u"The keychain did not answer within 1 s: closed without logging in\r\n"_s);
    QCOMPARE(f.server.received(0), QByteArray());
    QVERIFY(f.settings.keychain().isFetching());
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("QUORREL_KEYCHAIN_STORE"))
        return storeForTheNextRun();
    TestKeychainRace test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keychainrace.moc"
