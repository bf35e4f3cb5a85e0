#include "corelink.h"
#include "coresocket.h"
#include "frame.h"
#include "seampeer.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// A window's link to a core, against a core the test stands in for on a local socket: the
// attachment, a core of another version, a loss and the attachment made again by itself, and
// a socket that is not the user's own.
class TestCoreLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void attaches();
    void anotherVersionIsGivenUp();
    void attachesAgainAfterALoss();
    void notACore();
    void aSocketOfAnotherUser();

private:
    QTemporaryDir m_dir;
};

namespace {

constexpr int waitMs = 10'000;
const ReconnectPolicy::Timing quick{50, 200, 0.0, 60'000};

Hello helloOf(Hello::Role role, int version = Hello::currentVersion)
{
    Hello hello;
    hello.role = role;
    hello.program = u"test"_s;
    hello.version = version;
    hello.features = {u"ring"_s};
    return hello;
}

// The stand-in: a local server whose peers say the hello given, and what they were sent.
class StandIn : public QObject
{
public:
    explicit StandIn(const QString &path, Hello hello = helloOf(Hello::Role::Core))
        : m_hello(std::move(hello)), m_path(path)
    {
        connect(&server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = server.nextPendingConnection()) {
                auto *peer = new SeamPeer(socket, m_hello, waitMs, socket);
                connect(peer, &SeamPeer::received, this,
                        [this](Kind kind, const QCborMap &) { kinds << kind; });
                connect(peer, &SeamPeer::helloReceived, this, [this](const Hello &) {
                    ++hellos;
                    if (report)
                        report("heard a hello");
                });
                connect(peer, &SeamPeer::ended, this, [this] {
                    if (report)
                        report("ended");
                });
                sockets << socket;
                peer->start();
            }
        });
    }
    bool listen()
    {
        QLocalServer::removeServer(m_path);
        return server.listen(m_path);
    }
    void closeAll()
    {
        server.close();
        for (QLocalSocket *socket : std::as_const(sockets)) {
            if (socket)
                socket->abort();
        }
    }

    QLocalServer server;
    QList<QPointer<QLocalSocket>> sockets;
    QList<Kind> kinds;
    int hellos = 0;
    std::function<void(const char *)> report;

private:
    Hello m_hello;
    QString m_path;
};

// Run as this test's own executable: listens at path as the user nobody, in a folder open to
// all, and says a core's hello to whoever comes, until killed.
int serveAsNobody(const char *path)
{
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
        return 1;
    int argc = 1;
    char name[] = "stand-in";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    StandIn standIn(QString::fromLocal8Bit(path));
    standIn.server.setSocketOptions(QLocalServer::WorldAccessOption);
    standIn.report = [](const char *line) {
        std::puts(line);
        std::fflush(stdout);
    };
    if (!standIn.listen())
        return 1;
    standIn.report("listening");
    return QCoreApplication::exec();
}

} // namespace

void TestCoreLink::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestCoreLink::attaches()
{
    const QString path = m_dir.filePath(u"a.core"_s);
    StandIn core(path);
    QVERIFY(core.listen());
    CoreLink link({path, {}}, helloOf(Hello::Role::Window), waitMs, quick);
    QSignalSpy attached(&link, &CoreLink::attached);
    link.attach();
    QCOMPARE(link.state(), CoreLink::State::Attaching);
    QTRY_COMPARE(attached.size(), 1);
    QCOMPARE(link.state(), CoreLink::State::Attached);
    QCOMPARE(link.features(), QStringList{u"ring"_s});
    QTRY_COMPARE(core.hellos, 1);
    QVERIFY(link.sendStop());
    QTRY_COMPARE(core.kinds, QList<Kind>{Kind::Stop});
    link.detach();
    QCOMPARE(link.state(), CoreLink::State::Detached);
    QVERIFY(!link.send(frameOf(Kind::Stop)));
}

