#include "connection.h"
#include "loopbackserver.h"
#include "recordingview.h"
#include "winsock.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

// Answers the socket's events as a receiver must (closing the socket on its end), and records
// each event, an end as a mark of its own in the log: what the program's receiver
// (GatewayClient) makes of them is tested through it.
class Client : public QObject
{
    Q_OBJECT

public:
    Client()
    {
        connect(&sock, &Winsock::Connected, this, [this] {
            enter("connect");
            if (onConnect)
                onConnect();
            leave();
        });
        connect(&sock, &Winsock::DataArrival, this, [this](qint64 bytesTotal) {
            enter("data");
            maxArrival = std::max(maxArrival, bytesTotal);
            sock.GetData(view);
            if (onData)
                onData();
            leave();
        });
        connect(&sock, &Winsock::Closed, this, [this] {
            enter("close");
            view.ShowTxt(QStringLiteral("[closed]\r\n"), {});
            CloseSocket(sock);
            leave();
        });
        connect(&sock, &Winsock::Error, this, [this](int, const QString &description) {
            enter("error");
            view.ShowTxt(QStringLiteral("[error] ") + description + QStringLiteral("\r\n"), {});
            CloseSocket(sock);
            leave();
        });
    }

    // Connects to the server and waits for the Connected event; returns the server's index
    // of this client, or -1.
    int connectTo(LoopbackServer &server)
    {
        ConnectSocket(sock, QStringLiteral("127.0.0.1"), server.portText());
        const int peer = server.waitForClient();
        if (peer < 0 || !QTest::qWaitFor([&] { return events.contains("connect"); }))
            return -1;
        return peer;
    }

    Winsock sock;
    RecordingView view;
    QStringList events;
    int maxDepth = 0;
    qint64 maxArrival = 0;
    std::function<void()> onConnect;
    std::function<void()> onData;

private:
    void enter(const char *event)
    {
        events << QString::fromLatin1(event);
        maxDepth = std::max(maxDepth, ++m_depth);
    }
    void leave() { --m_depth; }

    int m_depth = 0;
};

Q_DECLARE_METATYPE(KeepAlive)

class TestWinsock : public QObject
{
    Q_OBJECT

private slots:
    void login_data();
    void login();
    void nothingIsSentOnAClosedSocket();
    void reconnectClosesFirst();
    void anySplitGivesTheSameLog_data();
    void anySplitGivesTheSameLog();
    void ownCloseRaisesNothing_data();
    void ownCloseRaisesNothing();
    void eventsWaitForANestedLoop();
    void floodArrivesInBoundedPieces();
    void heldReadingWaitsAndThenComesWhole();
    void keepAliveIsSetOnTheSocket_data();
    void keepAliveIsSetOnTheSocket();
    void upTimeIsThisConnections();
};

void TestWinsock::login_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << "plonk"
                           << "secret" << QByteArray("\x03\x04plonk\r\nsecret\r\n");
    QTest::newRow("empty") << ""
                           << "" << QByteArray("\x03\x04\r\n\r\n");
    QTest::newRow("utf-8") << QStringLiteral("jürgen") << "pw"
                           << QByteArray("\x03\x04j\xc3\xbcrgen\r\npw\r\n");
}

void TestWinsock::login()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QByteArray, bytes);

    LoopbackServer server;
    Client client;
    QObject::connect(&client.sock, &Winsock::Connected, &client,
                     [&] { SendLogin(client.sock, name, password); });
    ConnectSocket(client.sock, QStringLiteral("127.0.0.1"), server.portText());
    QCOMPARE(client.sock.RemotePort(), int(server.port()));
    // Until the Connected event, State does not read connected, so nothing can be sent ahead
    // of the login.
    std::optional<Winsock::StateValue> stateOnTcpConnect;
    auto *tcp = client.sock.findChild<QTcpSocket *>();
    QVERIFY(tcp);
    QObject::connect(tcp, &QTcpSocket::connected, &client,
                     [&] { stateOnTcpConnect = client.sock.State(); });
    const int peer = server.waitForClient();
    QVERIFY(peer >= 0);
    QTRY_COMPARE(server.received(peer), bytes);
    QCOMPARE(client.sock.State(), Winsock::sckConnected);
    QCOMPARE(client.events, QStringList{"connect"});
    QCOMPARE(stateOnTcpConnect, std::optional(Winsock::sckConnecting));
}

