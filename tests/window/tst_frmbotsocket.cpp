#include "logfile.h"
#include "testbot.h"
#include "userlistmodel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The window's socket handlers and its Connect/Disconnect and Exit commands, against a real
// server on the loopback interface.
class TestFrmBotSocket : public QObject
{
    Q_OBJECT

private slots:
    void connectToggleLogsInOncePerConnection();
    void toggleAfterTheServerClosed();
    void failedConnection_data();
    void failedConnection();
    void partialLineThenEnd_data();
    void partialLineThenEnd();
    void arrivalReachesTheLogInOneEdit();
    void nameBoxHoldsTheLogUntilOk();
    void exitEndsTheProgram_data();
    void exitEndsTheProgram();
};

void TestFrmBotSocket::connectToggleLogsInOncePerConnection()
{
    LoopbackServer server;
    BotFixture f;
    pointAt(f.settings, server);
    // The account is read when the connection comes up, not when the window was made.
    f.settings.setAccountName(u"alice"_s);

    QCOMPARE(f.bot.mnuConnect()->text(), u"&Connect"_s);
    QCOMPARE(server.connections(), 0);
    f.bot.mnuConnect()->trigger();
    QCOMPARE(f.bot.mnuConnect()->text(), u"&Disconnect"_s);
    QCOMPARE(server.waitForClient(), 0);
    QTRY_COMPARE(server.received(0), loginBytes("alice"));
    QTRY_COMPARE(f.bot.socket().State(), Winsock::sckConnected);

    // A chat line sent now shows that no second login went out on this connection.
    f.bot.client().nameAssigned(u"alice"_s);
    f.bot.txtSend()->setText(u"hi"_s);
    f.bot.cmdSend_Click();
    QTRY_COMPARE(server.received(0), loginBytes("alice") + "hi\r\n");

    f.bot.mnuConnect()->trigger();
    QCOMPARE(f.bot.mnuConnect()->text(), u"&Connect"_s);
    QCOMPARE(f.bot.socket().State(), Winsock::sckClosed);
    QTRY_VERIFY(server.closedByClient(0));

    f.settings.setAccountName(u"bob"_s);
    f.bot.mnuConnect()->trigger();
    QCOMPARE(f.bot.mnuConnect()->text(), u"&Disconnect"_s);
    QCOMPARE(server.waitForClient(), 1);
    QTRY_COMPARE(server.received(1), loginBytes("bob"));
    QCOMPARE(server.received(0), loginBytes("alice") + "hi\r\n");
    // Our own close reports nothing; the name survives it.
    QCOMPARE(f.bot.logText(), u"<alice> hi\r\n"_s);
    QCOMPARE(f.bot.strName(), u"alice"_s);
}

void TestFrmBotSocket::toggleAfterTheServerClosed()
{
    ConnectedBot f;
    f.bot.client().nameAssigned(u"bob"_s);
    QVERIFY(f.connectAndLogIn());
    QCOMPARE(f.client, 0);

    f.server.closeClient(0);
    QTRY_COMPARE(f.bot.logText(), u"Server closed connection\r\n"_s);
    QCOMPARE(f.bot.socket().State(), Winsock::sckClosed);
    QCOMPARE(f.bot.mnuConnect()->text(), u"&Disconnect"_s);
    QCOMPARE(f.bot.strName(), u"bob"_s);

    // The first click only resets the caption; the second connects.
    f.bot.mnuConnect_Click();
    QCOMPARE(f.bot.mnuConnect()->text(), u"&Connect"_s);
    QCOMPARE(f.bot.socket().State(), Winsock::sckClosed);
    f.bot.mnuConnect_Click();
    QCOMPARE(f.bot.mnuConnect()->text(), u"&Disconnect"_s);
    QCOMPARE(f.server.waitForClient(), 1);
    QTRY_COMPARE(f.server.received(1), loginBytes("plonk"));
    QCOMPARE(f.bot.logText(), u"Server closed connection\r\n"_s);

    // Send works at once with the name assigned on the earlier connection.
    f.bot.txtSend()->setText(u"back"_s);
    f.bot.cmdSend_Click();
    QTRY_COMPARE(f.server.received(1), loginBytes("plonk") + "back\r\n");
}

void TestFrmBotSocket::failedConnection_data()
{
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("description");

    QTest::newRow("refused") << u"closed port"_s << u"Connection refused"_s;
    QTest::newRow("unknown host") << u"unknown host"_s << u"Host not found"_s;
    // A gateway whose queue of connections is full never answers the handshake.
    QTest::newRow("timed out") << u"full queue"_s << u"Connection timed out"_s;
}

