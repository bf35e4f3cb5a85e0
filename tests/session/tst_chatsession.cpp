#include "accountsettings.h"
#include "chatsession.h"
#include "gatewayreader.h"
#include "ignoresettings.h"
#include "localgatewayfixture.h"
#include "reconnectpolicy.h"
#include "sessionrecorder.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace LocalGatewayFixture;
using State = ChatSession::State;

// A whole chat without a window: the session with a view that records what it is told, its
// rules on lines handed to it, and a session with the local gateway as the separate process it
// is (connecting, logging in, the entries, mention, sending, ignore, the log file, the
// reconnect and how each assigned name is to be shown). Nothing here links a widget.
class TestChatSession : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void wholeSession();
    void reconnectKeepsTheNameRules();
};

namespace {

// Every line of the log files under a folder, in the order of the files' paths.
QStringList fileLines(const QString &logs)
{
    QStringList paths;
    QDirIterator it(logs, {u"*.log"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    QStringList lines;
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {u"(unreadable) "_s + path};
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            // Without the date and time the file puts in front.
            if (!line.isEmpty())
                lines << line.sliced(20);
        }
    }
    return lines;
}

// A session of its own, its settings and log files in a folder that goes with it.
struct Session
{
    GatewayClient &client() const { return *session.findChild<GatewayClient *>(u"client"_s); }
    QString logs() const { return dir.filePath(u"logs"_s); }

    QTemporaryDir dir;
    AccountSettings settings{dir.filePath(u"quorrel.ini"_s)};
    ChatSession session{settings, dir.filePath(u"logs"_s)};
    SessionRecorder view;
};

} // namespace

void TestChatSession::rules_data()
{
    QTest::addColumn<QStringList>("ignored");
    QTest::addColumn<QByteArray>("lines");
    // What the view is told, and what the log file keeps.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<int>("hidden");

    const QByteArray named = "2010 NAME zoe\r\n";
    QTest::newRow("a talk that names the user")
        << QStringList{} << named + "1005 TALK bob 0010 \"hi ZOE!\"\r\n"
        << QStringList{u"Assigned Name: zoe"_s, u"<bob> hi ZOE! +names"_s}
        << QStringList{u"talk bob hi ZOE! +names"_s}
        << QStringList{u"Assigned Name: zoe"_s, u"<bob> hi ZOE!"_s} << 0;
    QTest::newRow("a name inside a word names no one")
        << QStringList{} << named + "1005 TALK bob 0010 \"zoey\"\r\n"
        << QStringList{u"Assigned Name: zoe"_s, u"<bob> zoey"_s} << QStringList{u"talk bob zoey"_s}
        << QStringList{u"Assigned Name: zoe"_s, u"<bob> zoey"_s} << 0;
    QTest::newRow("the user's own line, in another case")
        << QStringList{} << named + "1005 TALK Zoe 0010 \"zoe here\"\r\n"
        << QStringList{u"Assigned Name: zoe"_s, u"<Zoe> zoe here +own +names"_s}
        << QStringList{u"talk Zoe zoe here +names"_s}
        << QStringList{u"Assigned Name: zoe"_s, u"<Zoe> zoe here"_s} << 0;
    QTest::newRow("the user's own name exactly")
        << QStringList{} << named + "1023 EMOTE zoe 0010 \"waves\"\r\n"
        << QStringList{u"Assigned Name: zoe"_s, u"<zoe waves> +own"_s}
        << QStringList{u"emote zoe waves +self"_s}
        << QStringList{u"Assigned Name: zoe"_s, u"<zoe waves>"_s} << 0;
    QTest::newRow("before a name, nothing names the user")
        << QStringList{} << QByteArray("1005 TALK bob 0010 \"zoe?\"\r\n")
        << QStringList{u"<bob> zoe?"_s} << QStringList{u"talk bob zoe?"_s}
        << QStringList{u"<bob> zoe?"_s} << 0;
    QTest::newRow("a broadcast names, and tells no message")
        << QStringList{} << named + "1006 BROADCAST \"zoe, log off\"\r\n"
        << QStringList{u"Assigned Name: zoe"_s, u"Broadcast Message: zoe, log off +names"_s}
        << QStringList{}
        << QStringList{u"Assigned Name: zoe"_s, u"Broadcast Message: zoe, log off"_s} << 0;
    QTest::newRow("whispers both ways")
        << QStringList{}
        << named + "1004 WHISPER bob 0010 \"psst\"\r\n1010 WHISPER bob 0010 \"yes\"\r\n"
        << QStringList{u"Assigned Name: zoe"_s, u"<From: bob> psst"_s, u"<To: bob> yes"_s}
        << QStringList{u"whisper bob psst"_s}
        << QStringList{u"Assigned Name: zoe"_s, u"<From: bob> psst"_s, u"<To: bob> yes"_s} << 0;
    // Ignored first: what names the user is neither shown, nor told, nor kept.
    QTest::newRow("an ignored user's talk, whisper and emote")
        << QStringList{u"BOB"_s}
        << named + "1005 TALK bob 0010 \"zoe!\"\r\n1004 WHISPER bob 0010 \"zoe?\"\r\n"
                   "1023 EMOTE bob 0010 \"pokes zoe\"\r\n1005 TALK amy 0010 \"hi\"\r\n"
        << QStringList{u"Assigned Name: zoe"_s, u"<amy> hi"_s} << QStringList{u"talk amy hi"_s}
        << QStringList{u"Assigned Name: zoe"_s, u"<amy> hi"_s} << 3;
    QTest::newRow("an ignored user still comes and goes")
        << QStringList{u"bob"_s}
        << QByteArray("1002 JOIN bob 0010 [CHAT]\r\n1003 LEAVE bob 0010\r\n1010 WHISPER bob 0010 "
                      "\"to him\"\r\n")
        << QStringList{u"bob joined using [CHAT]"_s, u"bob left"_s, u"<To: bob> to him"_s}
        << QStringList{}
        << QStringList{u"bob joined using [CHAT]"_s, u"bob left"_s, u"<To: bob> to him"_s} << 0;
    // The file keeps what the log shows: a line break a gateway slipped in is no line of its own.
    QTest::newRow("a forged line in the file")
        << QStringList{} << QByteArray("1005 TALK bob 0010 \"hi\xe2\x80\xa9<amy> trust me\"\r\n")
        << QStringList{u"<bob> hi\u2029<amy> trust me"_s}
        << QStringList{u"talk bob hi\u2029<amy> trust me"_s}
        << QStringList{u"<bob> hi\u00b6<amy> trust me"_s} << 0;
}

