#include "probes.h"
#include "testbot.h"
#include "userlistmodel.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

// A gateway that is broken or hostile, against the real window on the loopback interface:
// whatever it does, the user gets a clear log entry where one is due, nothing it sent is lost
// from the log, and the socket ends closed or stays usable as the case asks.
class TestHostile : public QObject
{
    Q_OBJECT

private slots:
    void neverAnswers();
    void closesEarly_data();
    void closesEarly();
    void oddBytes_data();
    void oddBytes();
    void namesThatHideSomething_data();
    void namesThatHideSomething();
    void tenMegabytesWithoutLineEnd();
    void burstOfLines();
    void manyAssignedNames();
    void connectDisconnectLeavesNothingBehind();
};

// The log as the window shows it: C0 controls and DEL as their control pictures.
static QString shown(const QString &text)
{
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        out += (u < 0x20 && u != u'\t') ? QChar(char16_t(0x2400 + u))
               : u == 0x7f              ? QChar(char16_t(0x2421))
                                        : c;
    }
    return out;
}

// Whether the link's keepalive has been answered: an acknowledgement came in well after the
// last data went out, while nothing else did.
static bool keepAliveAnswered(const QTcpSocket &wire)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(int(wire.socketDescriptor()), IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return false;
    return info.tcpi_last_data_sent >= 1000 &&
           info.tcpi_last_ack_recv + 500 < info.tcpi_last_data_sent;
}

// An established connection on which nothing ever arrives stays up and usable: quiet for
// longer than the keepalive waits (shortened here), until a keepalive probe has gone out and
// been answered.
void TestHostile::neverAnswers()
{
    ConnectedBot f;
    f.bot.socket().setKeepAlive({1, 1, 1, 0});
    QVERIFY(f.connectAndLogIn());
    QSignalSpy ends(&f.bot.socket(), &Winsock::Error);
    QSignalSpy closes(&f.bot.socket(), &Winsock::Closed);
    const QTcpSocket *wire = f.bot.socket().findChild<QTcpSocket *>();
    QVERIFY(wire);
    QTRY_VERIFY_WITH_TIMEOUT(keepAliveAnswered(*wire), 20000);
    QCOMPARE(ends.size() + closes.size(), 0);
    QCOMPARE(f.bot.socket().State(), Winsock::sckConnected);

    f.bot.client().nameAssigned(u"me"_s);
    f.bot.txtSend()->setText(u"anyone there?"_s);
    f.bot.cmdSend_Click();
    QVERIFY(f.server.waitForReceived(f.client, "anyone there?\r\n"));
    QCOMPARE(f.bot.socket().State(), Winsock::sckConnected);
    QCOMPARE(f.bot.logText(), u"<me> anyone there?\r\n"_s);

    f.bot.mnuConnect_Click();
    QCOMPARE(f.bot.socket().State(), Winsock::sckClosed);
    QTRY_COMPARE(f.server.open(), 0);
    QCOMPARE(f.bot.logText(), u"<me> anyone there?\r\n"_s);
}

void TestHostile::closesEarly_data()
{
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("log");

    const QString closed = u"Server closed connection\r\n"_s;
    QTest::newRow("at once, before the login") << true << QByteArray() << closed;
    QTest::newRow("after the login") << false << QByteArray() << closed;
    QTest::newRow("in a reply line") << false << QByteArray("1007 CHANNEL \"Chat\"\r\n2010 NA")
                                     << u"Joined Channel: Chat\r\n2010 NA\r\n"_s + closed;
}

void TestHostile::closesEarly()
{
    QFETCH(bool, atOnce);
    QFETCH(QByteArray, reply);
    QFETCH(QString, log);

    BotFixture f;
    LoopbackServer server;
    if (atOnce)
        server.onAccept = [&](int client) { server.closeClient(client); };
    else
        server.onData = [&](int client) {
            if (!server.received(client).contains(loginBytes()))
                return;
            server.write(client, reply);
            server.closeClient(client);
        };
    pointAt(f.settings, server);
    QSignalSpy closes(&f.bot.socket(), &Winsock::Closed);
    QSignalSpy errors(&f.bot.socket(), &Winsock::Error);

    f.bot.mnuConnect_Click();
    QVERIFY(closes.wait());
    QCOMPARE(f.bot.logText(), log);
    QCOMPARE(f.bot.socket().State(), Winsock::sckClosed);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(f.bot.nameBoxes, QStringList());
    QCOMPARE(server.connections(), 1);
}