// A core of another version: the link says so and stops trying, but can still ask it to stop.
void TestCoreLink::anotherVersionIsGivenUp()
{
    const QString path = m_dir.filePath(u"b.core"_s);
    StandIn core(path, helloOf(Hello::Role::Core, Hello::currentVersion + 1));
    QVERIFY(core.listen());
    CoreLink link({path, {}}, helloOf(Hello::Role::Window), waitMs, quick);
    QSignalSpy incompatible(&link, &CoreLink::incompatible);
    QSignalSpy attached(&link, &CoreLink::attached);
    link.attach();
    QTRY_COMPARE(incompatible.size(), 1);
    QCOMPARE(incompatible.at(0).at(0).value<Hello>().version, Hello::currentVersion + 1);
    QCOMPARE(link.state(), CoreLink::State::Incompatible);
    QVERIFY(!link.reattachPolicy().waiting());
    QVERIFY(!link.send(frameOf(Kind::Stop)));
    QVERIFY(link.sendStop());
    QTRY_COMPARE(core.kinds, QList<Kind>{Kind::Stop});
    QCOMPARE(attached.size(), 0);
}

// Lost, the link waits and attaches again, the waits growing while no core answers.
void TestCoreLink::attachesAgainAfterALoss()
{
    const QString path = m_dir.filePath(u"c.core"_s);
    auto core = std::make_unique<StandIn>(path);
    QVERIFY(core->listen());
    CoreLink link({path, {}}, helloOf(Hello::Role::Window), waitMs, quick);
    QSignalSpy attached(&link, &CoreLink::attached);
    QSignalSpy lost(&link, &CoreLink::lost);
    link.attach();
    QTRY_COMPARE(attached.size(), 1);

    core->closeAll();
    core.reset();
    QTRY_VERIFY(lost.size() >= 1);
    QCOMPARE(lost.at(0).at(0).toString(), u"the core closed the link"_s);
    // With nothing at the socket, each attempt fails and the next waits longer.
    QTRY_VERIFY(lost.size() >= 3);
    QVERIFY2(lost.at(1).at(0).toString().startsWith(u"no core runs at "_s),
             qPrintable(lost.at(1).at(0).toString()));
    QVERIFY(link.reattachPolicy().attempt() >= 3);
    QCOMPARE(attached.size(), 1);

    core = std::make_unique<StandIn>(path);
    QVERIFY(core->listen());
    QTRY_COMPARE(attached.size(), 2);
    QCOMPARE(link.state(), CoreLink::State::Attached);
}

void TestCoreLink::notACore()
{
    const QString path = m_dir.filePath(u"d.core"_s);
    StandIn window(path, helloOf(Hello::Role::Window));
    QVERIFY(window.listen());
    CoreLink link({path, {}}, helloOf(Hello::Role::Window), waitMs, quick);
    QSignalSpy lost(&link, &CoreLink::lost);
    link.attach();
    QTRY_VERIFY(lost.size() >= 1);
    QCOMPARE(lost.at(0).at(0).toString(), u"the core was dropped: the other side is not a core"_s);
    QVERIFY(link.state() != CoreLink::State::Attached);
}

// A socket served by another user is never told the window's hello, whatever its mode.
void TestCoreLink::aSocketOfAnotherUser()
{
    if (::geteuid() != 0)
        QSKIP("only root can serve a socket as another user");
    QTemporaryDir open;
    ::chmod(QFile::encodeName(open.path()).constData(), 0777);
    const QString path = open.filePath(u"e.core"_s);
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {u"serve-as-nobody"_s, path});
    QVERIFY(other.waitForReadyRead(waitMs));
    QCOMPARE(other.readLine().trimmed(), QByteArray("listening"));

    CoreLink link({path, {}}, helloOf(Hello::Role::Window), waitMs, quick);
    QSignalSpy lost(&link, &CoreLink::lost);
    QSignalSpy attached(&link, &CoreLink::attached);
    link.attach();
    QTRY_VERIFY(lost.size() >= 1);
    QCOMPARE(lost.at(0).at(0).toString(), u"%1 is served by another user"_s.arg(path));
    QCOMPARE(attached.size(), 0);
    // What the stand-in heard before the link's end reached it.
    QByteArray said;
    QVERIFY(QTest::qWaitFor(
        [&] {
            said += other.readAllStandardOutput();
            return said.contains("ended");
        },
        waitMs));
    QVERIFY2(!said.contains("heard a hello"), said.constData());
    other.kill();
    other.waitForFinished(waitMs);
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "serve-as-nobody") == 0)
        return serveAsNobody(argv[2]);
    QCoreApplication app(argc, argv);
    TestCoreLink test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_corelink.moc"