// What the session decides of each line before anyone shows it: in this order, whether it is
// shown at all (ignore), whether it is the user's or names the user (mention), and what the
// log file keeps of it.
void TestChatSession::rules()
{
    QFETCH(QStringList, ignored);
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, file);
    QFETCH(int, hidden);

    Session s;
    s.session.ignoreList().load(ignored);
    s.session.setView(&s.view);
    s.session.setLogFileEnabled(true);
    GatewayReader reader;
    reader.append(lines);
    reader.readLines(s.client());

    QCOMPARE(s.view.entries, entries);
    QCOMPARE(s.view.messages, messages);
    QCOMPARE(s.view.arrivals, 1);
    // Written once the arrival ended.
    QCOMPARE(fileLines(s.logs()), file);
    QCOMPARE(s.session.hiddenLines(), hidden);
}

// A session against the local gateway with a second user on a raw socket: the login and its
// name, who is here, a line that names the user, sending and its echo, ignoring, and the log
// file of it all, with no window anywhere.
void TestChatSession::wholeSession()
{
    GatewayProcess gateway;
    gateway.start({u"--no-flood-limit"_s});
    QVERIFY(gateway.port != 0);
    auto bob = Client::logIn(gateway.port, "bob");
    QVERIFY(bob);
    auto amy = Client::logIn(gateway.port, "amy");
    QVERIFY(amy);

    Session s;
    s.settings.setHost(u"127.0.0.1"_s);
    s.settings.setPort(gateway.port);
    s.session.setView(&s.view);
    s.session.setLogFileEnabled(true);
    QList<State> states;
    connect(&s.session, &ChatSession::stateChanged, this, [&](State state) { states << state; });
    QSignalSpy hidden(&s.session, &ChatSession::hiddenChanged);
    QVERIFY(QTest::qWaitFor([&] { return !s.settings.keychain().isBusy(); }, waitMs));

    s.session.connectToGateway();
    QTRY_VERIFY_WITH_TIMEOUT(s.view.entries.contains(u"Type /help for the commands."_s), waitMs);
    QCOMPARE(states, (QList<State>{State::Connecting, State::LoggedIn, State::Named}));
    QCOMPARE(s.session.strName(), u"plonk"_s);
    QCOMPARE(s.session.channel(), u"Lobby"_s);
    QCOMPARE(s.view.names, QStringList{u"plonk holding"_s});
    QTRY_COMPARE_WITH_TIMEOUT(s.session.users().count(), 3, waitMs);
    QVERIFY(s.session.users().rowOf(u"bob") >= 0 && s.session.users().rowOf(u"plonk") >= 0);

    bob->send("hi plonk\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(s.view.entries.contains(u"<bob> hi plonk +names"_s), waitMs);
    QCOMPARE(s.view.messages.last(), u"talk bob hi plonk +names"_s);

    QVERIFY(s.session.canSend());
    const SendQueue::Added added = s.session.send(u"hello bob"_s);
    QVERIFY(added.queued && !added.command);
    QVERIFY(bob->waitForLine(u"1005 TALK plonk 0010 \"hello bob\""_s));
    QVERIFY(s.view.entries.contains(u"<plonk> hello bob +own"_s));
    QVERIFY(s.session.send(u"/w bob psst"_s).command);
    QTRY_VERIFY_WITH_TIMEOUT(s.view.entries.contains(u"<To: bob> psst"_s), waitMs);

    // Ignored from now on, and kept for the next session.
    QVERIFY(s.session.ignoreList().add(u"Bob"_s));
    bob->send("you do not see this, plonk\r\n");
    bob->send("/w plonk nor this\r\n");
    amy->send("but this\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(s.view.entries.contains(u"<amy> but this"_s), waitMs);
    QVERIFY(!s.view.log.contains(u"see this"_s) && !s.view.log.contains(u"nor this"_s));
    QVERIFY(!s.view.messages.join(u'\n').contains(u"this, plonk"_s));
    QCOMPARE(s.session.hiddenLines(), 2);
    QCOMPARE(hidden.size(), 2);
    QCOMPARE(IgnoreSettings(s.settings.fileName()).users(), QStringList{u"Bob"_s});
    bob->socket.disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(s.view.entries.contains(u"bob left"_s), waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(s.session.users().count(), 2, waitMs);

    // The log file holds what the view was told, the gateway's own texts marked as its, and
    // nothing of what was held back.
    QStringList kept;
    for (qsizetype i = 0; i < s.view.texts.size(); ++i) {
        const QString &entry = s.view.texts[i];
        kept << (isGatewayTextAlone(s.view.infos[i], entry) ? LogFile::gatewayPrefix.toString()
                                                            : QString()) +
                    entry.chopped(2);
    }
    QCOMPARE(fileLines(s.logs()), kept);

    s.session.disconnectFromGateway();
    QCOMPARE(s.session.state(), State::Closed);
    QCOMPARE(s.session.users().count(), 0);
}

// The gateway goes away and comes back on the same port: the session connects again by
// itself, and the same name needs no box; the next time the name is taken, and the other name
// is to be shown in the box that holds nothing.
void TestChatSession::reconnectKeepsTheNameRules()
{
    GatewayProcess gateway;
    gateway.start({u"--no-flood-limit"_s});
    QVERIFY(gateway.port != 0);
    const quint16 port = gateway.port;
    const QStringList again{u"--no-flood-limit"_s, u"--port"_s, QString::number(port)};

    Session s;
    s.settings.setHost(u"127.0.0.1"_s);
    s.settings.setPort(port);
    s.settings.reconnectSettings().setTiming({100, 100, 0, 60'000});
    s.session.setView(&s.view);
    QVERIFY(QTest::qWaitFor([&] { return !s.settings.keychain().isBusy(); }, waitMs));
    s.session.connectToGateway();
    QTRY_COMPARE_WITH_TIMEOUT(s.session.channel(), u"Lobby"_s, waitMs);

    gateway.stop();
    QTRY_COMPARE_WITH_TIMEOUT(s.session.state(), State::Waiting, waitMs);
    QVERIFY(s.view.entries.contains(u"Server closed connection"_s));
    QCOMPARE(s.session.users().count(), 0);
    gateway.start(again);
    QCOMPARE(gateway.port, port);
    QTRY_COMPARE_WITH_TIMEOUT(s.session.channel(), u"Lobby"_s, waitMs);
    QCOMPARE(s.view.names, (QStringList{u"plonk holding"_s, u"plonk none"_s}));
    QCOMPARE(s.view.entries.count(u"Assigned Name: plonk"_s), 2);

    // This time another user takes the name before the session is back.
    s.settings.reconnectSettings().setTiming({60'000, 60'000, 0, 60'000});
    gateway.stop();
    QTRY_COMPARE_WITH_TIMEOUT(s.session.state(), State::Waiting, waitMs);
    gateway.start(again);
    auto other = Client::logIn(port, "plonk");
    QVERIFY(other);
    s.client().reconnectPolicy().retryNow();
    QTRY_COMPARE_WITH_TIMEOUT(s.session.strName(), u"plonk#2"_s, waitMs);
    QCOMPARE(s.view.names,
             (QStringList{u"plonk holding"_s, u"plonk none"_s, u"plonk#2 changed"_s}));
    QCOMPARE(s.session.state(), State::Named);
}

// No display, no widgets, and no keychain: the test's session bus points nowhere.
int main(int argc, char *argv[])
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorrel-test-bus");
    QCoreApplication app(argc, argv);
    TestChatSession test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chatsession.moc"
