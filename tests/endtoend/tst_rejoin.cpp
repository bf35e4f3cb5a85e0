#include "gatewayclient.h"
#include "localgatewayfixture.h"
#include "testbot.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

using namespace LocalGatewayFixture;

// Back where the user was after the local gateway went away and came back on the same port:
// the window reconnects by itself and joins the channel the user was in, or the account's
// channel to join; the name box does not stop the chat for a name that did not change.
class TestRejoin : public QObject
{
    Q_OBJECT

private slots:
    void backInTheChannel_data();
    void backInTheChannel();
};

void TestRejoin::backInTheChannel_data()
{
    QTest::addColumn<QString>("channelToJoin");
    QTest::addColumn<bool>("rejoins");
    // Typed by the user once logged in.
    QTest::addColumn<QString>("typed");
    // What the log gains after the first connection's "Joined Channel: Lobby", and after the
    // second's, up to the channel the user ends in.
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("endsIn");

    QTest::newRow("another channel")
        << QString() << true << u"/join Den"_s << QStringList{u"Joined Channel: Den"_s}
        << QStringList{u"Rejoining Den"_s, u"Joined Channel: Den"_s} << u"Den"_s;
    QTest::newRow("the same channel")
        << QString() << true << QString() << QStringList{} << QStringList{} << u"Lobby"_s;
    QTest::newRow("turned off") << QString() << false << u"/join Den"_s
                                << QStringList{u"Joined Channel: Den"_s} << QStringList{}
                                << u"Lobby"_s;
    // The account's channel, on the user's own Connect too; once there, it is the channel.
    QTest::newRow("channel to join")
        << u"Den"_s << true << QString() << QStringList{u"Joining Den"_s, u"Joined Channel: Den"_s}
        << QStringList{u"Rejoining Den"_s, u"Joined Channel: Den"_s} << u"Den"_s;
    QTest::newRow("the channel the user was in wins")
        << u"Den"_s << true << u"/join Chat"_s
        << QStringList{u"Joining Den"_s, u"Joined Channel: Den"_s, u"Joined Channel: Chat"_s}
        << QStringList{u"Rejoining Chat"_s, u"Joined Channel: Chat"_s} << u"Chat"_s;
    QTest::newRow("channel to join in another case")
        << u"LOBBY"_s << true << QString() << QStringList{} << QStringList{} << u"Lobby"_s;
    // Shown as the gateway says it, once a connection, and tried again after the next.
    QTest::newRow("refused") << u"StaffRoom"_s << true << QString()
                             << QStringList{u"Joining StaffRoom"_s,
                                            u"Channel StaffRoom is restricted"_s}
                             << QStringList{u"Rejoining StaffRoom"_s,
                                            u"Channel StaffRoom is restricted"_s}
                             << u"Lobby"_s;
    // Never sent: the gateway would read it as more than a channel.
    QTest::newRow("a command for a channel")
        << u"/quit"_s << true << QString() << QStringList{} << QStringList{} << u"Lobby"_s;
}

void TestRejoin::backInTheChannel()
{
    QFETCH(QString, channelToJoin);
    QFETCH(bool, rejoins);
    QFETCH(QString, typed);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, endsIn);

    GatewayProcess gateway;
    gateway.start({u"--no-flood-limit"_s});
    QVERIFY(gateway.port != 0);
    const quint16 port = gateway.port;

    BotFixture f;
    f.settings.setHost(u"127.0.0.1"_s);
    f.settings.setPort(port);
    f.settings.setChannelToJoin(channelToJoin);
    f.settings.reconnectSettings().setRejoins(rejoins);
    f.settings.reconnectSettings().setTiming({100, 100, 0, 60'000});
    const auto logAfter = [&](const QString &marker, qsizetype from) {
        const QStringList log = f.bot.logText().sliced(from).split(u"\r\n"_s);
        const qsizetype at = log.indexOf(marker);
        return at < 0 ? QStringList{u"(no "_s + marker + u')'} : log.sliced(at + 1);
    };
    // The lines that came after the channel joined first, up to the last that tells of a
    // channel; who is here is left out.
    const auto channelLines = [](QStringList lines) {
        lines.removeIf([](const QString &line) {
            return !line.contains(u"Channel"_s) && !line.contains(u"oining"_s);
        });
        return lines;
    };

    f.bot.mnuConnect_Click();
    QTRY_VERIFY_WITH_TIMEOUT(f.bot.logText().contains(u"Joined Channel: Lobby"_s), waitMs);
    if (!typed.isEmpty()) {
        f.bot.txtSend()->setText(typed);
        f.bot.cmdSend_Click();
    }
    QTRY_COMPARE_WITH_TIMEOUT(channelLines(logAfter(u"Joined Channel: Lobby"_s, 0)), first, waitMs);
    QCOMPARE(f.bot.nameBoxes, QStringList{u"plonk"_s});

    gateway.stop();
    QTRY_COMPARE_WITH_TIMEOUT(f.bot.client().state(), GatewayClient::State::Waiting, waitMs);
    const qsizetype lost = f.bot.logText().size();
    gateway.start({u"--no-flood-limit"_s, u"--port"_s, QString::number(port)});
    QCOMPARE(gateway.port, port);

    QTRY_VERIFY_WITH_TIMEOUT(f.bot.logText().sliced(lost).contains(u"Joined Channel: Lobby"_s),
                             waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(channelLines(logAfter(u"Joined Channel: Lobby"_s, lost)), second,
                              waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(f.bot.client().channel(), endsIn, waitMs);
    // The same name as before: no box at all after a connection made by itself.
    QCOMPARE(f.bot.nameBoxes, QStringList{u"plonk"_s});
    QVERIFY(!f.bot.findChild<QMessageBox *>(u"changedNameBox"_s));
    QVERIFY(f.bot.logText().sliced(lost).contains(u"Assigned Name: plonk"_s));
}

QUORREL_WINDOW_TEST_MAIN(TestRejoin)
#include "tst_rejoin.moc"