void TestWinsock::nothingIsSentOnAClosedSocket()
{
    LoopbackServer server;
    Winsock sock;
    SendLogin(sock, QStringLiteral("early"), QStringLiteral("pw"));
    sock.SendData(QStringLiteral("early line\r\n"));
    QCOMPARE(sock.State(), Winsock::sckClosed);

    QSignalSpy connected(&sock, &Winsock::Connected);
    ConnectSocket(sock, QStringLiteral("127.0.0.1"), server.portText());
    QVERIFY(connected.wait());
    sock.SendData(QStringLiteral("later\r\n"));
    QTRY_COMPARE(server.received(0), QByteArray("later\r\n"));

    CloseSocket(sock);
    QCOMPARE(sock.State(), Winsock::sckClosed);
    CloseSocket(sock); // closing twice is harmless
    QCOMPARE(sock.State(), Winsock::sckClosed);
}

void TestWinsock::reconnectClosesFirst()
{
    LoopbackServer server;
    Client client;
    ConnectSocket(client.sock, QStringLiteral("127.0.0.1"), server.portText());
    QTRY_COMPARE(client.sock.State(), Winsock::sckConnected);
    ConnectSocket(client.sock, QStringLiteral("127.0.0.1"), server.portText());
    QTRY_VERIFY(server.connections() == 2 && server.closedByClient(0));
    QTRY_COMPARE(client.sock.State(), Winsock::sckConnected);
    QCOMPARE(client.events, (QStringList{"connect", "connect"})); // and no close of the first
}

void TestWinsock::anySplitGivesTheSameLog_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("entry");
    QTest::newRow("talk") << QByteArray("1005 TALK bob 0010 \"hello\"\r\n")
                          << QStringLiteral("<bob> hello\r\n");
    QTest::newRow("multibyte") << QByteArray(
                                      "1005 TALK b\xc3\xb6 0 \"\xe2\x82\xac\xf0\x9f\x98\x80\"\r\n")
                               << QStringView(u"<bö> €😀\r\n").toString();
    QTest::newRow("invalid utf-8")
        << QByteArray("caf\xe9 \xff\r\n") << QStringView(u"caf\u00e9 \u00ff\r\n").toString();
}

// One line written in two pieces, cut at every position, is shown as if written whole.
void TestWinsock::anySplitGivesTheSameLog()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, entry);

    LoopbackServer server;
    Client client;
    const int peer = client.connectTo(server);
    QVERIFY(peer >= 0);

    QString expected;
    qint64 sent = 0;
    for (qsizetype cut = 1; cut < line.size(); ++cut) {
        server.write(peer, line.first(cut));
        sent += cut;
        QTRY_COMPARE(client.sock.bytesReceived(), sent);
        server.write(peer, line.sliced(cut));
        sent += line.size() - cut;
        expected += entry;
        QTRY_COMPARE(client.view.log, expected);
    }
    QCOMPARE(client.maxDepth, 1);
}

void TestWinsock::ownCloseRaisesNothing_data()
{
    QTest::addColumn<bool>("fromAHandler");
    QTest::newRow("between events") << false;
    QTest::newRow("from the Connected handler") << true;
}

