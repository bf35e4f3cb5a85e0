/*
 * Runs the local gateway as a process of its own and talks to it through test clients, checking
 * login, names, channels, relaying and the various limits by the lines each client receives and by
 * the gateway's log. A gateway is started before each test and stopped after it; tests that need
 * options start it again with them before they connect anyone. A test typically sends as one
 * client, drains that client so that the gateway has dealt with the line, and then drains the
 * others to see what reached them. Log lines carry the number of the connection, so the order in
 * which clients connect matters.
 */
#include "localgatewayfixture.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace LocalGatewayFixture;

class TestLocalGateway : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row too, so the connection numbers #1, #2 in the log
    // begin afresh for every row.
    void init() { m_gateway.start(); }
    void cleanup();

    void welcome();
    void assignedName_data();
    void assignedName();
    void loginSplit_data();
    void loginSplit();
    void loginRefused_data();
    void loginRefused();
    void loginTimeout();
    void relay_data();
    void relay();
    void whisper();
    void emote();
    void commandErrors_data();
    void commandErrors();
    void joinOpen();
    void joinRefused_data();
    void joinRefused();
    void help();
    void longLine_data();
    void longLine();
    void disconnectLeaves();
    void log();
    void clientNotReading();
    void flood_data();
    void flood();
    void maxClients();
    void unsentTotal();
    void openFileLimit();

private:
    // Connects without logging in; the test writes the login bytes itself. The gateway's welcome
    // then turns up in the client's lines, where logIn would have put it in welcome.
    std::unique_ptr<Client> connectClient() { return Client::connectTo(m_gateway.port); }
    // Gives a client that is through its login, with the lines up to welcomeEnd in its welcome.
    // Tests check the pointer before using it, so that a login that fails ends the test with a
    // message and not with a crash.
    std::unique_ptr<Client> logIn(QByteArrayView name)
    {
        return Client::logIn(m_gateway.port, name);
    }

    // A fresh gateway for every test, so that no user of one test is present in the next.
    GatewayProcess m_gateway;
};

void TestLocalGateway::cleanup()
{
    // Whatever a test threw at it, the gateway must still be up, and never log a password.
    const bool running = m_gateway.isRunning();
    // The state is read before this call, which ends the process, and the checks come after it,
    // because a failed QVERIFY returns at once and would otherwise leave the gateway running.
    m_gateway.stop();
    QVERIFY2(running, qPrintable(m_gateway.log));
    QVERIFY(!m_gateway.log.contains(QLatin1StringView(password)));
}

void TestLocalGateway::welcome()
{
    // The clients log in one after the other, each waiting for its welcome, which fixes the order
    // of the users in the lists and of the JOIN lines below.
    auto alice = logIn("alice");
    QVERIFY(alice);
    const QStringList aliceWelcome{
        u"Welcome to the Quorrel local gateway, a demo that accepts any password."_s,
        u"2010 NAME alice"_s,
        u"1007 CHANNEL \"Lobby\""_s,
        u"1001 USER alice 0010 [CHAT]"_s,
        welcomeEnd,
    };
    QCOMPARE(alice->welcome, aliceWelcome);

    // One 1001 per user present: the newcomer first, then the others in order.
    auto bob = logIn("bob");
    QVERIFY(bob);
    auto carol = logIn("carol");
    QVERIFY(carol);
    // Entry 0 is the greeting, already compared for alice, so the five entries from 1 on are the
    // name, the channel and the three users.
    QCOMPARE(carol->welcome.mid(1, 5), (QStringList{
                                           u"2010 NAME carol"_s,
                                           u"1007 CHANNEL \"Lobby\""_s,
                                           u"1001 USER carol 0010 [CHAT]"_s,
                                           u"1001 USER alice 0010 [CHAT]"_s,
                                           u"1001 USER bob 0010 [CHAT]"_s,
                                       }));
    QCOMPARE(alice->drain(),
             (QStringList{u"1002 JOIN bob 0010 [CHAT]"_s, u"1002 JOIN carol 0010 [CHAT]"_s}));
    // bob gets one JOIN and alice two: a user hears of those who come later, while those already
    // present are in the welcome.
    QCOMPARE(bob->drain(), QStringList{u"1002 JOIN carol 0010 [CHAT]"_s});
}

