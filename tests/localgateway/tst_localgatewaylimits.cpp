#include "localgatewayfixture.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace LocalGatewayFixture;

// The local gateway's limits: a client that stops reading, the flood rule, the most clients,
// the total waiting for clients that do not read, and a low limit on open files.
class TestLocalGatewayLimits : public GatewayTest
{
    Q_OBJECT

private slots:
    void clientNotReading();
    void flood_data();
    void flood();
    void maxClients();
    void unsentTotal();
    void openFileLimit();
};

// A client that stops reading is dropped before what the others say piles up for it.
void TestLocalGatewayLimits::clientNotReading()
{
    m_gateway.start({u"--no-flood-limit"_s});
    auto [alice, bob] = logInUsers({"alice", "bob"});
    QVERIFY(alice && bob);
    bob->socket.setReadBufferSize(1);

    const QString dropped = u"#2 disconnected (bob): not reading\n"_s;
    const QByteArray burst = QByteArray(1000, 'a').append("\r\n").repeated(64);
    for (int sent = 0; !m_gateway.log.contains(dropped) && sent < 256 * 1024 * 1024;
         sent += burst.size()) {
        alice->send(burst);
        QVERIFY(alice->socket.bytesToWrite() == 0 || alice->socket.waitForBytesWritten(waitMs));
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY(m_gateway.log.contains(dropped));
    QCOMPARE(alice->drain(), QStringList{u"1003 LEAVE bob 0010"_s});
}

namespace {

const QString tooFast =
    u"1019 ERROR \"Sending too fast; the line was dropped. Wait a few seconds.\""_s;
const QString kicked = u"1019 ERROR \"Sending too fast; disconnected.\""_s;

QString tooLong(int bytes)
{
    return u"1019 ERROR \"Line too long (over %1 bytes); it was dropped.\""_s.arg(bytes);
}

QString talk(const QByteArray &text)
{
    return u"1005 TALK alice 0010 \"%1\""_s.arg(QString::fromUtf8(text));
}

} // namespace

void TestLocalGatewayLimits::flood_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArrayList>("burst"); // alice's lines, in one write
    QTest::addColumn<QStringList>("answers");  // what alice gets back
    QTest::addColumn<QStringList>("relayed");  // what bob gets from her
    QTest::addColumn<bool>("disconnected");

    const QStringList defaults;
    QTest::newRow("four lines pass") << defaults << QByteArrayList(4, "hi") << QStringList{}
                                     << QStringList(4, talk("hi")) << false;
    QTest::newRow("ten lines: four pass, five refused, disconnected")
        << defaults << QByteArrayList(10, "hi") << QStringList(5, tooFast) + QStringList{kicked}
        << QStringList(4, talk("hi")) << true;
    QTest::newRow("commands and empty lines count, an emote twice")
        << defaults << QByteArrayList{"/w bob one", "", "/me waves", "/dance", "hi"}
        << QStringList{u"1010 WHISPERTO bob 0010 \"one\""_s, u"1023 EMOTE alice 0010 \"waves\""_s,
                       tooFast, tooFast}
        << QStringList{u"1004 WHISPER alice 0010 \"one\""_s, u"1023 EMOTE alice 0010 \"waves\""_s}
        << false;
    const QByteArray longest(160, 'x');
    QTest::newRow("160 bytes pass, 161 are refused")
        << defaults << QByteArrayList{longest, longest + 'y'} << QStringList{tooFast}
        << QStringList{talk(longest)} << false;
    QTest::newRow("201 bytes are too long") << defaults << QByteArrayList{QByteArray(201, 'x')}
                                            << QStringList{tooLong(200)} << QStringList{} << false;
    QTest::newRow("two lines of 190 bytes disconnect")
        << defaults << QByteArrayList(2, QByteArray(190, 'x')) << QStringList{tooFast, kicked}
        << QStringList{} << true;
    QTest::newRow("a line over 1024 bytes disconnects")
        << defaults << QByteArrayList{QByteArray(2000, 'x')} << QStringList{kicked} << QStringList{}
        << true;

    const QStringList tight{u"--flood-unit"_s,       u"10"_s, u"--flood-refuse"_s,   u"3"_s,
                            u"--flood-disconnect"_s, u"4"_s,  u"--flood-max-line"_s, u"30"_s};
    QTest::newRow("other limits") << tight << QByteArrayList{"0123456789", "0123456789a", "b"}
                                  << QStringList{tooFast, kicked} << QStringList{talk("0123456789")}
                                  << true;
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
void TestLocalGatewayLimits::flood()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArrayList, burst);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, relayed);
    QFETCH(bool, disconnected);

    m_gateway.start(options);
    auto [alice, bob] = logInUsers({"alice", "bob"});
    QVERIFY(alice && bob);

    alice->send(burst.join("\r\n") + "\r\n");
    // Every line has its answer or its relay, the last line's too.
    QTRY_VERIFY_WITH_TIMEOUT(
        alice->lines.size() >= answers.size() && bob->lines.size() >= relayed.size(), waitMs);
    if (disconnected) {
        QTRY_VERIFY_WITH_TIMEOUT(alice->isClosed(), waitMs);
        QVERIFY(bob->waitForLine(u"1003 LEAVE alice 0010"_s));
        relayed.append(u"1003 LEAVE alice 0010"_s);
        QTRY_VERIFY(m_gateway.log.contains(u"#1 disconnected (alice): sending too fast\n"_s));
    }
    QCOMPARE(bob->drain(), relayed);
    QCOMPARE(alice->lines, answers);
    QCOMPARE(alice->isClosed(), disconnected);
}