// Data that has reached the socket, unread, when we close it is never raised; nor is the
// gateway's close that follows.
void TestWinsock::ownCloseRaisesNothing()
{
    QFETCH(bool, fromAHandler);

    LoopbackServer server;
    Client client;
    int peer = -1;
    bool dataWaited = false;
    auto writeThenClose = [&] {
        auto *tcp = client.sock.findChild<QTcpSocket *>();
        if (!tcp || !QTest::qWaitFor([&] { return server.connections() == 1; }))
            return;
        peer = 0;
        QSignalSpy readyRead(tcp, &QTcpSocket::readyRead);
        server.write(peer, "unread line\r\n");
        dataWaited = readyRead.wait() && tcp->bytesAvailable() > 0;
        CloseSocket(client.sock);
    };
    if (fromAHandler) {
        client.onConnect = writeThenClose;
        ConnectSocket(client.sock, QStringLiteral("127.0.0.1"), server.portText());
        QTRY_VERIFY(client.events.contains("connect"));
    } else {
        QVERIFY(client.connectTo(server) >= 0);
        writeThenClose();
    }
    QVERIFY(dataWaited);
    QCOMPARE(client.sock.State(), Winsock::sckClosed);
    QTRY_VERIFY(server.closedByClient(peer));

    // Once the closed socket is gone, nothing of it is left to raise an event.
    QVERIFY(QTest::qWaitFor([&] { return client.sock.findChild<QTcpSocket *>() == nullptr; }));
    QCoreApplication::processEvents();
    QCOMPARE(client.events, QStringList{"connect"});
    QCOMPARE(client.view.log, QString());
}

// While a handler sits in a nested event loop (as the name box does), more data and the close
// arrive; they are raised after it returns, in the order of the bytes, then the close.
void TestWinsock::eventsWaitForANestedLoop()
{
    LoopbackServer server;
    Client client;
    const int peer = client.connectTo(server);
    QVERIFY(peer >= 0);

    QTcpSocket *wire = client.sock.findChild<QTcpSocket *>();
    QVERIFY(wire);
    bool nested = false;
    bool closeSeen = false;
    client.onData = [&] {
        if (nested)
            return;
        nested = true;
        server.write(peer, "1005 TALK b 0 \"two\"\r\n");
        server.write(peer, "1005 TALK b 0 \"three\"\r\n1005 TALK b 0 \"fo");
        server.closeClient(peer);
        // The box's loop runs until the socket has seen all of it, the close included.
        closeSeen = QSignalSpy(wire, &QTcpSocket::disconnected).wait();
        QCOMPARE(client.events.size(), 2); // nothing was raised while the box was open
    };
    server.write(peer, "2010 NAME me\r\n");

    QTRY_VERIFY(client.events.contains("close"));
    QVERIFY(closeSeen);
    QCOMPARE(client.maxDepth, 1);
    QCOMPARE(client.events.last(), QStringLiteral("close"));
    QCOMPARE(client.view.log,
             QStringLiteral("Assigned Name: me\r\n<b> two\r\n<b> three\r\n<b> fo\r\n"
                            "[closed]\r\n"));
}

void TestWinsock::floodArrivesInBoundedPieces()
{
    LoopbackServer server;
    Client client;
    const int peer = client.connectTo(server);
    QVERIFY(peer >= 0);

    QByteArray flood;
    QString expected;
    for (int i = 0; i < 40'000; ++i) {
        flood += "1005 TALK u 0010 \"line " + QByteArray::number(i) + "\"\r\n";
        expected += QStringLiteral("<u> line %1\r\n").arg(i);
    }
    server.write(peer, flood);
    QTRY_COMPARE_WITH_TIMEOUT(client.view.log.size(), expected.size(), 20000);
    QCOMPARE(client.view.log, expected);
    QVERIFY(client.maxArrival <= Winsock::readChunk);
}