void TestLocalGateway::assignedName_data()
{
    QTest::addColumn<QByteArrayList>("present");
    // Holds indexes into present, not names. With four times alice present, the names are alice,
    // alice#2, alice#3 and alice#4, so {3, 1} frees alice#4 and alice#2, and the next alice
    // becomes alice#2.
    QTest::addColumn<QList<int>>("left"); // which of them have left again
    QTest::addColumn<QByteArray>("requested");
    QTest::addColumn<QString>("assigned");

    const QList<int> none;
    QTest::newRow("free") << QByteArrayList{} << none << "alice"_ba << u"alice"_s;
    QTest::newRow("taken") << QByteArrayList{"alice"} << none << "alice"_ba << u"alice#2"_s;
    QTest::newRow("taken in other case")
        << QByteArrayList{"alice"} << none << "ALICE"_ba << u"ALICE#2"_s;
    QTest::newRow("taken twice") << QByteArrayList{"alice", "alice"} << none << "alice"_ba
                                 << u"alice#3"_s;
    QTest::newRow("suffix taken") << QByteArrayList{"alice", "alice#2"} << none << "alice"_ba
                                  << u"alice#3"_s;
    QTest::newRow("utf-8") << QByteArrayList{} << none << "J\xc3\xbcrgen"_ba << u"Jürgen"_s;
    // A space or a double quote in a name would shift the fields the client reads.
    QTest::newRow("space") << QByteArrayList{} << none << "two words"_ba << u"two_words"_s;
    QTest::newRow("double quote") << QByteArrayList{} << none << "say\"hi"_ba << u"say_hi"_s;
    QTest::newRow("control") << QByteArrayList{} << none << "tab\there"_ba << u"tab_here"_s;
    QTest::newRow("empty") << QByteArrayList{} << none << ""_ba << u"Guest"_s;
    QTest::newRow("empty, Guest taken") << QByteArrayList{""} << none << ""_ba << u"Guest#2"_s;
    // A suffix that comes free is given again, the lowest first.
    const QByteArrayList threeAlices{"alice", "alice", "alice"};
    QTest::newRow("suffix freed") << threeAlices << QList<int>{1} << "alice"_ba << u"alice#2"_s;
    QTest::newRow("lowest freed suffix")
        << threeAlices + QByteArrayList{"alice"} << QList<int>{3, 1} << "alice"_ba << u"alice#2"_s;
    QTest::newRow("every suffix freed")
        << threeAlices << QList<int>{2, 1} << "alice"_ba << u"alice#2"_s;
    // The plain name counts as the lowest choice: once index 0 has left, the next alice is alice
    // again, although alice#2 and alice#3 are still there.
    QTest::newRow("name freed, suffix still taken")
        << threeAlices << QList<int>{0} << "alice"_ba << u"alice"_s;
    // Here alice#2 was asked for by name and not handed out as a suffix, yet it is free again in
    // the same way. The spelling comes from the new request, hence ALICE#2.
    QTest::newRow("suffix asked for and freed") << QByteArrayList{"alice", "alice#2", "alice"}
                                                << QList<int>{1} << "ALICE"_ba << u"ALICE#2"_s;
}

void TestLocalGateway::assignedName()
{
    QFETCH(QByteArrayList, present);
    QFETCH(QList<int>, left);
    QFETCH(QByteArray, requested);
    QFETCH(QString, assigned);

    std::vector<std::unique_ptr<Client>> others;
    for (const QByteArray &name : present) {
        others.push_back(logIn(name));
        QVERIFY(others.back());
    }
    // The closed clients stay in the vector, so the remaining indexes in left keep pointing at the
    // right ones.
    for (int i : left)
        others[i]->socket.abort();
    // The gateway learns of an abort in its own time. Without this wait the new login could arrive
    // while the old names still count as taken. The opening bracket in the pattern matches lines
    // of users who had logged in, which have the name there.
    QTRY_COMPARE(m_gateway.log.count(u" disconnected ("_s), left.size());
    auto client = logIn(requested);
    QVERIFY(client);
    // value() gives an empty string when the welcome is shorter than expected, so the comparison
    // fails cleanly where an index would run out of range.
    QCOMPARE(client->welcome.value(1), u"2010 NAME "_s + assigned);
    QCOMPARE(client->welcome.value(3), u"1001 USER %1 0010 [CHAT]"_s.arg(assigned));
    // The line end is part of the pattern; without it, alice would also be found in a line about
    // alice#2.
    QTRY_VERIFY(m_gateway.log.contains(u"logged in as "_s + assigned + u'\n'));
}

void TestLocalGateway::loginSplit_data()
{
    // Offsets at which the login is cut into separate writes. For bob the bytes are 0x03, 0x04,
    // the three letters, CR and LF, then the password line. A cut at 3 therefore falls after the
    // b, and a cut at 6 leaves the CR in one write and the LF in the next.
    QTest::addColumn<QList<int>>("cuts");

    const int length = int(login("bob").size());
    QList<int> everyByte;
    for (int i = 1; i < length; ++i)
        everyByte.append(i);
    QTest::newRow("one write") << QList<int>{};
    QTest::newRow("every byte alone") << everyByte;
    QTest::newRow("between the first two bytes") << QList<int>{1};
    QTest::newRow("inside the name") << QList<int>{3};
    QTest::newRow("between CR and LF") << QList<int>{6};
    QTest::newRow("before the last LF") << QList<int>{length - 1};
}

void TestLocalGateway::loginSplit()
{
    QFETCH(QList<int>, cuts);

    // The probe makes a round trip for every piece, and cutting after every byte gives more of
    // them than the flood limit lets through.
    m_gateway.start({u"--no-flood-limit"_s});

    auto probe = logIn("probe");
    QVERIFY(probe);
    auto bob = connectClient();
    QVERIFY(bob);

    const QByteArray bytes = login("bob");
    int from = 0;
    for (int cut : cuts) {
        bob->send(bytes.sliced(from, cut - from));
        // The cuts rise, so each piece runs from the previous cut to this one, and what follows
        // the last cut goes out after the loop. With no cuts at all, that is the whole login.
        from = cut;
        // Let the gateway take this piece on its own before the next one goes out.
        QCOMPARE(probe->drain(), QStringList{});
        // Neither side may notice an unfinished login: bob has no answer yet, and the probe has
        // seen no JOIN.
        QCOMPARE(bob->lines, QStringList{});
    }
    bob->send(bytes.sliced(from));
    QVERIFY(bob->waitForLine(welcomeEnd));
    QCOMPARE(bob->lines.value(1), u"2010 NAME bob"_s);
    QCOMPARE(probe->drain(), QStringList{u"1002 JOIN bob 0010 [CHAT]"_s});
}

