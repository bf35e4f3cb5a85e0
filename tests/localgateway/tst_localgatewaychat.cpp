/*
 * Runs scripted clients against a local gateway and compares the exact lines each of them
 * receives. A test logs users in, sends raw bytes from one and drains the others, so a line that
 * is missing, extra or out of order fails it. Sender and bystanders are both checked, because talk
 * does not come back to its sender while emotes do and whispers are answered in another form.
 * Tests that send many or long lines start the gateway with the flood rule off, or its verdicts
 * would mix with the answers under test.
 */
#include "localgatewayfixture.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace LocalGatewayFixture;

// What the local gateway relays between logged-in users: talk, whispers and emotes, the
// commands it refuses, channels joined, and lines too long.
class TestLocalGatewayChat : public GatewayTest
{
    Q_OBJECT

private slots:
    void relay_data();
    void relay();
    void whisper();
    void emote();
    void refused_data();
    void refused();
    void joinOpen();
    void help();
    void longLine_data();
    void longLine();
};

void TestLocalGatewayChat::relay_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("relayed");

    QTest::newRow("plain") << "hello there"_ba << u"1005 TALK alice 0010 \"hello there\""_s;
    // The literal is split before the e, which is a hex digit and would otherwise be read as part
    // of the escape \x9f.
    QTest::newRow("utf-8") << "gr\xc3\xbc\xc3\x9f"
                              "e"_ba
                           << u"1005 TALK alice 0010 \"grüße\""_s;
    // Quotes inside the text are relayed as they are, without escaping, so the text ends at the
    // last quote of the line and not at the next one.
    QTest::newRow("double quotes") << "say \"hi\""_ba << u"1005 TALK alice 0010 \"say \"hi\"\""_s;
    QTest::newRow("spaces kept") << "  two  "_ba << u"1005 TALK alice 0010 \"  two  \""_s;
    // A byte that is not valid UTF-8 becomes U+FFFD; the rest of the line is still relayed.
    QTest::newRow("not utf-8") << "\xff"
                                  "ok"_ba
                               << u"1005 TALK alice 0010 \"\uFFFDok\""_s;
    // The length is given because QByteArray would otherwise stop at the zero byte and send just
    // the a.
    QTest::newRow("zero byte") << QByteArray("a\0b", 3) << u"1005 TALK alice 0010 \"a\0b\""_s;
}

void TestLocalGatewayChat::relay()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, relayed);

    // Both are in the channel before alice connects, so each must see her join ahead of her first
    // line.
    auto [bob, carol] = logInUsers({"bob", "carol"});
    QVERIFY(bob && carol);
    // The first line may come in the same write as the login.
    auto alice = connectClient();
    QVERIFY(alice);
    alice->send(login("alice") + sent + "\r\n\r\n");
    QVERIFY(alice->waitForLine(welcomeEnd));
    // Drops the welcome, so that the comparison below covers only what comes after it.
    alice->lines.clear();

    QCOMPARE(alice->drain(), QStringList{}); // not back to the sender; the empty line is ignored
    QCOMPARE(bob->drain(), (QStringList{u"1002 JOIN alice 0010 [CHAT]"_s, relayed}));
    QCOMPARE(carol->drain(), (QStringList{u"1002 JOIN alice 0010 [CHAT]"_s, relayed}));
}

void TestLocalGatewayChat::whisper()
{
    m_gateway.start({u"--no-flood-limit"_s});
    auto [alice, bob, carol] = logInUsers({"alice", "bob", "carol"});
    QVERIFY(alice && bob && carol);

    // The text is everything after the name, spaces and comma included. The sender's copy names
    // the receiver, and the receiver's copy names the sender.
    alice->send("/w bob psst, a secret\r\n");
    QCOMPARE(alice->drain(), QStringList{u"1010 WHISPERTO bob 0010 \"psst, a secret\""_s});
    QCOMPARE(bob->drain(), QStringList{u"1004 WHISPER alice 0010 \"psst, a secret\""_s});

    // Back, naming the user in another case: the lines carry the name as assigned.
    bob->send("/W ALICE  got it\r\n");
    QCOMPARE(bob->drain(), QStringList{u"1010 WHISPERTO alice 0010 \"got it\""_s});
    QCOMPARE(alice->drain(), QStringList{u"1004 WHISPER bob 0010 \"got it\""_s});

    // Across channels too.
    carol->send("/join Elsewhere\r\n");
    // Discards the answer to the join, so that the next drain holds the whisper's answer alone.
    carol->drain();
    carol->send("/w alice hi\r\n");
    QCOMPARE(carol->drain(), QStringList{u"1010 WHISPERTO alice 0010 \"hi\""_s});
    QCOMPARE(alice->drain(),
             (QStringList{u"1003 LEAVE carol 0010"_s, u"1004 WHISPER carol 0010 \"hi\""_s}));
}