// A connection that never comes up ends as one error, told to every receiver, with its reason
// in the log, the socket closed, and the menu as the user left it.
void TestFrmBotSocket::failedConnection()
{
    QFETCH(QString, gateway);
    QFETCH(QString, description);

    BotFixture f;
    LoopbackServer server;
    f.settings.setHost(gateway == u"unknown host"_s ? u"no-such-gateway.invalid"_s
                                                    : u"127.0.0.1"_s);
    f.settings.setPort(server.port());
    if (gateway == u"closed port"_s)
        server.stopListening();
    QTcpSocket filler;
    int listener = -1;
    if (gateway == u"full queue"_s) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), length), 0);
        QCOMPARE(::listen(listener, 0), 0);
        QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
        f.settings.setPort(ntohs(address.sin_port));
        // Fills the queue; nothing is ever accepted.
        filler.connectToHost(QHostAddress::LocalHost, ntohs(address.sin_port));
        QVERIFY(filler.waitForConnected(5000));
        f.bot.socket().setConnectTimeout(300);
    }
    QSignalSpy errors(&f.bot.socket(), &Winsock::Error);

    f.bot.mnuConnect_Click();
    QVERIFY(errors.wait(30000));
    QCOMPARE(errors.at(0).at(1).toString(), description);
    QCOMPARE(f.bot.logText(), description + u"\r\n"_s);
    QCOMPARE(f.bot.socket().State(), Winsock::sckClosed);
    QCOMPARE(f.bot.mnuConnect()->text(), u"&Disconnect"_s);
    QCOMPARE(errors.size(), 1);
    if (listener >= 0)
        ::close(listener);
}

void TestFrmBotSocket::partialLineThenEnd_data()
{
    QTest::addColumn<bool>("reset");

    QTest::newRow("a close") << false;
    // A reset reads as the gateway's end of the connection too.
    QTest::newRow("a reset") << true;
}

// The gateway ends the connection in the middle of a line: the half line that had arrived is
// still shown, then the end of the connection, which is no error.
void TestFrmBotSocket::partialLineThenEnd()
{
    QFETCH(bool, reset);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn());
    QSignalSpy ends(&f.bot.socket(), &Winsock::Closed);
    QSignalSpy errors(&f.bot.socket(), &Winsock::Error);

    const QByteArray bytes = "1005 TALK bob 0010 \"whole\"\r\n1005 TALK bob 0010 \"half of i";
    f.server.write(f.client, bytes);
    if (reset) {
        // The reset drops what has not been read: it comes once the bytes are in.
        QTRY_COMPARE(f.bot.socket().bytesReceived(), bytes.size());
        f.server.reset(f.client);
    } else {
        f.server.closeClient(f.client);
    }
    QVERIFY(ends.wait());
    QCOMPARE(ends.size(), 1);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(f.bot.logText(), u"<bob> whole\r\n<bob> half of i\r\nServer closed connection\r\n"_s);
    QCOMPARE(f.bot.socket().State(), Winsock::sckClosed);
}

void TestFrmBotSocket::arrivalReachesTheLogInOneEdit()
{
    ConnectedBot f;
    QVERIFY(f.connectAndLogIn());
    QCOMPARE(f.client, 0);

    int edits = 0;
    int caretMoves = 0;
    connect(f.bot.txtChat()->document(), &QTextDocument::contentsChange, &f.bot,
            [&](int, int, int added) { edits += added > 0; });
    connect(f.bot.txtChat(), &QPlainTextEdit::cursorPositionChanged, &f.bot, [&] { ++caretMoves; });
    QSignalSpy arrivals(&f.bot.socket(), &Winsock::DataArrival);

    QByteArray lines;
    QString expected;
    for (int i = 0; i < 1000; ++i) {
        lines += "1005 TALK user" + QByteArray::number(i) + " 0010 \"line " +
                 QByteArray::number(i) + "\"\r\n";
        expected += u"<user%1> line %1\r\n"_s.arg(i);
    }
    f.server.write(0, lines);
    QTRY_COMPARE(f.bot.logText(), expected);
    QVERIFY(arrivals.size() >= 1);
    QCOMPARE(edits, arrivals.size());
    QCOMPARE(caretMoves, arrivals.size());
}

namespace {

// The window's box of an assigned name, once it is open; null if none opened.
QMessageBox *openNameBox(const QWidget &window)
{
    QMessageBox *box = nullptr;
    const bool open = QTest::qWaitFor([&] {
        box = window.findChild<QMessageBox *>(u"nameBox"_s);
        return box && box->isVisible();
    });
    return open ? box : nullptr;
}

} // namespace

