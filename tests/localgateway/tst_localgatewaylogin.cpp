/*
 * Runs clients against a local gateway over sockets and compares what they receive, and what the
 * gateway logs, with exact lines. The fixture supplies the gateway, the login bytes and the
 * clients; a first client often acts as a witness, whose drained lines show whether the others
 * caused a JOIN or LEAVE. The _data slots feed rows to the slot of the same name. Connection
 * numbers such as #2 in the expected log lines follow the order in which a test connects its
 * clients, so that order must not change.
 */
#include "localgatewayfixture.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace LocalGatewayFixture;

// The local gateway from the first byte to the last: the welcome, the names it assigns, logins
// in pieces, refused or never finished, leaving, and what it logs.
class TestLocalGatewayLogin : public GatewayTest
{
    Q_OBJECT

private slots:
    void welcome();
    void assignedName_data();
    void assignedName();
    void loginSplit_data();
    void loginSplit();
    void loginRefused_data();
    void loginRefused();
    void loginTimeout();
    void disconnectLeaves();
    void log();
};

void TestLocalGatewayLogin::welcome()
{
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
    // A failed login yields a null pointer, so each one is checked before it is used.
    QVERIFY(bob);
    auto carol = logIn("carol");
    QVERIFY(carol);
    // Skips the banner at index 0 and takes the five lines after it: carol's name, the channel,
    // carol herself, then alice and bob in the order they came.
    QCOMPARE(carol->welcome.mid(1, 5), (QStringList{
                                           u"2010 NAME carol"_s,
                                           u"1007 CHANNEL \"Lobby\""_s,
                                           u"1001 USER carol 0010 [CHAT]"_s,
                                           u"1001 USER alice 0010 [CHAT]"_s,
                                           u"1001 USER bob 0010 [CHAT]"_s,
                                       }));
    // Users already present learn of a newcomer by 1002, and only of those who came after them:
    // alice sees bob and carol, bob sees carol alone.
    QCOMPARE(alice->drain(),
             (QStringList{u"1002 JOIN bob 0010 [CHAT]"_s, u"1002 JOIN carol 0010 [CHAT]"_s}));
    QCOMPARE(bob->drain(), QStringList{u"1002 JOIN carol 0010 [CHAT]"_s});
}

void TestLocalGatewayLogin::assignedName_data()
{
    // Names logged in beforehand, in this order; the same name may repeat, and then gets a suffix
    // of its own.
    QTest::addColumn<QByteArrayList>("present");
    QTest::addColumn<QList<int>>("left"); // which of them have left again
    QTest::addColumn<QByteArray>("requested");
    QTest::addColumn<QString>("assigned");

    const QList<int> none;
    QTest::newRow("free") << QByteArrayList{} << none << "alice"_ba << u"alice"_s;
    QTest::newRow("taken") << QByteArrayList{"alice"} << none << "alice"_ba << u"alice#2"_s;
    // Names are compared without regard to case, but the newcomer keeps the case it asked for.
    QTest::newRow("taken in other case")
        << QByteArrayList{"alice"} << none << "ALICE"_ba << u"ALICE#2"_s;
    QTest::newRow("taken twice") << QByteArrayList{"alice", "alice"} << none << "alice"_ba
                                 << u"alice#3"_s;
    // Here alice#2 was asked for literally and not handed out, and it still counts as taken, so
    // the next alice moves on to #3.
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
    // The four logins become alice, alice#2, alice#3 and alice#4. Indexes 3 and 1 leave, which
    // frees #4 and then #2, and the lower of the two is given out, not the one freed first.
    QTest::newRow("lowest freed suffix")
        << threeAlices + QByteArrayList{"alice"} << QList<int>{3, 1} << "alice"_ba << u"alice#2"_s;
    QTest::newRow("every suffix freed")
        << threeAlices << QList<int>{2, 1} << "alice"_ba << u"alice#2"_s;
    // Index 0 is the plain alice. With it gone the bare name is free again, although alice#2 and
    // alice#3 are still there.
    QTest::newRow("name freed, suffix still taken")
        << threeAlices << QList<int>{0} << "alice"_ba << u"alice"_s;
    QTest::newRow("suffix asked for and freed") << QByteArrayList{"alice", "alice#2", "alice"}
                                                << QList<int>{1} << "ALICE"_ba << u"ALICE#2"_s;
}