void TestLocalGateway::loginRefused_data()
{
    // Writes to send one by one. The ones before the last must leave the connection open, and the
    // last must get it closed.
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QString>("reason");

    const QString notLogin = u"not a login"_s;
    // The literal is in two parts because a hex escape takes in all hex digits after it: \x03
    // followed directly by bob would read the b as part of the number.
    QTest::newRow("bytes swapped") << QByteArrayList{"\x04\x03"
                                                     "bob\r\npw\r\n"}
                                   << notLogin;
    QTest::newRow("wrong second byte") << QByteArrayList{"\x03\x05"
                                                         "bob\r\npw\r\n"}
                                       << notLogin;
    // The first byte alone is a valid beginning, so the refusal has to wait for the second, even
    // when it comes in a later write.
    QTest::newRow("wrong second byte later") << QByteArrayList{"\x03", "\x05"} << notLogin;
    QTest::newRow("a text line") << QByteArrayList{"hello\r\n"} << notLogin;
    // Built from a count and a character, since a string literal would end at the zero byte and
    // give an empty array.
    QTest::newRow("a zero byte") << QByteArrayList{QByteArray(1, '\0')} << notLogin;
    // No line end follows the 2000 bytes, so the gateway has to refuse on the length alone and not
    // wait for the line to be complete.
    QTest::newRow("name too long")
        << QByteArrayList{"\x03\x04" + QByteArray(2000, 'n')} << u"login line too long"_s;
    QTest::newRow("password too long") << QByteArrayList{"\x03\x04"
                                                         "bob\r\n",
                                                         QByteArray(1025, 'p') + "\r\n"}
                                       << u"login line too long"_s;
}

void TestLocalGateway::loginRefused()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QString, reason);

    // The probe connects first and is #1, which makes the client under test the #2 of the log line
    // below. It also shows that a refused login is announced to nobody.
    auto probe = logIn("probe");
    QVERIFY(probe);
    auto client = connectClient();
    QVERIFY(client);
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        client->send(pieces[i]);
        QCOMPARE(probe->drain(), QStringList{});
        QVERIFY(!client->isClosed());
    }
    client->send(pieces.last());
    QTRY_VERIFY_WITH_TIMEOUT(client->isClosed(), waitMs);
    // A refused login gets no answer; the reason is found in the log alone.
    QCOMPARE(client->lines, QStringList{});
    QTRY_VERIFY(m_gateway.log.contains(u"#2 disconnected: "_s + reason + u'\n'));
    QCOMPARE(probe->drain(), QStringList{});
}

void TestLocalGateway::loginTimeout()
{
    m_gateway.stop();
    m_gateway.start({u"--login-timeout"_s, u"300"_s});

    auto alice = logIn("alice");
    QVERIFY(alice);
    // Two ways of not finishing a login: silent sends nothing, and unfinished sends everything but
    // the last line end. Sending part of a login must not keep a connection open past the timeout.
    // They connect in this order, as #2 and #3.
    auto silent = connectClient();
    QVERIFY(silent);
    auto unfinished = connectClient();
    QVERIFY(unfinished);
    unfinished->send(login("bob").chopped(2)); // the password's CR LF never comes

    QTRY_VERIFY_WITH_TIMEOUT(silent->isClosed() && unfinished->isClosed(), waitMs);
    QCOMPARE(silent->lines, QStringList{});
    QCOMPARE(unfinished->lines, QStringList{});
    QTRY_VERIFY(m_gateway.log.contains(u"#2 disconnected: login timed out\n"_s));
    QTRY_VERIFY(m_gateway.log.contains(u"#3 disconnected: login timed out\n"_s));
    // A client that did log in is past the timeout and stays.
    QCOMPARE(alice->drain(), QStringList{});
    QVERIFY(!alice->isClosed());
}

void TestLocalGateway::relay_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("relayed");

    QTest::newRow("plain") << "hello there"_ba << u"1005 TALK alice 0010 \"hello there\""_s;
    // The e stands in a literal of its own because it is a hex digit and would be taken into the
    // escape \x9f before it.
    QTest::newRow("utf-8") << "gr\xc3\xbc\xc3\x9f"
                              "e"_ba
                           << u"1005 TALK alice 0010 \"grüße\""_s;
    // Quotes inside the text are relayed as they are, without escaping, so the text reaches from
    // the first quote to the last one on the line.
    QTest::newRow("double quotes") << "say \"hi\""_ba << u"1005 TALK alice 0010 \"say \"hi\"\""_s;
    QTest::newRow("spaces kept") << "  two  "_ba << u"1005 TALK alice 0010 \"  two  \""_s;
    QTest::newRow("not utf-8") << "\xff"
                                  "ok"_ba
                               << u"1005 TALK alice 0010 \"\uFFFDok\""_s;
    // The length is given because the constructor would otherwise stop at the zero byte and send
    // just the a.
    QTest::newRow("zero byte") << QByteArray("a\0b", 3) << u"1005 TALK alice 0010 \"a\0b\""_s;
}

void TestLocalGateway::relay()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, relayed);

    auto bob = logIn("bob");
    QVERIFY(bob);
    auto carol = logIn("carol");
    QVERIFY(carol);
    // Takes away the JOIN of carol. carol needs no such call, as nobody has come after her yet.
    bob->drain();
    // The first line may come in the same write as the login.
    auto alice = connectClient();
    QVERIFY(alice);
    alice->send(login("alice") + sent + "\r\n\r\n");
    QVERIFY(alice->waitForLine(welcomeEnd));
    // alice came through connectClient, so her welcome is in lines and has to go before what
    // follows is compared.
    alice->lines.clear();

    QCOMPARE(alice->drain(), QStringList{}); // not back to the sender; the empty line is ignored
    QCOMPARE(bob->drain(), (QStringList{u"1002 JOIN alice 0010 [CHAT]"_s, relayed}));
    QCOMPARE(carol->drain(), (QStringList{u"1002 JOIN alice 0010 [CHAT]"_s, relayed}));
}