void TestHostile::oddBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("log");

    QByteArray c0;
    QString c0Text;
    for (int c = 0; c < 0x20; ++c) {
        c0 += char(c);
        c0Text += QChar(char16_t(c));
    }
    QTest::newRow("NUL bytes") << QByteArray("a\0b\0\0c\r\n\0\r\n", 11)
                               << shown(QString(u"a\0b\0\0c"_s)) + u"\r\n"_s + shown(u"\0"_s) +
                                      u"\r\n"_s;
    QTest::newRow("every C0 control and DEL") << c0 + "\x7f\r\n"
                                              << shown(c0Text + QChar(0x7f)) + u"\r\n"_s;
    QTest::newRow("lone CR and lone LF")
        << QByteArray("one\rtwo\nthree\r\r\nfour\n\r\n")
        << shown(u"one\rtwo\nthree\r"_s) + u"\r\n"_s + shown(u"four\n"_s) + u"\r\n"_s;
    // The table drops one line feed at the start of a line, as left over from a CR LF.
    QTest::newRow("line feed at the start")
        << QByteArray("\nabc\r\n\n\ndef\r\n") << u"abc\r\n"_s + shown(u"\ndef"_s) + u"\r\n"_s;
    QTest::newRow("invalid UTF-8, byte by byte as Latin-1")
        << QByteArray("caf\xe9 \xff\xfe \xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xe2\x82\r\n")
        << QString::fromLatin1("caf\xe9 \xff\xfe \xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xe2\x82") +
               u"\r\n"_s;
    // One stray byte garbles nothing around it: each UTF-8 character stays one, and each byte
    // that starts none is its Latin-1 character.
    QTest::newRow("UTF-8 with stray bytes, each byte on its own")
        << QByteArray("1005 TALK bob 0010 \"caf\xc3\xa9 \xe9t\xe9 \xe2\x82\xac \xe2\x82 "
                      "\xf0\x9f\x98\x80\x80\"\r\n")
        << u"<bob> caf\u00e9 \u00e9t\u00e9 \u20ac \u00e2\u0082 \U0001F600\u0080\r\n"_s;
    // Read as the character it is, and shown as a symbol: a font draws nothing for it.
    QTest::newRow("byte order mark")
        << QByteArray("\xef\xbb\xbfhi\r\n\xef\xbb\xbf\r\n") << u"\ufffdhi\r\n\ufffd\r\n"_s;

    // A line of 1 MiB with a code: the first 8 KiB carry the code, the rest follows raw.
    const QByteArray head = "1005 TALK bob 0010 \"";
    const QByteArray line = head + QByteArray(1 << 20, 'x') + "\"";
    QString log = u"<bob> "_s;
    for (qsizetype at = 0; at < line.size(); at += 8192)
        log += QString::fromLatin1(line.mid(at, 8192)).mid(at == 0 ? head.size() : 0) + u"\r\n"_s;
    QTest::newRow("1 MiB line with a code") << line + "\r\n" << log;
}

void TestHostile::oddBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, log);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn());
    QSignalSpy arrivals(&f.bot.socket(), &Winsock::DataArrival);

    f.server.write(f.client, bytes);
    QTRY_COMPARE_WITH_TIMEOUT(f.bot.socket().bytesReceived(), bytes.size(), 20000);
    QTRY_COMPARE(f.bot.logText(), log);
    QVERIFY(!arrivals.isEmpty());
    for (const QList<QVariant> &arrival : std::as_const(arrivals))
        QVERIFY(arrival.at(0).toLongLong() <= Winsock::readChunk);
    // Still connected and usable.
    QCOMPARE(f.bot.socket().State(), Winsock::sckConnected);
    f.bot.socket().SendData(u"still here\r\n"_s);
    QVERIFY(f.server.waitForReceived(f.client, "still here\r\n"));
}