void TestLocalGatewayLogin::assignedName()
{
    QFETCH(QByteArrayList, present);
    QFETCH(QList<int>, left);
    QFETCH(QByteArray, requested);
    QFETCH(QString, assigned);

    // Owns the earlier clients until the test ends, so their connections stay open and their names
    // stay taken.
    std::vector<std::unique_ptr<Client>> others;
    for (const QByteArray &name : present) {
        others.push_back(logIn(name));
        QVERIFY(others.back());
    }
    for (int i : left)
        others[i]->socket.abort();
    // Waits until the gateway has noticed every departure, since a login that overtook one would
    // still find the name taken. The count is 0 at once when nobody leaves.
    QTRY_COMPARE(m_gateway.log.count(u" disconnected ("_s), left.size());
    auto client = logIn(requested);
    QVERIFY(client);
    QCOMPARE(client->welcome.value(1), u"2010 NAME "_s + assigned);
    QCOMPARE(client->welcome.value(3), u"1001 USER %1 0010 [CHAT]"_s.arg(assigned));
    // The closing newline keeps a longer name from matching: without it, alice would also be found
    // in a line about alice#2.
    QTRY_VERIFY(m_gateway.log.contains(u"logged in as "_s + assigned + u'\n'));
}

void TestLocalGatewayLogin::loginSplit_data()
{
    // Offsets at which the login is cut, in ascending order and strictly inside it: {3} sends
    // bytes 0 to 2, then the rest.
    QTest::addColumn<QList<int>>("cuts");

    const int length = int(login("bob").size());
    QList<int> everyByte;
    for (int i = 1; i < length; ++i)
        everyByte.append(i);
    QTest::newRow("one write") << QList<int>{};
    QTest::newRow("every byte alone") << everyByte;
    QTest::newRow("between the first two bytes") << QList<int>{1};
    QTest::newRow("inside the name") << QList<int>{3};
    // Two leading bytes and the three of bob put CR at offset 5, so a cut at 6 leaves LF to open
    // the next piece.
    QTest::newRow("between CR and LF") << QList<int>{6};
    QTest::newRow("before the last LF") << QList<int>{length - 1};
}

void TestLocalGatewayLogin::loginSplit()
{
    QFETCH(QList<int>, cuts);

    m_gateway.start({u"--no-flood-limit"_s});

    auto probe = logIn("probe");
    QVERIFY(probe);
    auto bob = connectClient();
    QVERIFY(bob);

    const QByteArray bytes = login("bob");
    int from = 0;
    // Each round sends the bytes from the previous cut up to this one; an empty list skips the
    // loop and the whole login goes out below in one write.
    for (int cut : cuts) {
        bob->send(bytes.sliced(from, cut - from));
        from = cut;
        // Let the gateway take this piece on its own before the next one goes out.
        QCOMPARE(probe->drain(), QStringList{});
        QCOMPARE(bob->lines, QStringList{});
    }
    bob->send(bytes.sliced(from));
    QVERIFY(bob->waitForLine(welcomeEnd));
    QCOMPARE(bob->lines.value(1), u"2010 NAME bob"_s);
    // One JOIN, and only after the last piece: the drains in the loop found none.
    QCOMPARE(probe->drain(), QStringList{u"1002 JOIN bob 0010 [CHAT]"_s});
}

void TestLocalGatewayLogin::loginRefused_data()
{
    // Each piece but the last must leave the connection open, and the last must close it, so a row
    // needs at least one piece.
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QString>("reason");

    const QString notLogin = u"not a login"_s;
    // The literal is split after the second byte because b is a hex digit and would otherwise be
    // read as part of the \x03 escape.
    QTest::newRow("bytes swapped") << QByteArrayList{"\x04\x03"
                                                     "bob\r\npw\r\n"}
                                   << notLogin;
    QTest::newRow("wrong second byte") << QByteArrayList{"\x03\x05"
                                                         "bob\r\npw\r\n"}
                                       << notLogin;
    // The first byte alone could still begin a login, so the refusal has to wait for the second.
    QTest::newRow("wrong second byte later") << QByteArrayList{"\x03", "\x05"} << notLogin;
    QTest::newRow("a text line") << QByteArrayList{"hello\r\n"} << notLogin;
    // Built by count, because a QByteArray made from a C string would end at the zero and be
    // empty.
    QTest::newRow("a zero byte") << QByteArrayList{QByteArray(1, '\0')} << notLogin;
    // No line end is sent, so the gateway has to refuse on length alone instead of waiting for
    // one.
    QTest::newRow("name too long")
        << QByteArrayList{"\x03\x04" + QByteArray(2000, 'n')} << u"login line too long"_s;
    QTest::newRow("password too long") << QByteArrayList{"\x03\x04"
                                                         "bob\r\n",
                                                         QByteArray(1025, 'p') + "\r\n"}
                                       << u"login line too long"_s;
}