void TestLocalGateway::whisper()
{
    m_gateway.start({u"--no-flood-limit"_s});
    auto alice = logIn("alice");
    QVERIFY(alice);
    auto bob = logIn("bob");
    QVERIFY(bob);
    auto carol = logIn("carol");
    QVERIFY(carol);
    alice->drain();
    bob->drain();

    // The sender is drained before the receiver here and below. Once the sender's round trip is
    // done, the gateway has handled the whisper, so the receiver's own round trip comes after it.
    alice->send("/w bob psst, a secret\r\n");
    QCOMPARE(alice->drain(), QStringList{u"1010 WHISPERTO bob 0010 \"psst, a secret\""_s});
    QCOMPARE(bob->drain(), QStringList{u"1004 WHISPER alice 0010 \"psst, a secret\""_s});

    // Back, naming the user in another case: the lines carry the name as assigned.
    bob->send("/W ALICE  got it\r\n");
    QCOMPARE(bob->drain(), QStringList{u"1010 WHISPERTO alice 0010 \"got it\""_s});
    QCOMPARE(alice->drain(), QStringList{u"1004 WHISPER bob 0010 \"got it\""_s});

    // Across channels too.
    carol->send("/join Elsewhere\r\n");
    carol->drain();
    carol->send("/w alice hi\r\n");
    QCOMPARE(carol->drain(), QStringList{u"1010 WHISPERTO alice 0010 \"hi\""_s});
    // alice shared the Lobby with carol, so she sees her leave first; the whisper then reaches her
    // although they no longer share a channel.
    QCOMPARE(alice->drain(),
             (QStringList{u"1003 LEAVE carol 0010"_s, u"1004 WHISPER carol 0010 \"hi\""_s}));
}

void TestLocalGateway::emote()
{
    auto alice = logIn("alice");
    QVERIFY(alice);
    auto bob = logIn("bob");
    QVERIFY(bob);
    alice->drain();

    alice->send("/me waves at \"everyone\"\r\n");
    const QStringList emoted{u"1023 EMOTE alice 0010 \"waves at \"everyone\"\""_s};
    // Unlike plain talk, an emote also goes back to the one who sent it, in the same form the
    // others get.
    QCOMPARE(alice->drain(), emoted);
    QCOMPARE(bob->drain(), emoted);
}

void TestLocalGateway::commandErrors_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("answer");

    QTest::newRow("whisper to nobody") << "/w nobody hi"_ba << u"No such user: nobody"_s;
    QTest::newRow("whisper without text") << "/w bob"_ba << u"Usage: /w name text"_s;
    QTest::newRow("whisper without name") << "/w"_ba << u"Usage: /w name text"_s;
    QTest::newRow("emote without text") << "/me"_ba << u"Usage: /me text"_s;
    // Spaces alone do not count as a channel name, so this gets the usage line like a command with
    // nothing after it.
    QTest::newRow("join without channel") << "/join  "_ba << u"Usage: /join channel"_s;
    // The answer names the command word and leaves out what followed it.
    QTest::newRow("unknown command") << "/dance now"_ba << u"Unknown command: /dance"_s;
    QTest::newRow("slash alone") << "/"_ba << u"Unknown command: /"_s;
    // Commands have to be written in full: /jo is not taken for /join.
    QTest::newRow("prefix of a command") << "/jo Chat"_ba << u"Unknown command: /jo"_s;
}

void TestLocalGateway::commandErrors()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, answer);

    auto alice = logIn("alice");
    QVERIFY(alice);
    auto bob = logIn("bob");
    QVERIFY(bob);
    alice->drain();

    alice->send(command + "\r\n");
    QCOMPARE(alice->drain(), QStringList{u"1019 ERROR \"%1\""_s.arg(answer)});
    // Errors concern the sender alone, so bob, in the same channel, must hear nothing of them.
    QCOMPARE(bob->drain(), QStringList{});
}

void TestLocalGateway::joinOpen()
{
    m_gateway.start({u"--no-flood-limit"_s});
    auto alice = logIn("alice");
    QVERIFY(alice);
    auto bob = logIn("bob");
    QVERIFY(bob);
    auto carol = logIn("carol");
    QVERIFY(carol);
    alice->drain();
    bob->drain();

    // The channel does not exist yet, and joining opens it with carol as its one user. The Lobby
    // sees this as a LEAVE, just as it would a lost connection.
    carol->send("/join Chat\r\n");
    QCOMPARE(carol->drain(),
             (QStringList{u"1007 CHANNEL \"Chat\""_s, u"1001 USER carol 0010 [CHAT]"_s}));
    QCOMPARE(alice->drain(), QStringList{u"1003 LEAVE carol 0010"_s});
    QCOMPARE(bob->drain(), QStringList{u"1003 LEAVE carol 0010"_s});

    // A channel with users keeps the spelling it was opened with.
    alice->send("/join chat\r\n");
    // The same order as in the welcome: the one who joined comes first, then those already there.
    QCOMPARE(alice->drain(),
             (QStringList{u"1007 CHANNEL \"Chat\""_s, u"1001 USER alice 0010 [CHAT]"_s,
                          u"1001 USER carol 0010 [CHAT]"_s}));
    QCOMPARE(carol->drain(), QStringList{u"1002 JOIN alice 0010 [CHAT]"_s});
    QCOMPARE(bob->drain(), QStringList{u"1003 LEAVE alice 0010"_s});

    // Talk stays inside the channel.
    alice->send("only for Chat\r\n");
    QCOMPARE(alice->drain(), QStringList{});
    QCOMPARE(carol->drain(), QStringList{u"1005 TALK alice 0010 \"only for Chat\""_s});
    QCOMPARE(bob->drain(), QStringList{});

    // Joining the channel one is in only lists it again.
    bob->send("/join LOBBY\r\n");
    QCOMPARE(bob->drain(),
             (QStringList{u"1007 CHANNEL \"Lobby\""_s, u"1001 USER bob 0010 [CHAT]"_s}));
    QCOMPARE(alice->drain(), QStringList{});
}