// Unlike talk, an emote goes to its sender as well, as the same line that the others get.
void TestLocalGatewayChat::emote()
{
    auto [alice, bob] = logInUsers({"alice", "bob"});
    QVERIFY(alice && bob);

    alice->send("/me waves at \"everyone\"\r\n");
    const QStringList emoted{u"1023 EMOTE alice 0010 \"waves at \"everyone\"\""_s};
    QCOMPARE(alice->drain(), emoted);
    QCOMPARE(bob->drain(), emoted);
}

void TestLocalGatewayChat::refused_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("answer");

    // Wraps a text in the error line, so that the rows below hold just the wording.
    const auto error = [](const QString &text) { return u"1019 ERROR \"%1\""_s.arg(text); };
    QTest::newRow("whisper to nobody") << "/w nobody hi"_ba << error(u"No such user: nobody"_s);
    QTest::newRow("whisper without text") << "/w bob"_ba << error(u"Usage: /w name text"_s);
    QTest::newRow("whisper without name") << "/w"_ba << error(u"Usage: /w name text"_s);
    QTest::newRow("emote without text") << "/me"_ba << error(u"Usage: /me text"_s);
    // Spaces after the command are not a channel name, so this counts as a missing argument.
    QTest::newRow("join without channel") << "/join  "_ba << error(u"Usage: /join channel"_s);
    // The answer repeats the command word without its arguments.
    QTest::newRow("unknown command") << "/dance now"_ba << error(u"Unknown command: /dance"_s);
    QTest::newRow("slash alone") << "/"_ba << error(u"Unknown command: /"_s);
    // Commands must be written out: /jo is not taken for /join.
    QTest::newRow("prefix of a command") << "/jo Chat"_ba << error(u"Unknown command: /jo"_s);

    // These joins are refused by how the name begins: "Full House" is answered like "Full", and
    // "closedroom" like "Closed" in spite of its case. The answer repeats the name as alice typed
    // it.
    QTest::newRow("join full") << "/join Full"_ba << u"1013 CHANNELFULL \"Full\""_s;
    QTest::newRow("join full, longer name")
        << "/join Full House"_ba << u"1013 CHANNELFULL \"Full House\""_s;
    QTest::newRow("join missing") << "/join Closed"_ba << u"1014 NOCHANNEL \"Closed\""_s;
    QTest::newRow("join missing, other case")
        << "/join closedroom"_ba << u"1014 NOCHANNEL \"closedroom\""_s;
    QTest::newRow("join restricted") << "/join Staff"_ba << u"1015 RESTRICTED \"Staff\""_s;
    QTest::newRow("join restricted, longer")
        << "/join StaffRoom"_ba << u"1015 RESTRICTED \"StaffRoom\""_s;
}

// alice sends a line that the gateway refuses: she gets exactly its answer, bob gets nothing,
// and she is still in the Lobby with him. The flood rule is off, so that no row runs into it.
void TestLocalGatewayChat::refused()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, answer);

    m_gateway.start({u"--no-flood-limit"_s});
    auto [alice, bob] = logInUsers({"alice", "bob"});
    QVERIFY(alice && bob);

    alice->send(sent + "\r\n");
    QCOMPARE(alice->drain(), QStringList{answer});
    QCOMPARE(bob->drain(), QStringList{});

    // Shows that the refusal left her where she was: a failed join that had moved her out of the
    // channel would keep this line from bob.
    alice->send("still here\r\n");
    QCOMPARE(alice->drain(), QStringList{});
    QCOMPARE(bob->drain(), QStringList{u"1005 TALK alice 0010 \"still here\""_s});
}

void TestLocalGatewayChat::joinOpen()
{
    m_gateway.start({u"--no-flood-limit"_s});
    auto [alice, bob, carol] = logInUsers({"alice", "bob", "carol"});
    QVERIFY(alice && bob && carol);

    // Nobody is in Chat yet, so carol's listing names her alone; those she leaves in the Lobby are
    // told.
    carol->send("/join Chat\r\n");
    QCOMPARE(carol->drain(),
             (QStringList{u"1007 CHANNEL \"Chat\""_s, u"1001 USER carol 0010 [CHAT]"_s}));
    QCOMPARE(alice->drain(), QStringList{u"1003 LEAVE carol 0010"_s});
    QCOMPARE(bob->drain(), QStringList{u"1003 LEAVE carol 0010"_s});

    // A channel with users keeps the spelling it was opened with.
    alice->send("/join chat\r\n");
    QCOMPARE(alice->drain(),
             (QStringList{u"1007 CHANNEL \"Chat\""_s, u"1001 USER alice 0010 [CHAT]"_s,
                          u"1001 USER carol 0010 [CHAT]"_s}));
    QCOMPARE(carol->drain(), QStringList{u"1002 JOIN alice 0010 [CHAT]"_s});
    QCOMPARE(bob->drain(), QStringList{u"1003 LEAVE alice 0010"_s});

    // Talk stays inside the channel.
    alice->send("only for Chat\r\n");
    // The sender gets no copy, carol in Chat gets the line, and bob, still in the Lobby, gets
    // nothing.
    QCOMPARE(alice->drain(), QStringList{});
    QCOMPARE(carol->drain(), QStringList{u"1005 TALK alice 0010 \"only for Chat\""_s});
    QCOMPARE(bob->drain(), QStringList{});

    // Joining the channel one is in only lists it again.
    bob->send("/join LOBBY\r\n");
    QCOMPARE(bob->drain(),
             (QStringList{u"1007 CHANNEL \"Lobby\""_s, u"1001 USER bob 0010 [CHAT]"_s}));
    QCOMPARE(alice->drain(), QStringList{});
}

