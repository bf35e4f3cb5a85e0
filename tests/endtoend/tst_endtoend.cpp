#include "localgatewayfixture.h"
#include "statusline.h"
#include "testbot.h"

#include <QLineEdit>
#include <QTest>

using namespace LocalGatewayFixture;

// The real window against the local gateway running as a separate process, with a second user
// on a raw socket: one whole session, from the login to the gateway going away.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void session();
    void burstUnderTheFloodRule();
    void whisperAfterACommandStaysPrivate();

private:
    // The window, its settings pointed at the gateway and its pacing set to the gateway's
    // flood rule.
    TestBot &windowFor(const GatewayProcess &gateway, const SendRule &rule)
    {
        m_fixture = std::make_unique<BotFixture>();
        m_fixture->bot.settings().setHost(QStringLiteral("127.0.0.1"));
        m_fixture->bot.settings().setPort(gateway.port);
        m_fixture->bot.settings().sendSettings().setRule(rule);
        return m_fixture->bot;
    }
    // A gateway without a flood rule, and the window that paces nothing for it.
    TestBot &windowWithoutPacing(const GatewayProcess &gateway)
    {
        return windowFor(gateway, {.bytesPerUnit = 65536, .refuseUnits = 65536});
    }
    // Types a line into the entry line and presses Send, as the user does.
    void say(const QString &text)
    {
        m_fixture->bot.txtSend()->setText(text);
        m_fixture->bot.cmdSend_Click();
    }
    // The log has grown by exactly these entries.
    bool logGrew(const QStringList &entries)
    {
        for (const QString &entry : entries)
            m_expected += entry + u"\r\n"_s;
        return QTest::qWaitFor([&] { return m_fixture->bot.logText() == m_expected; }, waitMs);
    }

    std::unique_ptr<BotFixture> m_fixture;
    QString m_expected;
};

void TestEndToEnd::session()
{
    GatewayProcess gateway;
    gateway.start({u"--no-flood-limit"_s});
    QVERIFY(gateway.port != 0);

    auto bob = Client::logIn(gateway.port, "bob");
    QVERIFY(bob);

    TestBot &bot = windowWithoutPacing(gateway);

    // Login: the greeting, the assigned name with its box, the channel and who is there.
    bot.mnuConnect_Click();
    QCOMPARE(bot.mnuConnect()->text(), QStringLiteral("&Disconnect"));
    QVERIFY2(logGrew({"Welcome to the Quorrel local gateway, a demo that accepts any password.",
                      "Assigned Name: plonk", "Joined Channel: Lobby", "plonk is here using [CHAT]",
                      "bob is here using [CHAT]", "Type /help for the commands."}),
             qPrintable(bot.logText()));
    QCOMPARE(bot.nameBoxes, QStringList{"plonk"});
    QCOMPARE(bot.strName(), QStringLiteral("plonk"));
    QVERIFY(bob->waitForLine(u"1002 JOIN plonk 0010 [CHAT]"_s));

    // Chat both ways; our own line is echoed, the entry line emptied.
    say(u"hello bob"_s);
    QVERIFY(logGrew({"<plonk> hello bob"}));
    QCOMPARE(bot.txtSend()->text(), QString());
    QVERIFY(bob->waitForLine(u"1005 TALK plonk 0010 \"hello bob\""_s));
    bob->send("hi plonk, \"quoted\" and \xc3\xbc\r\n");
    QVERIFY2(logGrew({u"<bob> hi plonk, \"quoted\" and ü"_s}), qPrintable(bot.logText()));

    // Whisper both ways; a "/" line is not echoed and stays in the entry line.
    say(u"/w bob psst"_s);
    QVERIFY(logGrew({"<To: bob> psst"}));
    QCOMPARE(bot.txtSend()->text(), u"/w bob psst"_s);
    QVERIFY(bob->waitForLine(u"1004 WHISPER plonk 0010 \"psst\""_s));
    bob->send("/w plonk back at you\r\n");
    QVERIFY(logGrew({"<From: bob> back at you"}));

    // Emote, seen by both.
    say(u"/me waves"_s);
    QVERIFY(logGrew({"<plonk waves>"}));
    QVERIFY(bob->waitForLine(u"1023 EMOTE plonk 0010 \"waves\""_s));

    // Joins that the gateway refuses, then one that it grants.
    say(u"/join FullHouse"_s);
    QVERIFY(logGrew({"Channel FullHouse is full"}));
    say(u"/join ClosedRoom"_s);
    QVERIFY(logGrew({"Channel ClosedRoom does not exist"}));
    say(u"/join StaffRoom"_s);
    QVERIFY(logGrew({"Channel StaffRoom is restricted"}));
    say(u"/join Chat"_s);
    QVERIFY(logGrew({"Joined Channel: Chat", "plonk is here using [CHAT]"}));
    QVERIFY(bob->waitForLine(u"1003 LEAVE plonk 0010"_s));

    // The other user follows, then leaves.
    bob->send("/join Chat\r\n");
    QVERIFY(logGrew({"bob joined using [CHAT]"}));
    bob->socket.disconnectFromHost();
    QVERIFY(logGrew({"bob left"}));

    // The gateway goes away: reported once, the socket closed, the menu still as the user left it.
    gateway.stop();
    QVERIFY2(logGrew({"Server closed connection"}), qPrintable(bot.logText()));
    QCOMPARE(bot.socket().State(), Winsock::sckClosed);
    QCOMPARE(bot.mnuConnect()->text(), QStringLiteral("&Disconnect"));
    QCOMPARE(bot.nameBoxes, QStringList{"plonk"});
}