void TestLocalGateway::joinRefused_data()
{
    QTest::addColumn<QByteArray>("channel");
    QTest::addColumn<QString>("answer");

    // No test sets these channels up; the name asked for decides the answer. The rows come in
    // pairs to show that a longer name with the same beginning is treated alike, also in another
    // case, and that the answer repeats the name as it was asked for.
    QTest::newRow("full") << "Full"_ba << u"1013 CHANNELFULL \"Full\""_s;
    QTest::newRow("full, longer name") << "Full House"_ba << u"1013 CHANNELFULL \"Full House\""_s;
    QTest::newRow("missing") << "Closed"_ba << u"1014 NOCHANNEL \"Closed\""_s;
    QTest::newRow("missing, other case") << "closedroom"_ba << u"1014 NOCHANNEL \"closedroom\""_s;
    QTest::newRow("restricted") << "Staff"_ba << u"1015 RESTRICTED \"Staff\""_s;
    QTest::newRow("restricted, longer") << "StaffRoom"_ba << u"1015 RESTRICTED \"StaffRoom\""_s;
}

void TestLocalGateway::joinRefused()
{
    QFETCH(QByteArray, channel);
    QFETCH(QString, answer);

    m_gateway.start({u"--no-flood-limit"_s});

    auto alice = logIn("alice");
    QVERIFY(alice);
    auto bob = logIn("bob");
    QVERIFY(bob);
    alice->drain();

    alice->send("/join " + channel + "\r\n");
    QCOMPARE(alice->drain(), QStringList{answer});
    // She is still in the Lobby.
    alice->send("still here\r\n");
    QCOMPARE(alice->drain(), QStringList{});
    QCOMPARE(bob->drain(), QStringList{u"1005 TALK alice 0010 \"still here\""_s});
}

void TestLocalGateway::help()
{
    auto alice = logIn("alice");
    QVERIFY(alice);
    // Capitals, to show that command names are matched without regard to case.
    alice->send("/HELP\r\n");
    QVERIFY(alice->waitForLine(helpLines.last()));
    // The whole list is compared, so a change to the gateway's help text needs the same change in
    // helpLines.
    QCOMPARE(alice->lines, helpLines);
}

void TestLocalGateway::longLine_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("errors");
    QTest::addColumn<QStringList>("relayed");

    // The limit counts the text without its CR LF, so 1024 bytes followed by a line end still
    // pass.
    const QByteArray limit(1024, 'x');
    const QString after = u"1005 TALK alice 0010 \"after\""_s;
    QTest::newRow("1024 bytes pass")
        << QByteArrayList{limit + "\r\n"} << 0
        << QStringList{u"1005 TALK alice 0010 \"%1\""_s.arg(QString::fromLatin1(limit))};
    // After the first write 1025 bytes are waiting, one more than the limit. As the last is a CR
    // that may begin the line end, the line must not be dropped yet.
    QTest::newRow("CR LF cut at the limit")
        << QByteArrayList{limit + "\r", "\nafter\r\n"} << 0
        << QStringList{u"1005 TALK alice 0010 \"%1\""_s.arg(QString::fromLatin1(limit)), after};
    QTest::newRow("1025 bytes dropped")
        << QByteArrayList{limit + "y\r\nafter\r\n"} << 1 << QStringList{after};
    // The line goes over the limit in the second write and ends in the fourth. It gets one error
    // however many pieces it comes in, and the text after its line end is read as a new line.
    QTest::newRow("dropped in pieces")
        << QByteArrayList{limit, "yy", "zz\r", "\nafter\r\n"} << 1 << QStringList{after};
    QTest::newRow("two in one write")
        << QByteArrayList{limit + "1\r\n" + limit + "2\r\nafter\r\n"} << 2 << QStringList{after};
    // A CR without an LF does not end a line, so this is a single line of 2049 bytes with one
    // error, not two lines of 1024 bytes that would pass.
    QTest::newRow("a lone CR inside")
        << QByteArrayList{limit + "\r" + limit, "\r\nafter\r\n"} << 1 << QStringList{after};
    // 64 pieces of 64 KiB make 4 MiB before the first line end comes.
    QByteArrayList flood(64, QByteArray(64 * 1024, 'f'));
    flood.append("\r\nafter\r\n");
    QTest::newRow("4 MiB without an end") << flood << 1 << QStringList{after};
}