// Connections past the maximum are told so and closed; a place that comes free is taken again.
void TestLocalGatewayLimits::maxClients()
{
    m_gateway.start({u"--max-clients"_s, u"2"_s});
    auto alice = logIn("alice");
    QVERIFY(alice);
    auto early = connectClient(); // not logged in yet, and already counted
    QVERIFY(early);

    // As Quorrel does, it sends its login as soon as it is connected.
    auto refused = connectClient();
    QVERIFY(refused);
    const quint16 refusedPort = refused->socket.localPort();
    refused->send(login("carol"));
    QTRY_VERIFY_WITH_TIMEOUT(refused->isClosed(), waitMs);
    QCOMPARE(refused->lines,
             QStringList{u"1019 ERROR \"The gateway is full; try again later.\""_s});
    QTRY_VERIFY(m_gateway.log.contains(u"#3 refused from 127.0.0.1:%1: the gateway is full "
                                       "(--max-clients 2)\n"_s.arg(refusedPort)));

    early->socket.abort();
    QTRY_VERIFY(m_gateway.log.contains(u"#2 disconnected\n"_s));
    auto bob = logIn("bob");
    QVERIFY(bob);
    QCOMPARE(alice->drain(), QStringList{u"1002 JOIN bob 0010 [CHAT]"_s});
}

// Clients that stop reading are closed once what waits for all of them together passes the
// total, before any one of them holds what a single client may.
void TestLocalGatewayLimits::unsentTotal()
{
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
        idle.back()->socket.setReadBufferSize(1);
    }
    alice->drain();
    carol->drain();

    const auto idleGone = [&] { return m_gateway.log.count(u"disconnected (idle"_s); };
    const QByteArray line = QByteArray(1000, 'a') + "\r\n";
    const QByteArray burst = line.repeated(64);
    int lines = 0;
    // Each burst waits for carol to have it, as a client that keeps up would.
    while (idleGone() < idleCount && lines < 256 * 1024) {
        alice->send(burst);
        lines += 64;
        QVERIFY(QTest::qWaitFor([&] { return carol->lines.size() >= lines; }, waitMs));
    }
    QTRY_COMPARE(idleGone(), idleCount);
    // The last one alone reaches the total and its own limit at once.
    const QString overTotal =
        u"not reading, with over 1024 KiB waiting for all clients together\n"_s;
    QVERIFY2(m_gateway.log.count(overTotal) >= idleCount - 1, qPrintable(m_gateway.log));

    // The client that reads gets everything and stays, and so does the one that talks.
    const QStringList got = carol->drain();
    QCOMPARE(got.count(talk(line.chopped(2))), lines);
    QCOMPARE(got.size(), lines + idleCount); // and a 1003 for each that went
    QVERIFY(!alice->isClosed());
}

// Under a low limit on open files, the gateway takes no more clients than it can keep open,
// and turns the next away as it does past --max-clients.
void TestLocalGatewayLimits::openFileLimit()
{
    m_gateway.start({u"--max-clients"_s, u"100"_s}, 48);
    QVERIFY2(m_gateway.log.startsWith(
                 u"only 16 clients fit the limit on open files; --max-clients is 16\n"_s),
             qPrintable(m_gateway.log));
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

QTEST_GUILESS_MAIN(TestLocalGatewayLimits)
#include "tst_localgatewaylimits.moc"