// A burst typed faster than the gateway takes it, against the gateway's own flood rule, its
// window shortened to one second on both sides: the window paces it, so nothing is refused,
// nothing is lost and the other user sees every line and piece in order. This takes the real
// seconds the pacing needs, four windows of a second and the margin.
void TestEndToEnd::burstUnderTheFloodRule()
{
    GatewayProcess gateway;
    gateway.start({u"--flood-window"_s, u"1"_s});
    QVERIFY(gateway.port != 0);
    auto bob = Client::logIn(gateway.port, "bob");
    QVERIFY(bob);

    TestBot &bot = windowFor(gateway, {.windowSeconds = 1});
    bot.mnuConnect_Click();
    QTRY_COMPARE_WITH_TIMEOUT(bot.strName(), u"plonk"_s, waitMs);
    QVERIFY(bob->waitForLine(u"1002 JOIN plonk 0010 [CHAT]"_s));
    bob->lines.clear();

    const QString multibyte = QString(159, u'a') + u"übc"_s;
    const QStringList burst{u"one"_s,  u"two"_s,         QString(41, u'f'), u"/me waves"_s,
                            multibyte, u"/w bob psst"_s, u"last"_s};
    for (const QString &line : burst)
        say(line);
    QVERIFY(bot.statusLine()->waiting() > 0);

    const auto talk = [](const QString &text) {
        return u"1005 TALK plonk 0010 \"%1\""_s.arg(text);
    };
    const QStringList seen{talk(u"one"_s),
                           talk(u"two"_s),
                           talk(QString(41, u'f')),
                           u"1023 EMOTE plonk 0010 \"waves\""_s,
                           talk(QString(159, u'a')),
                           talk(u"übc"_s),
                           u"1004 WHISPER plonk 0010 \"psst\""_s,
                           talk(u"last"_s)};
    QTRY_VERIFY_WITH_TIMEOUT(bob->lines.size() >= seen.size(), 40'000);
    QCOMPARE(bob->lines, seen);
    QTRY_COMPARE(bot.statusLine()->waiting(), 0);

    // The log echoes each chat line as it went, and no line of it tells of a refusal.
    QStringList echoes;
    for (const QString &entry : bot.logText().split(u"\r\n"_s)) {
        QVERIFY2(!entry.contains(u"too fast"_s) && !entry.contains(u"too long"_s),
                 qPrintable(entry));
        if (entry.startsWith(u"<plonk> "_s))
            echoes << entry.sliced(8);
    }
    QCOMPARE(echoes, (QStringList{u"one"_s, u"two"_s, QString(41, u'f'), QString(159, u'a'),
                                  u"übc"_s, u"last"_s}));
    QVERIFY(!gateway.log.contains(u"disconnected (plonk)"_s));
    QCOMPARE(bot.socket().State(), Winsock::sckConnected);
}

// A command that went out stays in the entry line; the whisper typed next, key by key, goes
// alone: its user gets it, and the other user in the channel sees the emote and nothing more.
void TestEndToEnd::whisperAfterACommandStaysPrivate()
{
    GatewayProcess gateway;
    gateway.start({u"--no-flood-limit"_s});
    QVERIFY(gateway.port != 0);
    auto zoe = Client::logIn(gateway.port, "zoe");
    QVERIFY(zoe);
    auto bob = Client::logIn(gateway.port, "bob");
    QVERIFY(bob);

    TestBot &bot = windowWithoutPacing(gateway);
    QVERIFY(showActive(bot));
    bot.mnuConnect_Click();
    QTRY_COMPARE_WITH_TIMEOUT(bot.strName(), u"plonk"_s, waitMs);
    QVERIFY(bob->waitForLine(u"1002 JOIN plonk 0010 [CHAT]"_s));
    bot.txtSend()->setFocus();

    QTest::keyClicks(bot.txtSend(), u"/me waves"_s);
    QTest::keyClick(bot.txtSend(), Qt::Key_Return);
    QTest::keyClicks(bot.txtSend(), u"/w zoe secret"_s);
    QTest::keyClick(bot.txtSend(), Qt::Key_Return);

    QVERIFY(zoe->waitForLine(u"1004 WHISPER plonk 0010 \"secret\""_s));
    QTRY_VERIFY_WITH_TIMEOUT(bot.logText().endsWith(u"<plonk waves>\r\n<To: zoe> secret\r\n"_s),
                             waitMs);
    const QStringList seen = bob->drain();
    QVERIFY2(seen.contains(u"1023 EMOTE plonk 0010 \"waves\""_s), qPrintable(seen.join(u'\n')));
    for (const QString &line : seen)
        QVERIFY2(!line.contains(u"secret"_s), qPrintable(line));
}

QUORREL_WINDOW_TEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