void TestLocalGateway::longLine()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, errors);
    QFETCH(QStringList, relayed);

    m_gateway.start({u"--no-flood-limit"_s});

    auto alice = logIn("alice");
    QVERIFY(alice);
    auto bob = logIn("bob");
    QVERIFY(bob);
    alice->drain();

    // bob's /help round trip lets the gateway take each piece on its own.
    QStringList bobGot;
    for (const QByteArray &piece : pieces) {
        alice->send(piece);
        // waitForBytesWritten returns false when there is nothing left to write, so an empty
        // buffer has to be accepted first.
        QVERIFY(alice->socket.bytesToWrite() == 0 || alice->socket.waitForBytesWritten(waitMs));
        // bob makes the round trip because alice may be in the middle of a line, where her own
        // /help would become part of that line. drain hands out what it has once, hence the
        // collecting.
        bobGot += bob->drain();
    }
    const QString error = u"1019 ERROR \"Line too long (over 1024 bytes); it was dropped.\""_s;
    // By now the last piece has ended the line, so alice can be drained. The list holds the error
    // as many times as the row asks for, none included.
    QCOMPARE(alice->drain(), QStringList(errors, error));
    QCOMPARE(bobGot + bob->drain(), relayed);
}

void TestLocalGateway::disconnectLeaves()
{
    auto alice = logIn("alice");
    QVERIFY(alice);
    auto bob = logIn("bob");
    QVERIFY(bob);
    alice->drain();

    bob->socket.disconnectFromHost();
    // The disconnect reaches the gateway over another connection than alice's, so a drain alone
    // might come back before it. The wait leaves the line in place for the comparison that
    // follows.
    QVERIFY(alice->waitForLine(u"1003 LEAVE bob 0010"_s));
    QCOMPARE(alice->drain(), QStringList{u"1003 LEAVE bob 0010"_s});

    // Nobody sees a client that never logged in go, and a name is free once its user left.
    auto early = connectClient();
    QVERIFY(early);
    // Seven bytes are the two opening bytes and the five letters of carol, without a line end, so
    // the gateway has the name but no finished login.
    early->send(login("carol").first(7));
    early->socket.abort();
    auto bobAgain = logIn("bob");
    QVERIFY(bobAgain);
    // Getting bob and not bob#2 shows that the name was given up when the first bob left.
    QCOMPARE(bobAgain->welcome.value(1), u"2010 NAME bob"_s);
    QCOMPARE(alice->drain(), QStringList{u"1002 JOIN bob 0010 [CHAT]"_s});
}

void TestLocalGateway::log()
{
    auto alice = logIn("alice");
    QVERIFY(alice);
    // Read while the socket is connected, since the port is 0 afterwards. It is the port the
    // gateway sees as the other end of the connection.
    const quint16 alicePort = alice->socket.localPort();
    alice->socket.disconnectFromHost();
    QTRY_VERIFY(m_gateway.log.contains(u"disconnected"_s));

    // Comparing the complete log also rules out extra lines. The empty string at the end comes
    // from splitting after the last line end.
    QCOMPARE(m_gateway.log.split(u'\n'), (QStringList{
                                             u"listening on 127.0.0.1:%1"_s.arg(m_gateway.port),
                                             u"#1 connected from 127.0.0.1:%1"_s.arg(alicePort),
                                             u"#1 logged in as alice"_s,
                                             u"#1 disconnected (alice)"_s,
                                             QString(),
                                         }));
}

