#include "accountsettings.h"
#include "gatewayclient.h"
#include "loopbackserver.h"
#include "reconnectpolicy.h"
#include "recordingview.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;
using State = GatewayClient::State;

namespace {

// A connection without a window: its owner with settings of its own, a recording view and a
// loopback gateway; every state it passes through is kept.
struct Session
{
    QTemporaryDir dir;
    AccountSettings settings{dir.filePath(u"quorrel.ini"_s)};
    RecordingView view;
    GatewayClient client{settings, view};
    LoopbackServer server;
    QList<State> states;
    QList<QStringList> unsent;
    std::chrono::milliseconds sendClock{1'000'000};

    Session()
    {
        QObject::connect(&client, &GatewayClient::stateChanged,
                         [this](State state) { states << state; });
        QObject::connect(&client, &GatewayClient::unsent,
                         [this](const QStringList &lines) { unsent << lines; });
        settings.setHost(u"127.0.0.1"_s);
        settings.setPort(server.port());
        settings.reconnectSettings().setTiming({50, 50, 0, 60'000});
        client.sendQueue().setClock([this] { return sendClock; });
    }

    // Connects and waits for the login; the keychain (none on the test's bus) answers first.
    bool connectAndLogIn(int expectedClient)
    {
        if (!QTest::qWaitFor([&] { return !settings.keychain().isBusy(); }))
            return false;
        if (!client.wantsConnection())
            client.connectToGateway();
        return server.waitForClient() == expectedClient &&
               server.waitForReceived(expectedClient, loginBytes()) &&
               QTest::qWaitFor([&] { return client.state() == State::LoggedIn; });
    }
};

} // namespace

// The connection's life driven without a window: connect, log in, be named, send paced lines,
// lose the connection, wait, connect again, Disconnect.
class TestGatewayClient : public QObject
{
    Q_OBJECT

private slots:
    void wholeConnection();
    void lostWithReconnectingOff();
    void waitAfterASession_data();
    void waitAfterASession();
    void reconnectingTurnedOffEndsTheWait();
    void gatewayThatStopsAnswering();
};

void TestGatewayClient::wholeConnection()
{
    Session s;
    QCOMPARE(s.client.state(), State::Closed);
    QVERIFY(!s.client.wantsConnection());
    QVERIFY(s.connectAndLogIn(0));
    // Logged in, but with no name in this run nothing may go.
    QVERIFY(!s.client.canSend());
    QVERIFY(!s.client.send(u"too early"_s).queued);

    s.server.write(0, "2010 NAME plonk\r\n1007 CHANNEL \"Den\"\r\n");
    QTRY_COMPARE(s.client.state(), State::Named);
    QCOMPARE(s.client.strName(), u"plonk"_s);
    QTRY_COMPARE(s.client.channel(), u"Den"_s);
    QVERIFY(s.client.canSend());

    // Four units go at once under the default rule; the rest wait for the clock.
    for (const QString &line : {u"one"_s, u"two"_s, u"three"_s, u"four"_s, u"five"_s, u"six"_s})
        QVERIFY(s.client.send(line).queued);
    QVERIFY(s.server.waitForReceived(0, loginBytes() + "one\r\ntwo\r\nthree\r\nfour\r\n"));
    QCOMPARE(s.client.sendQueue().waiting(), 2);
    const qsizetype echoAt = s.view.log.indexOf(u"<plonk> one"_s);
    QVERIFY(echoAt >= 0);
    const EntryInfo echo = s.view.infos.at(2);
    QCOMPARE(echo.kind, EntryKind::OwnLine);
    QCOMPARE(echo.name(s.view.log.sliced(echoAt)), u"plonk"_s);
    QCOMPARE(echo.message(s.view.log.sliced(echoAt)), u"one"_s);

    // Lost: what waited is shown as not sent and handed back, the channel ends, and after the
    // wait the connection is made again and logs in anew.
    s.server.closeClient(0);
    QTRY_COMPARE(s.client.state(), State::Waiting);
    QVERIFY(s.view.log.endsWith(u"Server closed connection\r\n"
                                "Not sent (the connection closed): five\r\n"
                                "Not sent (the connection closed): six\r\n"_s));
    QCOMPARE(s.unsent, (QList<QStringList>{{u"five"_s, u"six"_s}}));
    QCOMPARE(s.client.channel(), QString());
    QVERIFY(s.view.events.endsWith(u"left the channel"_s));
    QVERIFY(s.connectAndLogIn(1));
    // The name of the earlier connection still lets lines go.
    QCOMPARE(s.client.strName(), u"plonk"_s);
    QVERIFY(s.client.canSend());

    s.client.disconnectFromGateway();
    QCOMPARE(s.client.state(), State::Closed);
    QTRY_VERIFY(s.server.closedByClient(1));
    QCOMPARE(s.states,
             (QList<State>{State::Connecting, State::LoggedIn, State::Named, State::Waiting,
                           State::Connecting, State::LoggedIn, State::Closed}));
}

// With reconnecting off, a lost connection stays lost until the user's Disconnect.
void TestGatewayClient::lostWithReconnectingOff()
{
    Session s;
    s.settings.reconnectSettings().setOn(false);
    QVERIFY(s.connectAndLogIn(0));
    s.server.closeClient(0);
    QTRY_COMPARE(s.client.state(), State::Lost);
    QVERIFY(s.client.wantsConnection());
    QVERIFY(!s.client.reconnectPolicy().waiting());
    QCOMPARE(s.client.socket().State(), Winsock::sckClosed);

    s.client.disconnectFromGateway();
    QCOMPARE(s.client.state(), State::Closed);
    QCOMPARE(s.server.connections(), 1);
}

void TestGatewayClient::waitAfterASession_data()
{
    QTest::addColumn<int>("steadyMsec");
    QTest::addColumn<int>("attempt");

    QTest::newRow("lost soon after each login: the waits go on growing") << 60'000 << 3;
    QTest::newRow("lost after a steady session: they start afresh") << 100 << 1;
}

// The wait after a loss depends on how long that connection was up: two connections lost at
// once, then a third that stays up for the steady time or not.
void TestGatewayClient::waitAfterASession()
{
    QFETCH(int, steadyMsec);
    QFETCH(int, attempt);

    Session s;
    s.settings.reconnectSettings().setTiming({20, 10'000, 0, steadyMsec});
    QSignalSpy waits(&s.client.reconnectPolicy(), &ReconnectPolicy::waitStarted);
    for (int n = 0; n < 3; ++n) {
        QVERIFY(s.connectAndLogIn(n));
        if (n == 2 && attempt == 1)
            QTRY_VERIFY(s.client.socket().upMsec() >= steadyMsec);
        s.server.closeClient(n);
        QTRY_COMPARE(waits.size(), n + 1);
    }
    QCOMPARE(waits.at(2).at(0).toInt(), attempt);
    QCOMPARE(waits.at(2).at(1).toInt(), s.client.reconnectPolicy().nominalMsec(attempt));
    s.client.disconnectFromGateway();
}

void TestGatewayClient::reconnectingTurnedOffEndsTheWait()
{
    Session s;
    s.settings.reconnectSettings().setTiming({600'000, 600'000, 0, 60'000});
    QVERIFY(s.connectAndLogIn(0));
    s.server.closeClient(0);
    QTRY_COMPARE(s.client.state(), State::Waiting);
    QVERIFY(s.client.reconnectPolicy().waiting());

    s.settings.reconnectSettings().setOn(false);
    s.client.reconnectSettingChanged();
    QCOMPARE(s.client.state(), State::Lost);
    QVERIFY(!s.client.reconnectPolicy().waiting());
}

// A gateway that stops reading and answering, though its end of the link stays up: what is
// sent stays unacknowledged once its window is full, and the connection ends as an error after
// the bound (shortened here from its 90 s), then waits to be made again. No root is needed:
// the peer is a socket that is no longer read, with a small receive buffer.
void TestGatewayClient::gatewayThatStopsAnswering()
{
    Session s;
    s.settings.reconnectSettings().setTiming({3'600'000, 3'600'000, 0, 60'000});
    // Lines as long as the queue takes, all at once.
    s.settings.sendSettings().setRule(
        {.bytesPerUnit = 65536, .refuseUnits = 65536, .maxLineBytes = 65536});
    s.client.socket().setKeepAlive({600, 60, 5, 500});
    QVERIFY(s.connectAndLogIn(0));
    s.server.write(0, "2010 NAME plonk\r\n");
    QTRY_COMPARE(s.client.state(), State::Named);

    QTcpSocket *peer = s.server.peer(0);
    QVERIFY(peer);
    s.server.stopReading(0);
    QSignalSpy errors(&s.client.socket(), &Winsock::Error);
    // More than the buffers on both sides hold (4 MiB at most here), or until the link ends.
    for (int k = 0; k < 160 && s.client.canSend(); ++k) {
        QVERIFY(s.client.send(QString(60'000, QChar(u'a' + k % 26))).queued);
        QCoreApplication::processEvents();
    }
    QVERIFY(errors.size() == 1 || errors.wait(20'000));
    QCOMPARE(errors.at(0).at(1).toString(),
             u"Connection timed out: the gateway stopped answering"_s);
    QCOMPARE(s.client.state(), State::Waiting);
    QCOMPARE(s.client.socket().State(), Winsock::sckClosed);
    QVERIFY(s.view.log.endsWith(u"Connection timed out: the gateway stopped answering\r\n"_s));
}

// The user's keychain is never reached: with no session bus there is none.
int main(int argc, char *argv[])
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorrel-test-bus");
    QCoreApplication app(argc, argv);
    TestGatewayClient test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_gatewayclient.moc"