// The box of a name assigned after the user's own Connect shows the entries up to it, and the
// log shows nothing after it until OK, while the session goes on: the connection is read and
// ends, the log file and the list of who is here keep up. A second name meanwhile comes in a
// second box once the first is closed, with the entries between the two before it.
void TestFrmBotSocket::nameBoxHoldsTheLogUntilOk()
{
    ConnectedBot f;
    f.bot.realNameBoxes = true;
    f.bot.mnuLogFile()->setChecked(true);
    QTemporaryDir logs;
    f.bot.logFile().setDirectory(logs.path());
    QVERIFY(f.connectAndLogIn());

    f.server.write(f.client, "before\r\n2010 NAME bob\r\n1007 CHANNEL \"Lobby\"\r\n");
    QMessageBox *first = openNameBox(f.bot);
    QVERIFY(first);
    QCOMPARE(first->text(), u"bob"_s);
    QCOMPARE(first->textFormat(), Qt::PlainText);
    QVERIFY(first->isModal());
    const QString atFirst = u"before\r\nAssigned Name: bob\r\n"_s;
    QCOMPARE(f.bot.logText(), atFirst);

    // The session reads on while the box is open, to the end of the connection.
    f.server.write(f.client, "1001 USER amy 0010 [CHAT]\r\nbetween\r\n2010 NAME bob2\r\n"
                             "1004 WHISPER amy 0010 \"after both\"\r\n");
    QTRY_COMPARE(f.bot.users().count(), 1);
    QCOMPARE(f.bot.logText(), atFirst);
    f.server.closeClient(f.client);
    // The close was handled: the session waits to connect again.
    QTRY_COMPARE(f.bot.client().state(), GatewayClient::State::Waiting);
    QCOMPARE(f.bot.socket().State(), Winsock::sckClosed);
    QCOMPARE(f.bot.strName(), u"bob2"_s);
    QByteArray lines;
    QDirIterator files(logs.path(), {u"*.log"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile kept(files.next());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        lines += kept.readAll();
    }
    QVERIFY2(lines.contains(" between\n") && lines.contains(" <From: amy> after both\n") &&
                 lines.contains(" Server closed connection\n"),
             lines.constData());
    QCOMPARE(f.bot.logText(), atFirst);
    QCOMPARE(f.bot.findChildren<QMessageBox *>(u"nameBox"_s).size(), 1);
    // Nor has the whisper that came after the names called for the user yet.
    QCOMPARE(f.bot.attentions, 0);

    QTest::keyClick(first, Qt::Key_Return);
    QMessageBox *second = openNameBox(f.bot);
    QVERIFY(second && second != first);
    QCOMPARE(second->text(), u"bob2"_s);
    const QString atSecond = atFirst + u"Joined Channel: Lobby\r\namy is here using [CHAT]\r\n"
                                       u"between\r\nAssigned Name: bob2\r\n"_s;
    QCOMPARE(f.bot.logText(), atSecond);

    QTest::keyClick(second, Qt::Key_Return);
    QTRY_COMPARE(f.bot.logText(),
                 atSecond + u"<From: amy> after both\r\nServer closed connection\r\n"_s);
    QCOMPARE(f.bot.attentions, 1);
    QTRY_VERIFY(!f.bot.findChild<QMessageBox *>(u"nameBox"_s));
}

void TestFrmBotSocket::exitEndsTheProgram_data()
{
    QTest::addColumn<bool>("waiting");

    QTest::newRow("connected") << false;
    QTest::newRow("while a reconnect waits an hour") << true;
}

// Exit closes the socket before the program ends, at once, with nothing left to connect.
void TestFrmBotSocket::exitEndsTheProgram()
{
    QFETCH(bool, waiting);

    ConnectedBot f;
    f.settings.reconnectSettings().setTiming({3'600'000, 3'600'000, 0.0, 60'000});
    QVERIFY(f.connectAndLogIn());
    QCOMPARE(f.client, 0);
    QString log;
    if (waiting) {
        f.server.closeClient(f.client);
        QTRY_VERIFY(f.bot.client().reconnectPolicy().waiting());
        log = u"Server closed connection\r\n"_s;
    }

    f.bot.endForReal = true;
    QTimer::singleShot(0, f.bot.mnuExit(), &QAction::trigger);
    QTimer tooLate;
    tooLate.setSingleShot(true);
    connect(&tooLate, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    tooLate.start(10000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(f.bot.ends, 1);
    QCOMPARE(f.bot.stateAtEnd, std::optional(Winsock::sckClosed));
    QVERIFY(!f.bot.client().reconnectPolicy().waiting());
    if (!waiting)
        QTRY_VERIFY(f.server.closedByClient(0));
    QCOMPARE(f.server.connections(), 1);
    QCOMPARE(f.bot.logText(), log);
}

QUORREL_WINDOW_TEST_MAIN(TestFrmBotSocket)
#include "tst_frmbotsocket.moc"