// A client that stops reading is dropped before what the others say piles up for it.
void TestLocalGateway::clientNotReading()
{
    m_gateway.start({u"--no-flood-limit"_s});
    auto alice = logIn("alice");
    QVERIFY(alice);
    auto bob = logIn("bob");
    QVERIFY(bob);
    alice->drain();
    // Qt then takes at most one byte from the system, whose buffers fill up until the gateway can
    // send no more and has to keep bob's lines itself.
    bob->socket.setReadBufferSize(1);

    const QString dropped = u"#2 disconnected (bob): not reading\n"_s;
    const QByteArray burst = QByteArray(1000, 'a').append("\r\n").repeated(64);
    // Stops after 256 MiB, so that a gateway that never drops bob fails the check below and does
    // not keep the loop going. The bursts are needed because the system's buffers take an unknown
    // amount before anything waits in the gateway.
    for (int sent = 0; !m_gateway.log.contains(dropped) && sent < 256 * 1024 * 1024;
         sent += burst.size()) {
        alice->send(burst);
        QVERIFY(alice->socket.bytesToWrite() == 0 || alice->socket.waitForBytesWritten(waitMs));
        // Waiting on alice's socket serves that socket alone; the log is brought up to date by the
        // event loop.
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY(m_gateway.log.contains(dropped));
    QCOMPARE(alice->drain(), QStringList{u"1003 LEAVE bob 0010"_s});
}

namespace {

const QString tooFast =
    u"1019 ERROR \"Sending too fast; the line was dropped. Wait a few seconds.\""_s;
const QString kicked = u"1019 ERROR \"Sending too fast; disconnected.\""_s;

// The number is the limit in force, not the length of the line that broke it.
QString tooLong(int bytes)
{
    return u"1019 ERROR \"Line too long (over %1 bytes); it was dropped.\""_s.arg(bytes);
}

// The line others receive when alice says text. The name is fixed, so it suits tests in which she
// is the one who talks.
QString talk(const QByteArray &text)
{
    return u"1005 TALK alice 0010 \"%1\""_s.arg(QString::fromUtf8(text));
}

} // namespace

void TestLocalGateway::flood_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArrayList>("burst"); // alice's lines, in one write
    QTest::addColumn<QStringList>("answers");  // what alice gets back
    QTest::addColumn<QStringList>("relayed");  // what bob gets from her
    QTest::addColumn<bool>("disconnected");

    const QStringList defaults;
    QTest::newRow("four lines pass") << defaults << QByteArrayList(4, "hi") << QStringList{}
                                     << QStringList(4, talk("hi")) << false;
    // The default figures fit a count in which each line adds at least 1: from 5 on lines are
    // refused, and at 10 the client is disconnected. Refused lines count too, which is how lines
    // five to nine lead to the tenth.
    QTest::newRow("ten lines: four pass, five refused, disconnected")
        << defaults << QByteArrayList(10, "hi") << QStringList(5, tooFast) + QStringList{kicked}
        << QStringList(4, talk("hi")) << true;
    // The counts run 1, 2, 4, 5, 6: the whisper, the empty line, the emote counting twice, then
    // two lines that are refused. The unknown command thus gets the flood error and not its usual
    // one.
    QTest::newRow("commands and empty lines count, an emote twice")
        << defaults << QByteArrayList{"/w bob one", "", "/me waves", "/dance", "hi"}
        << QStringList{u"1010 WHISPERTO bob 0010 \"one\""_s, u"1023 EMOTE alice 0010 \"waves\""_s,
                       tooFast, tooFast}
        << QStringList{u"1004 WHISPER alice 0010 \"one\""_s, u"1023 EMOTE alice 0010 \"waves\""_s}
        << false;
    const QByteArray longest(160, 'x');
    // Length counts as well. These rows fit 1 for every 40 bytes begun: 160 bytes make 4 and pass,
    // and 161 make 5, for a total of 9, which is refused but still short of 10.
    QTest::newRow("160 bytes pass, 161 are refused")
        << defaults << QByteArrayList{longest, longest + 'y'} << QStringList{tooFast}
        << QStringList{talk(longest)} << false;
    // Over the length limit, the line gets that error in place of the flood one, although its 201
    // bytes would also be refused for their count.
    QTest::newRow("201 bytes are too long") << defaults << QByteArrayList{QByteArray(201, 'x')}
                                            << QStringList{tooLong(200)} << QStringList{} << false;
    // 190 bytes count 5 each, so the first line reaches the refusal at 5 and the second the
    // disconnection at 10.
    QTest::newRow("two lines of 190 bytes disconnect")
        << defaults << QByteArrayList(2, QByteArray(190, 'x')) << QStringList{tooFast, kicked}
        << QStringList{} << true;
    QTest::newRow("a line over 1024 bytes disconnects")
        << defaults << QByteArrayList{QByteArray(2000, 'x')} << QStringList{kicked} << QStringList{}
        << true;

    const QStringList tight{u"--flood-unit"_s,       u"10"_s, u"--flood-refuse"_s,   u"3"_s,
                            u"--flood-disconnect"_s, u"4"_s,  u"--flood-max-line"_s, u"30"_s};
    // With a unit of 10 bytes, the ten digits count 1 and pass, the eleven bytes count 2 and reach
    // 3, where lines are refused, and the b reaches 4, where the client is disconnected.
    QTest::newRow("other limits") << tight << QByteArrayList{"0123456789", "0123456789a", "b"}
                                  << QStringList{tooFast, kicked} << QStringList{talk("0123456789")}
                                  << true;
    // The large unit keeps the count at 1 for each line, so the second one fails on its 31 bytes
    // alone.
    QTest::newRow("other limits, too long")
        << QStringList{u"--flood-unit"_s, u"100"_s, u"--flood-max-line"_s, u"30"_s}
        << QByteArrayList{QByteArray(30, 'x'), QByteArray(31, 'x')} << QStringList{tooLong(30)}
        << QStringList{talk(QByteArray(30, 'x'))} << false;
    QTest::newRow("turned off") << QStringList{u"--no-flood-limit"_s}
                                << QByteArrayList(50, QByteArray(200, 'x')) << QStringList{}
                                << QStringList(50, talk(QByteArray(200, 'x'))) << false;
}

// The rule against the real process: a burst all lands in one window, so it is counted alike
// however fast the machine.
void TestLocalGateway::flood()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArrayList, burst);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, relayed);
    QFETCH(bool, disconnected);

    m_gateway.start(options);
    auto alice = logIn("alice");
    QVERIFY(alice);
    auto bob = logIn("bob");
    QVERIFY(bob);
    // Waits and clears in place of a drain, because a /help from alice would count towards the
    // limit and shift every row.
    QVERIFY(alice->waitForLine(u"1002 JOIN bob 0010 [CHAT]"_s));
    alice->lines.clear();

    // A single write puts all the lines before the gateway together. join sets a line end between
    // them, and the last one needs its own.
    alice->send(burst.join("\r\n") + "\r\n");
    // Every line has its answer or its relay, the last line's too.
    QTRY_VERIFY_WITH_TIMEOUT(
        alice->lines.size() >= answers.size() && bob->lines.size() >= relayed.size(), waitMs);
    if (disconnected) {
        QTRY_VERIFY_WITH_TIMEOUT(alice->isClosed(), waitMs);
        QVERIFY(bob->waitForLine(u"1003 LEAVE alice 0010"_s));
        // Changes this row's own copy of the list: when alice is thrown out, bob also sees her
        // leave after the lines that passed.
        relayed.append(u"1003 LEAVE alice 0010"_s);
        QTRY_VERIFY(m_gateway.log.contains(u"#1 disconnected (alice): sending too fast\n"_s));
    }
    QCOMPARE(bob->drain(), relayed);
    // Compares lines directly, since alice may be disconnected by now or have no room left for
    // another command.
    QCOMPARE(alice->lines, answers);
    QCOMPARE(alice->isClosed(), disconnected);
}