void TestLocalGatewayChat::help()
{
    auto alice = logIn("alice");
    QVERIFY(alice);
    alice->send("/HELP\r\n");
    // Waits for the last line before comparing the whole list, so that help still arriving is not
    // taken for help cut short.
    QVERIFY(alice->waitForLine(helpLines.last()));
    QCOMPARE(alice->lines, helpLines);
}

void TestLocalGatewayChat::longLine_data()
{
    // Each piece is a write of its own; errors counts the complaints alice gets, and relayed holds
    // what reaches bob.
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("errors");
    QTest::addColumn<QStringList>("relayed");

    // Exactly the longest line allowed, with CR LF not counted.
    const QByteArray limit(1024, 'x');
    const QString after = u"1005 TALK alice 0010 \"after\""_s;
    QTest::newRow("1024 bytes pass")
        << QByteArrayList{limit + "\r\n"} << 0
        << QStringList{u"1005 TALK alice 0010 \"%1\""_s.arg(QString::fromLatin1(limit))};
    // After the first piece 1025 bytes are waiting, but the last is a CR that may belong to the
    // line end. Judging the length at that point would drop a line that is just within the limit.
    QTest::newRow("CR LF cut at the limit")
        << QByteArrayList{limit + "\r", "\nafter\r\n"} << 0
        << QStringList{u"1005 TALK alice 0010 \"%1\""_s.arg(QString::fromLatin1(limit)), after};
    QTest::newRow("1025 bytes dropped")
        << QByteArrayList{limit + "y\r\nafter\r\n"} << 1 << QStringList{after};
    // The line passes the limit at the second piece and goes on through two more, yet it earns one
    // error. Its CR LF is cut in two as well, and the end must still be found while the line is
    // being dropped, or "after" would be lost with it.
    QTest::newRow("dropped in pieces")
        << QByteArrayList{limit, "yy", "zz\r", "\nafter\r\n"} << 1 << QStringList{after};
    QTest::newRow("two in one write")
        << QByteArrayList{limit + "1\r\n" + limit + "2\r\nafter\r\n"} << 2 << QStringList{after};
    // A CR without LF does not end a line, so this is one line of 2049 bytes and one error, not a
    // line of 1024 that passes and a second one.
    QTest::newRow("a lone CR inside")
        << QByteArrayList{limit + "\r" + limit, "\r\nafter\r\n"} << 1 << QStringList{after};
    // 64 pieces of 64 KiB with no line end among them: a single error is due however much follows,
    // and the next line must come through.
    QByteArrayList flood(64, QByteArray(64 * 1024, 'f'));
    flood.append("\r\nafter\r\n");
    QTest::newRow("4 MiB without an end") << flood << 1 << QStringList{after};
}

void TestLocalGatewayChat::longLine()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, errors);
    QFETCH(QStringList, relayed);

    m_gateway.start({u"--no-flood-limit"_s});
    auto [alice, bob] = logInUsers({"alice", "bob"});
    QVERIFY(alice && bob);

    // bob's /help round trip lets the gateway take each piece on its own.
    QStringList bobGot;
    for (const QByteArray &piece : pieces) {
        alice->send(piece);
        // The check for zero comes first because waitForBytesWritten() returns false when nothing
        // is left to write, which would fail the test for a piece already sent.
        QVERIFY(alice->socket.bytesToWrite() == 0 || alice->socket.waitForBytesWritten(waitMs));
        // A relay may turn up after any piece, so what bob gets along the way is kept and joined
        // with the last drain below.
        bobGot += bob->drain();
    }
    const QString error = u"1019 ERROR \"Line too long (over 1024 bytes); it was dropped.\""_s;
    // This constructor repeats the text errors times; with 0 the list is empty and alice must have
    // got nothing.
    QCOMPARE(alice->drain(), QStringList(errors, error));
    QCOMPARE(bobGot + bob->drain(), relayed);
}

// The sockets need an application object and its event loop, but no GUI.
QTEST_GUILESS_MAIN(TestLocalGatewayChat)
#include "tst_localgatewaychat.moc"