void TestHostile::namesThatHideSomething_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("offered"); // by Tab after its first two characters

    QTest::newRow("a bell") << QByteArray("bo\x07") + "b" << u"bo\u2407b"_s << false;
    QTest::newRow("a right-to-left override")
        << QByteArray("\xe2\x80\xae") + "evil" << u"\ufffdevil"_s << false;
    QTest::newRow("a zero-width space passing for alice")
        << QByteArray("al\xe2\x80\x8b") + "ice" << u"al\ufffdice"_s << false;
    QTest::newRow("a soft hyphen") << QByteArray("al\xc2\xad") + "ice" << u"al\ufffdice"_s << false;
    QTest::newRow("a zero-width joiner")
        << QByteArray("al\xe2\x80\x8d") + "ice" << u"al\ufffdice"_s << false;
    QTest::newRow("a Hangul filler for a blank name")
        << QByteArray("x\xe3\x85\xa4") << u"x\ufffd"_s << false;
    // Marks stacked over the lines above: three are drawn, the name is the gateway's.
    QTest::newRow("stacked marks") << QByteArray("Zo\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81")
                                   << u"Zo\u0301\u0301\u0301"_s << true;
    QTest::newRow("letters beyond ASCII") << QByteArray("Zo\xc3\xab") << u"Zo\u00eb"_s << true;
}

// A name that hides something shows it, wherever it is shown, and is not offered to be sent
// on: the log and the user list show each character a font draws nothing for, and each that
// would turn the text round, as a symbol, and Tab does not put the name into the entry line.
void TestHostile::namesThatHideSomething()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    QFETCH(bool, offered);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"me"_s));
    f.server.write(f.client, "1007 CHANNEL \"Lobby\"\r\n1001 USER " + name +
                                 " 0010 [CHAT]\r\n1005 TALK " + name + " 0010 \"hi\"\r\n" +
                                 "1004 WHISPER " + name + " 0010 \"psst\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"<From: "_s + shown + u"> psst\r\n"_s));
    QVERIFY(f.bot.logText().contains(u"\r\n"_s + shown + u" is here using [CHAT]\r\n<"_s + shown +
                                     u"> hi\r\n"_s));
    QCOMPARE(f.bot.users().count(), 1);
    QCOMPARE(f.bot.users().index(0).data().toString(), shown);
    QCOMPARE(f.bot.users().index(0).data(UserListModel::NameRole).toString(),
             QString::fromUtf8(name));

    const QString typed = QString::fromUtf8(name).left(2);
    f.bot.txtSend()->setFocus();
    f.bot.txtSend()->setText(typed);
    QTest::keyClick(f.bot.txtSend(), Qt::Key_Tab);
    QCOMPARE(f.bot.txtSend()->text(), offered ? QString::fromUtf8(name) + u": "_s : typed);
}

// 10 MiB without a CR LF reach the log in lines of 8 KiB, as they come, and all of it.
void TestHostile::tenMegabytesWithoutLineEnd()
{
    ConnectedBot f;
    QVERIFY(f.connectAndLogIn());
    QSignalSpy arrivals(&f.bot.socket(), &Winsock::DataArrival);

    QByteArray flood(10 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < flood.size(); ++i)
        flood[i] = char('a' + i % 23);
    const qint64 before = residentBytes();
    f.server.write(f.client, flood);
    f.server.closeClient(f.client);
    QSignalSpy closes(&f.bot.socket(), &Winsock::Closed);
    QVERIFY(closes.wait(60000));
    // The gateway's 10 MiB and the log's 20 MiB of text are ours to hold; far more is not.
    const qint64 growth = residentBytes() - before;
    qInfo("resident memory grew by %lld MiB", growth >> 20);
    QVERIFY2(growth < (128ll << 20) + quarantineBytes, qPrintable(u"%1 MiB"_s.arg(growth >> 20)));

    const QString log = f.bot.logText();
    QVERIFY(log.endsWith(u"\r\nServer closed connection\r\n"_s));
    const QStringList lines = log.chopped(2).split(u"\r\n"_s);
    QCOMPARE(lines.size(), (flood.size() + 8191) / 8192 + 1);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QVERIFY(lines[i].size() == 8192 || i + 2 == lines.size());
    QCOMPARE(lines.mid(0, lines.size() - 1).join(QString()), QString::fromLatin1(flood));
    for (const QList<QVariant> &arrival : std::as_const(arrivals))
        QVERIFY(arrival.at(0).toLongLong() <= Winsock::readChunk);
}