// Connections past the maximum are told so and closed; a place that comes free is taken again.
void TestLocalGateway::maxClients()
{
    m_gateway.start({u"--max-clients"_s, u"2"_s});
    auto alice = logIn("alice");
    QVERIFY(alice);
    auto early = connectClient(); // not logged in yet, and already counted
    QVERIFY(early);

    // As Quorrel does, it sends its login as soon as it is connected.
    auto refused = connectClient();
    QVERIFY(refused);
    // Has to be read before the gateway closes the connection, after which the port is no longer
    // known.
    const quint16 refusedPort = refused->socket.localPort();
    // Closing a TCP connection with unread input can reset it and destroy an answer still on its
    // way. The login sent here checks that the error line arrives all the same.
    refused->send(login("carol"));
    QTRY_VERIFY_WITH_TIMEOUT(refused->isClosed(), waitMs);
    QCOMPARE(refused->lines,
             QStringList{u"1019 ERROR \"The gateway is full; try again later.\""_s});
    QTRY_VERIFY(m_gateway.log.contains(u"#3 refused from 127.0.0.1:%1: the gateway is full "
                                       "(--max-clients 2)\n"_s.arg(refusedPort)));

    early->socket.abort();
    // The place is free once the gateway has noticed the abort, so bob must not try earlier. The
    // log line has no name in brackets because this client never logged in.
    QTRY_VERIFY(m_gateway.log.contains(u"#2 disconnected\n"_s));
    auto bob = logIn("bob");
    QVERIFY(bob);
    QCOMPARE(alice->drain(), QStringList{u"1002 JOIN bob 0010 [CHAT]"_s});
}

// Clients that stop reading are closed once what waits for all of them together passes the
// total, before any one of them holds what a single client may.
void TestLocalGateway::unsentTotal()
{
    // The total is given in MiB: 1 here shows up as 1024 KiB in the log line checked below.
    m_gateway.start({u"--no-flood-limit"_s, u"--max-unsent"_s, u"1"_s});
    auto alice = logIn("alice");
    QVERIFY(alice);
    auto carol = logIn("carol");
    QVERIFY(carol);
    constexpr int idleCount = 4;
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < idleCount; ++i) {
        idle.push_back(logIn("idle" + QByteArray::number(i)));
        QVERIFY(idle.back());
        // As in clientNotReading, this makes the client's unsent lines pile up in the gateway,
        // here for four clients at once.
        idle.back()->socket.setReadBufferSize(1);
    }
    alice->drain();
    carol->drain();

    const auto idleGone = [&] { return m_gateway.log.count(u"disconnected (idle"_s); };
    // 1002 bytes with the line end, so a burst of 64 stays far below the total of 1 MiB.
    const QByteArray line = QByteArray(1000, 'a') + "\r\n";
    const QByteArray burst = line.repeated(64);
    int lines = 0;
    // Each burst waits for carol to have it, as a client that keeps up would.
    while (idleGone() < idleCount && lines < 256 * 1024) {
        alice->send(burst);
        lines += 64;
        // Keeps alice from running ahead of carol, whose own waiting lines would otherwise add to
        // the total. qWaitFor also runs the event loop, through which the log grows and idleGone
        // changes.
        QVERIFY(QTest::qWaitFor([&] { return carol->lines.size() >= lines; }, waitMs));
    }
    QTRY_COMPARE(idleGone(), idleCount);
    // The last one alone reaches the total and its own limit at once.
    const QString overTotal =
        u"not reading, with over 1024 KiB waiting for all clients together\n"_s;
    // With four idle clients, at least three must have gone because of the total; the last may be
    // logged with either reason.
    QVERIFY2(m_gateway.log.count(overTotal) >= idleCount - 1, qPrintable(m_gateway.log));

    // The client that reads gets everything and stays, and so does the one that talks.
    const QStringList got = carol->drain();
    // Each line sent must have reached carol exactly once; chopped(2) takes off the CR LF, which
    // is not part of the relayed text.
    QCOMPARE(got.count(talk(line.chopped(2))), lines);
    QCOMPARE(got.size(), lines + idleCount); // and a 1003 for each that went
    QVERIFY(!alice->isClosed());
}

// Under a low limit on open files, the gateway takes no more clients than it can keep open,
// and turns the next away as it does past --max-clients.
void TestLocalGateway::openFileLimit()
{
    // 48 is the number of open files the process may have. The 100 clients asked for do not fit
    // into that, so the gateway lowers its own maximum to 16 and says so before anything else in
    // the log.
    m_gateway.start({u"--max-clients"_s, u"100"_s}, 48);
    QVERIFY2(m_gateway.log.startsWith(
                 u"only 16 clients fit the limit on open files; --max-clients is 16\n"_s),
             qPrintable(m_gateway.log));
    // Keeps all sixteen connected; a client destroyed early would give its place back, and the
    // seventeenth would then be let in.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 16; ++i) {
        clients.push_back(logIn("user" + QByteArray::number(i)));
        QVERIFY(clients.back());
    }
    auto refused = connectClient();
    QVERIFY(refused);
    QVERIFY(refused->waitForLine(u"1019 ERROR \"The gateway is full; try again later.\""_s));
    QTRY_VERIFY_WITH_TIMEOUT(refused->isClosed(), waitMs);
}

// Sockets and the gateway process need an event loop but no window system, which a
// QCoreApplication provides.
QTEST_GUILESS_MAIN(TestLocalGateway)
#include "tst_localgateway.moc"