void TestLocalGatewayLogin::loginRefused()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QString, reason);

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
    // A refused client gets no line at all, not even the banner; the reason appears only in the
    // log, where the probe is #1 and this client #2.
    QCOMPARE(client->lines, QStringList{});
    QTRY_VERIFY(m_gateway.log.contains(u"#2 disconnected: "_s + reason + u'\n'));
    QCOMPARE(probe->drain(), QStringList{});
}

void TestLocalGatewayLogin::loginTimeout()
{
    m_gateway.stop();
    m_gateway.start({u"--login-timeout"_s, u"300"_s});

    auto alice = logIn("alice");
    QVERIFY(alice);
    auto silent = connectClient();
    QVERIFY(silent);
    auto unfinished = connectClient();
    QVERIFY(unfinished);
    unfinished->send(login("bob").chopped(2)); // the password's CR LF never comes

    QTRY_VERIFY_WITH_TIMEOUT(silent->isClosed() && unfinished->isClosed(), waitMs);
    // Neither client is told why it was dropped. Alice connected first as #1, which makes the
    // silent one #2 and the unfinished one #3 in the log.
    QCOMPARE(silent->lines, QStringList{});
    QCOMPARE(unfinished->lines, QStringList{});
    QTRY_VERIFY(m_gateway.log.contains(u"#2 disconnected: login timed out\n"_s));
    QTRY_VERIFY(m_gateway.log.contains(u"#3 disconnected: login timed out\n"_s));
    // A client that did log in is past the timeout and stays.
    QCOMPARE(alice->drain(), QStringList{});
    QVERIFY(!alice->isClosed());
}

void TestLocalGatewayLogin::disconnectLeaves()
{
    auto [alice, bob] = logInUsers({"alice", "bob"});
    QVERIFY(alice && bob);

    bob->socket.disconnectFromHost();
    QVERIFY(alice->waitForLine(u"1003 LEAVE bob 0010"_s));
    QCOMPARE(alice->drain(), QStringList{u"1003 LEAVE bob 0010"_s});

    // Nobody sees a client that never logged in go, and a name is free once its user left.
    auto early = connectClient();
    QVERIFY(early);
    // Seven bytes are the two leading ones and carol, so the connection drops before the name's
    // line has even ended.
    early->send(login("carol").first(7));
    early->socket.abort();
    auto bobAgain = logIn("bob");
    QVERIFY(bobAgain);
    QCOMPARE(bobAgain->welcome.value(1), u"2010 NAME bob"_s);
    // The second bob's JOIN is all alice sees, so carol's broken login caused neither a JOIN nor a
    // LEAVE.
    QCOMPARE(alice->drain(), QStringList{u"1002 JOIN bob 0010 [CHAT]"_s});
}

void TestLocalGatewayLogin::log()
{
    auto alice = logIn("alice");
    QVERIFY(alice);
    // Read while still connected, since a closed socket no longer reports its local port.
    const quint16 alicePort = alice->socket.localPort();
    alice->socket.disconnectFromHost();
    QTRY_VERIFY(m_gateway.log.contains(u"disconnected"_s));

    // Compares the whole log, so one extra line fails the test. The empty string at the end is
    // what split leaves after the final newline.
    QCOMPARE(m_gateway.log.split(u'\n'), (QStringList{
                                             u"listening on 127.0.0.1:%1"_s.arg(m_gateway.port),
                                             u"#1 connected from 127.0.0.1:%1"_s.arg(alicePort),
                                             u"#1 logged in as alice"_s,
                                             u"#1 disconnected (alice)"_s,
                                             QString(),
                                         }));
}

QTEST_GUILESS_MAIN(TestLocalGatewayLogin)
#include "tst_localgatewaylogin.moc"