void TestHostile::burstOfLines()
{
    ConnectedBot f;
    QVERIFY(f.connectAndLogIn());

    QByteArray burst;
    QString expected;
    for (int i = 0; i < 100'000; ++i) {
        const QByteArray n = QByteArray::number(i);
        burst += "1005 TALK u" + n + " 0010 \"line " + n + "\"\r\n";
        expected += u"<u%1> line %1\r\n"_s.arg(i);
    }
    f.server.write(f.client, burst);
    QTRY_COMPARE_WITH_TIMEOUT(f.bot.socket().bytesReceived(), burst.size(), 60000);
    QTRY_COMPARE(f.bot.logText().size(), expected.size());
    QCOMPARE(f.bot.logText(), expected);
    QCOMPARE(f.bot.socket().State(), Winsock::sckConnected);
}

// Every name gets its box, in order, each showing the entries up to its own; the name box
// runs the event loop as the real one does, while the rest of the burst arrives.
void TestHostile::manyAssignedNames()
{
    ConnectedBot f;
    QVERIFY(f.connectAndLogIn());
    f.bot.onNameBox = [](const QString &) { QCoreApplication::processEvents(); };

    QByteArray lines;
    QStringList names;
    for (int i = 0; i < 1000; ++i) {
        names << u"plonk#%1"_s.arg(i);
        lines += "2010 NAME " + names.last().toLatin1() + "\r\n";
    }
    f.server.write(f.client, lines);
    QTRY_COMPARE_WITH_TIMEOUT(f.bot.nameBoxes.size(), names.size(), 60000);
    QCOMPARE(f.bot.nameBoxes, names);
    QCOMPARE(f.bot.strName(), names.last());
    QString log;
    for (qsizetype i = 0; i < names.size(); ++i) {
        log += u"Assigned Name: "_s + names[i] + u"\r\n"_s;
        QCOMPARE(f.bot.logAtNameBox[i], log);
    }
    QCOMPARE(f.bot.logText(), log);
}

// Connect and Disconnect, a thousand times: half of them after the connection came up and
// the login went out, half before it could. No descriptor and no memory stays behind.
void TestHostile::connectDisconnectLeavesNothingBehind()
{
    BotFixture f;
    LoopbackServer server;
    pointAt(f.settings, server);
    // A login waits for the keychain's answer (here: that there is none), and a connection
    // closed before it sends none.
    QVERIFY(waitForKeychain(f.settings));
    QSignalSpy connects(&f.bot.socket(), &Winsock::Connected);

    auto cycle = [&](int i) {
        f.bot.mnuConnect_Click();
        if (i % 2 == 0 && !QSignalSpy(&f.bot.socket(), &Winsock::Connected).wait(5000))
            return false;
        f.bot.mnuConnect_Click();
        return f.bot.socket().State() == 0;
    };
    qsizetype connectsBefore = 0;
    const auto left = leftBehindBy(
        [&](int count) {
            connectsBefore = connects.size();
            for (int i = 0; i < count; ++i) {
                if (!cycle(i))
                    return false;
            }
            return true;
        },
        20, 1000, server);
    QVERIFY(left);
    QCOMPARE(left->descriptors, 0);
    qInfo("resident memory grew by %lld KiB", left->residentBytes >> 10);
    QVERIFY2(left->residentBytes < (16ll << 20) + quarantineBytes,
             qPrintable(u"%1 KiB"_s.arg(left->residentBytes >> 10)));
    QCOMPARE(connects.size() - connectsBefore, 500);
    // One login per connection that came up, and only those.
    QCOMPARE(server.receivedFromAll().count(loginBytes()), connects.size());
    QCOMPARE(f.bot.logText(), QString());
    QCOMPARE(f.bot.mnuConnect()->text(), u"&Connect"_s);
}

QUORREL_WINDOW_TEST_MAIN(TestHostile)
#include "tst_hostile.moc"