// Held, the connection raises nothing of what came, not even its end; let go, all of it comes
// as it would have, the end last.
void TestWinsock::heldReadingWaitsAndThenComesWhole()
{
    LoopbackServer server;
    Client client;
    const int peer = client.connectTo(server);
    QVERIFY(peer >= 0);
    QTcpSocket *wire = client.sock.findChild<QTcpSocket *>();
    QVERIFY(wire);

    client.sock.setReadingHeld(true);
    QSignalSpy gone(wire, &QTcpSocket::disconnected);
    server.write(peer, "2010 NAME me\r\n1005 TALK b 0 \"two\"\r\n");
    server.closeClient(peer);
    QVERIFY(gone.wait());
    QCoreApplication::processEvents();
    QCOMPARE(client.events, QStringList{QStringLiteral("connect")});
    QCOMPARE(client.view.log, QString());

    client.sock.setReadingHeld(false);
    QTRY_VERIFY(client.events.contains("close"));
    QCOMPARE(client.view.log, QStringLiteral("Assigned Name: me\r\n<b> two\r\n[closed]\r\n"));
}

void TestWinsock::keepAliveIsSetOnTheSocket_data()
{
    QTest::addColumn<bool>("custom");
    QTest::addColumn<KeepAlive>("keepAlive");
    QTest::addColumn<QList<int>>("expected"); // idle, interval, probes, unacknowledged

    QTest::newRow("defaults") << false << KeepAlive{} << QList<int>{60, 10, 3, 90'000};
    QTest::newRow("shorter") << true << KeepAlive{5, 2, 4, 0} << QList<int>{5, 2, 4, 13'000};
    QTest::newRow("own bound on unacknowledged data")
        << true << KeepAlive{600, 30, 5, 7'000} << QList<int>{600, 30, 5, 7'000};
}

// Read back from the connected socket itself: keepalive on, the probe times and the bound on
// unacknowledged data, so that a dead link ends as an error instead of lasting forever.
void TestWinsock::keepAliveIsSetOnTheSocket()
{
    QFETCH(bool, custom);
    QFETCH(KeepAlive, keepAlive);
    QFETCH(QList<int>, expected);

    LoopbackServer server;
    Client client;
    if (custom)
        client.sock.setKeepAlive(keepAlive);
    QVERIFY(client.connectTo(server) >= 0);
    auto *tcp = client.sock.findChild<QTcpSocket *>();
    QVERIFY(tcp);
    const int fd = int(tcp->socketDescriptor());
    auto option = [fd](int level, int name) {
        int value = -1;
        socklen_t size = sizeof value;
        return ::getsockopt(fd, level, name, &value, &size) == 0 ? value : -1;
    };
    QCOMPARE(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    QCOMPARE(option(IPPROTO_TCP, TCP_KEEPIDLE), expected[0]);
    QCOMPARE(option(IPPROTO_TCP, TCP_KEEPINTVL), expected[1]);
    QCOMPARE(option(IPPROTO_TCP, TCP_KEEPCNT), expected[2]);
    QCOMPARE(option(IPPROTO_TCP, TCP_USER_TIMEOUT), expected[3]);
}

// How long the connection has been up, for the reconnect's rule on steady sessions: from the
// Connected event of this connection, nothing before it and nothing of an earlier one.
void TestWinsock::upTimeIsThisConnections()
{
    LoopbackServer server;
    Client client;
    QCOMPARE(client.sock.upMsec(), -1);
    qint64 upAtConnect = -2;
    client.onConnect = [&] { upAtConnect = client.sock.upMsec(); };
    QVERIFY(client.connectTo(server) >= 0);
    QVERIFY(upAtConnect >= 0);
    const quint64 id = client.sock.connectionId();
    QTRY_VERIFY(client.sock.upMsec() > upAtConnect);
    CloseSocket(client.sock);
    QCOMPARE(client.sock.upMsec(), -1);
    QVERIFY(client.sock.connectionId() != id);
    ConnectSocket(client.sock, QStringLiteral("127.0.0.1"), server.portText());
    QCOMPARE(client.sock.upMsec(), -1);
}

QTEST_MAIN(TestWinsock)
#include "tst_winsock.moc"
