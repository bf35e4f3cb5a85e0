/*
 * Runs the built quorrel-core as a child process and judges it from outside: by its exit code, by
 * what it writes, by the files it leaves and by what a peer on its socket is sent. Each test makes
 * a Home of its own and hands its environment to the processes it starts, so the tests share no
 * running core and can go in any order. A test that needs a serving core checks that it runs
 * before it acts on it, then waits for a log line, a frame or the end. The executable has a second
 * role: peers() starts it again as a small client that can change its user.
 */
#include "corefixture.h"
#include "profilelock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace CoreFixture;

// quorrel-core as the program it is: its command line, one core a profile, its socket and who
// may reach it, the peers it drops while it serves the others, how it stops, what it tells
// the journal, and --attach, the bridge a window on another machine reaches it through.
class TestCoreProcess : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: commandLine_data() fills the table, then commandLine() runs
    // once for each row. A data slot whose name no longer matches is not used as a table, and the
    // QFETCH calls must repeat the column names and types given to addColumn.
    void commandLine_data();
    void commandLine();
    void commandLineInGerman_data();
    void commandLineInGerman();
    void oneCorePerProfile_data();
    void oneCorePerProfile();
    void socketFolder_data();
    void socketFolder();
    void peers_data();
    void peers();
    void breakersDroppedOthersServed_data();
    void breakersDroppedOthersServed();
    void stops_data();
    void stops();
    void aKilledCoreLeavesNothingInTheWay();
    void journal_data();
    void journal();
    void attachBridges();
    void attachWithoutACore();
};

namespace {

const QString corePath = QStringLiteral(QUORREL_CORE_PATH);
// Serves as user and as group: the chown() in socketFolder() passes it for both, and peerAs()
// gives the one number it gets to setgid() and setuid() alike.
constexpr uid_t nobody = 65534;

// The peer, run as this test's own executable: connects to path as the user uid, and says
// what it was sent before the core closed the link: "hello", "closed" or "refused".
int peerAs(uid_t uid, const QByteArray &path)
{
    // The group is changed first, because after setuid() the process is no longer root and
    // setgid() would fail. For the test's own user nothing is changed, so that row of peers()
    // needs no root.
    if (uid != ::geteuid() && (::setgid(uid) != 0 || ::setuid(uid) != 0)) {
        std::puts("cannot become that user");
        return 1;
    }
    // Zeroed first, so that the path copied without its terminator still ends in a zero byte.
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // A refused connection is an outcome to report, not a failure of this helper, hence the exit
    // code 0. The text carries the system's reason, so a comparison in peers() that fails shows
    // why the socket could not be reached.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        std::printf("refused %s\n", std::strerror(errno));
        return 0;
    }
    // A frame may arrive in pieces, so the reader gathers what each read brings until take()
    // yields a whole map. An end of the stream or a read error before that counts as closed, which
    // is how a peer that was sent nothing shows itself.
    FrameReader reader;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            std::puts("closed");
            return 0;
        }
        reader.append(QByteArrayView(buffer, n));
        QCborMap map;
        if (reader.take(map)) {
            std::puts(Hello::fromMap(map) ? "hello" : "something else");
            return 0;
        }
    }
}

// Opens a folder to everyone, as a user's mistake might.
void openToAll(const QString &path)
{
    ::chmod(QFile::encodeName(path).constData(), 0777);
}

} // namespace

void TestCoreProcess::commandLine_data()
{
    // The exit code also chooses the stream that is searched: 0 means an answer on standard
    // output, the 2 of a mistake means a message on standard error. The text in said need only
    // occur somewhere in it, so the rest of the help can change freely.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    QTest::newRow("--version") << QStringList{u"--version"_s} << 0
                               << u"quorrel-core %1\n"_s.arg(QStringLiteral(QUORREL_VERSION));
    QTest::newRow("--help names --attach")
        << QStringList{u"--help"_s} << 0 << u"--attach <PROFILE>"_s;
    QTest::newRow("--attach without a profile")
        << QStringList{u"--attach"_s} << 2 << u"Missing value after '--attach'"_s;
    QTest::newRow("--attach with --profile")
        << QStringList{u"--attach"_s, u"a"_s, u"--profile"_s, u"b"_s} << 2
        << u"--attach goes alone"_s;
    QTest::newRow("an empty profile")
        << QStringList{u"--profile"_s, u""_s} << 2 << u"--profile wants a name"_s;
    QTest::newRow("a word that is no option")
        << QStringList{u"serve"_s} << 2 << u"Unexpected argument 'serve'"_s;
    QTest::newRow("an option it does not have")
        << QStringList{u"--listen"_s} << 2 << u"Unknown option 'listen'"_s;
}

// The help and the mistakes in the desktop's language, German here.
void TestCoreProcess::commandLineInGerman_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    QTest::newRow("--help") << QStringList{u"--help"_s} << 0
                            << u"Aufruf: quorrel-core [Optionen]\nDer Quorrel-Core: "_s;
    QTest::newRow("an empty profile")
        << QStringList{u"--profile"_s, u""_s} << 2 << u"--profile braucht einen Namen"_s;
}

void TestCoreProcess::commandLineInGerman()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    Home home;
    QProcess core;
    QProcessEnvironment environment = home.environment();
    // Set for the child alone, so the language of the test's own process does not change.
    environment.insert(u"LANGUAGE"_s, u"de"_s);
    core.setProcessEnvironment(environment);
    core.start(corePath, arguments);
    QVERIFY(core.waitForFinished(waitMs));
    QCOMPARE(core.exitCode(), exitCode);
    // Just one stream is read, chosen by the expected exit code, so a right message on the wrong
    // stream fails the row.
    const QString out = QString::fromLocal8Bit(exitCode == 0 ? core.readAllStandardOutput()
                                                             : core.readAllStandardError());
    QVERIFY2(out.contains(said), qPrintable(out));
}

// Answered without serving anything: no socket is made.
void TestCoreProcess::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    Home home;
    QProcess core;
    core.setProcessEnvironment(home.environment());
    core.start(corePath, arguments);
    QVERIFY(core.waitForFinished(waitMs));
    QCOMPARE(core.exitCode(), exitCode);
    const QString out = QString::fromLocal8Bit(exitCode == 0 ? core.readAllStandardOutput()
                                                             : core.readAllStandardError());
    QVERIFY2(out.contains(said), qPrintable(out));
    // The folder itself must be absent, not just the socket: both the answers and the mistakes
    // have to end the program before it prepares to serve.
    QVERIFY(!QFileInfo::exists(home.socketFolder()));
}

void TestCoreProcess::oneCorePerProfile_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QStringList>("arguments");
    // An exit code of -1 stands for a second core that is expected to stay up. In the last row the
    // first core holds default, the second is started with --profile work, and its log has to say
    // that it serves work.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    QTest::newRow("a second core on the profile")
        << u"core"_s << QStringList() << 1
        << u"a core already runs with the profile default; windows attach to it"_s;
    QTest::newRow("a second core on a named profile")
        << u"core work"_s << QStringList{u"--profile"_s, u"work"_s} << 1
        << u"a core already runs with the profile work"_s;
    QTest::newRow("a window that runs the profile itself")
        << u"window"_s << QStringList() << 1
        << u"Quorrel is already running with the profile default in a window of its own"_s;
    QTest::newRow("another profile beside a core")
        << u"core"_s << QStringList{u"--profile"_s, u"work"_s} << -1
        << u"serving the profile work at "_s;
}

void TestCoreProcess::oneCorePerProfile()
{
    QFETCH(QString, holder);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    Home home;
    CoreProcess first(home);
    // Built for each row but taken in the window row alone. There the test process itself plays
    // the window that holds the profile; in the other rows the lock is left for the first core to
    // take.
    ProfileLock windowLock(home.lockPath());
    if (holder.startsWith(u"core"_s)) {
        first.start(holder == u"core work"_s ? QStringList{u"--profile"_s, u"work"_s}
                                             : QStringList());
        QVERIFY2(first.isRunning(), qPrintable(first.log));
    } else {
        QCOMPARE(windowLock.take(), ProfileLock::Outcome::Taken);
    }

    CoreProcess second(home);
    second.start(arguments);
    // No process ends with a negative code, so -1 is free to mean "still running". For the other
    // rows the end is awaited first, since the exit code is valid only then.
    if (exitCode < 0) {
        QVERIFY2(second.isRunning(), qPrintable(second.log));
    } else {
        QVERIFY(second.waitForEnd());
        QCOMPARE(second.process.exitCode(), exitCode);
    }
    QVERIFY2(second.log.contains(said), qPrintable(second.log));
    // The core that serves goes on serving.
    if (first.isRunning())
        QVERIFY(RawPeer::connectTo(
            home.socketPath(holder == u"core work"_s ? u"work"_s : u"default"_s)));
}

void TestCoreProcess::socketFolder_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("profile");
    // An empty refusal means the core has to serve despite what was there before; otherwise it is
    // the text expected in the log, along with exit code 1.
    QTest::addColumn<QString>("refusal");

    QTest::newRow("made afresh") << u"none"_s << u"default"_s << QString();
    QTest::newRow("a named profile's socket") << u"none"_s << u"work"_s << QString();
    QTest::newRow("a folder open to all, made the user's own")
        << u"open"_s << u"default"_s << QString();
    QTest::newRow("a link in the folder's place")
        << u"link"_s << u"default"_s << u"is not a folder"_s;
    QTest::newRow("another user's folder")
        << u"another user's"_s << u"default"_s << u"belongs to another user"_s;
}

// The core's socket is in a folder of the user alone, named by the profile.
void TestCoreProcess::socketFolder()
{
    QFETCH(QString, before);
    QFETCH(QString, profile);
    QFETCH(QString, refusal);

    Home home;
    const QByteArray folder = QFile::encodeName(home.socketFolder());
    if (before == u"open"_s) {
        // The mode given to mkdir() is cut by the umask: with 022, 0777 becomes 0755. The chmod()
        // in openToAll() is not cut, so the folder really starts out open to all.
        QCOMPARE(::mkdir(folder.constData(), 0777), 0);
        openToAll(home.socketFolder());
    } else if (before == u"link"_s) {
        QDir(home.dir.path()).mkdir(u"elsewhere"_s);
        // The link leads to a real folder, so a check that followed links would be content with
        // it. The row passes only if the core looks at the link itself.
        QVERIFY(QFile::link(home.dir.filePath(u"elsewhere"_s), home.socketFolder()));
    } else if (before == u"another user's"_s) {
        if (::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        QCOMPARE(::chown(folder.constData(), nobody, nobody), 0);
    }

    CoreProcess core(home);
    core.start(profile == u"default"_s ? QStringList() : QStringList{u"--profile"_s, profile});
    if (!refusal.isEmpty()) {
        QVERIFY(core.waitForEnd());
        QCOMPARE(core.process.exitCode(), 1);
        QVERIFY2(core.log.contains(refusal), qPrintable(core.log));
        return;
    }
    QVERIFY2(core.isRunning(), qPrintable(core.log));
    struct stat st = {};
    // lstat() does not follow links, so the type and mode are those of the entry itself. The
    // folder must be exactly 0700, which in the "open" row means the core took away the rights of
    // group and others. For the socket only those of group and others are checked; the owner's
    // bits are left open.
    QCOMPARE(::lstat(folder.constData(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_mode & 0777, 0700u);
    QCOMPARE(::lstat(QFile::encodeName(home.socketPath(profile)).constData(), &st), 0);
    QVERIFY(S_ISSOCK(st.st_mode));
    QCOMPARE(st.st_mode & 077, 0u);
    QVERIFY2(
        core.log.contains(u"serving the profile %1 at %2"_s.arg(profile, home.socketPath(profile))),
        qPrintable(core.log));
}

void TestCoreProcess::peers_data()
{
    QTest::addColumn<bool>("otherUser");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("of the core's own user: its hello") << false << u"hello"_s;
    QTest::newRow("of another user, the socket open to all: nothing") << true << u"closed"_s;
}

// Who may reach the core is told by the system's credentials for the socket, whatever the
// socket file's mode: a peer of another user is sent nothing and closed.
void TestCoreProcess::peers()
{
    QFETCH(bool, otherUser);
    QFETCH(QString, outcome);
    if (otherUser && ::geteuid() != 0)
        QSKIP("only root can run a peer as another user");

    Home home;
    CoreProcess core(home);
    core.start();
    QVERIFY2(core.isRunning(), qPrintable(core.log));
    // This has to follow the start, as the core makes the folder and the socket itself and closes
    // them to others. If one of these stayed shut, the peer's connect() would fail and print
    // "refused", and the core's check of the credentials would not be reached.
    if (otherUser) {
        // Every folder on the way, and the socket, open to the other user.
        for (const QString &path :
             {home.dir.path(), home.runtime(), home.socketFolder(), home.socketPath()})
            openToAll(path);
    }
    // The peer is a process of its own because the system reports the credentials of the process
    // that connects, and a setuid() here would take root from the test for good.
    QProcess peer;
    peer.start(
        QCoreApplication::applicationFilePath(),
        {u"peer-as"_s, QString::number(otherUser ? nobody : ::geteuid()), home.socketPath()});
    QVERIFY(peer.waitForStarted(waitMs));
    // Read before the wait for the end, because QProcess gives 0 once the process has finished.
    // The log line below names this number.
    const qint64 pid = peer.processId();
    QVERIFY(peer.waitForFinished(waitMs));
    QCOMPARE(QString::fromLocal8Bit(peer.readAllStandardOutput()).trimmed(), outcome);
    if (otherUser) {
        QVERIFY2(core.waitForLog(u"refused a link from process %1 of user %2: only the core's "
                                 "own user may attach"_s.arg(pid)
                                     .arg(nobody)),
                 qPrintable(core.log));
    }
    QVERIFY(core.isRunning());
}

void TestCoreProcess::breakersDroppedOthersServed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");

    // Just the four length bytes, big-endian, with no payload after them. With a limit of 1048576
    // bytes they announce 1048577, and the core has to drop the peer on the length alone instead
    // of waiting for the rest.
    QByteArray tooLong(4, Qt::Uninitialized);
    qToBigEndian(quint32(Frame::maxPayload + 1), tooLong.data());
    QTest::newRow("a frame too long") << tooLong << u"a frame too long (1048577 bytes"_s;
    QTest::newRow("silence past the deadline") << QByteArray() << u"no hello within 0.3 s"_s;
    // The four characters are the bytes 0d 0a 0d 0a, which read as a big-endian length give
    // 218762506.
    QTest::newRow("a line of text, read as a length far too long")
        << QByteArray("\r\n\r\n") << u"a frame too long (218762506 bytes"_s;
    // The size 6 must be given, since the literal begins with zero bytes and would otherwise count
    // as empty, turning this row into the silent one. The header announces two bytes, and 0xff,
    // CBOR's break code, cannot begin an item.
    QTest::newRow("a payload that is not CBOR")
        << QByteArray("\0\0\0\x02\xff\xff", 6) << u"it sent something that is not a frame"_s;
}

// A peer that breaks the rules is dropped with a line that says why; the window attached
// beside it keeps its link, and the next one is served.
void TestCoreProcess::breakersDroppedOthersServed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);

    Home home;
    // Written before the core starts. The 300 ms are the 0.3 s in the silent row's message and
    // keep that row short. The good peer sends its hello at once, so the deadline does not end its
    // link.
    home.setSetting(u"Core/HelloMsec"_s, 300);
    CoreProcess core(home);
    core.start();
    QVERIFY2(core.isRunning(), qPrintable(core.log));

    auto good = RawPeer::connectTo(home.socketPath());
    QVERIFY(good);
    good->sendHello();
    QVERIFY(good->waitForFrames(1));
    QVERIFY(core.waitForLog(u"attached (quorrel test)"_s));

    auto breaker = RawPeer::connectTo(home.socketPath());
    QVERIFY(breaker);
    breaker->send(bytes);
    QVERIFY(breaker->waitForClose());
    // Both peers live in this test process, so the number in the log does not tell them apart.
    // That the breaker was the one dropped follows from its waitForClose() together with the good
    // peer still being open.
    QVERIFY2(core.waitForLog(
                 u"dropped a window (process %1): "_s.arg(QCoreApplication::applicationPid())),
             qPrintable(core.log));
    QVERIFY2(core.log.contains(said), qPrintable(core.log));

    QVERIFY(good->isOpen());
    // This peer sends nothing, yet a frame arrives: the core says its hello first, without waiting
    // for the window's.
    auto next = RawPeer::connectTo(home.socketPath());
    QVERIFY(next);
    QVERIFY(next->waitForFrames(1));
    QVERIFY(Hello::fromMap(next->frames.first()));
    QVERIFY(good->isOpen());
    QVERIFY(core.isRunning());
}

void TestCoreProcess::stops_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("said");

    QTest::newRow("SIGTERM, as systemctl stop sends") << u"SIGTERM"_s << u"stopping (SIGTERM)"_s;
    QTest::newRow("SIGINT, as Ctrl+C sends") << u"SIGINT"_s << u"stopping (SIGINT)"_s;
    QTest::newRow("a window's Stop") << u"stop"_s << u"stopping, as a window asked"_s;
    QTest::newRow("a Stop from a window of another version")
        << u"stop from another version"_s << u"stopping, as a window asked"_s;
}

// However it is stopped, the core ends cleanly: its socket gone, the profile free for the next.
void TestCoreProcess::stops()
{
    QFETCH(QString, how);
    QFETCH(QString, said);

    Home home;
    CoreProcess core(home);
    core.start();
    QVERIFY2(core.isRunning(), qPrintable(core.log));
    std::unique_ptr<RawPeer> window;
    // The comparison is case-sensitive, so "SIGTERM" and "SIGINT" go to the signal branch and the
    // two "stop" rows to the link.
    if (how.startsWith(u"stop"_s)) {
        window = RawPeer::connectTo(home.socketPath());
        QVERIFY(window);
        // The version one above the current one stands for a window that does not match the core.
        // Its Stop must work all the same, so that such a window can still end the core.
        window->sendHello(how == u"stop"_s ? Hello::currentVersion : Hello::currentVersion + 1);
        QVERIFY(window->waitForFrames(1));
        window->send(Frame::encode(frameOf(Kind::Stop)));
    } else {
        ::kill(pid_t(core.process.processId()), how == u"SIGTERM"_s ? SIGTERM : SIGINT);
    }
    QVERIFY(core.waitForEnd());
    // A process that dies of an unhandled SIGTERM or SIGINT is reported as CrashExit. NormalExit
    // with code 0 therefore shows that the core caught the signal and ended by itself.
    QCOMPARE(core.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(core.process.exitCode(), 0);
    QVERIFY2(core.log.contains(said), qPrintable(core.log));
    QVERIFY2(core.log.contains(u"stopped"_s), qPrintable(core.log));
    QVERIFY(!QFileInfo::exists(home.socketPath()));
    // Taking the lock here is the proof that the profile is free; while a core or window held it,
    // take() would not return Taken.
    ProfileLock lock(home.lockPath());
    QCOMPARE(lock.take(), ProfileLock::Outcome::Taken);
}

// A core killed leaves its socket's file behind; the next core takes its place.
void TestCoreProcess::aKilledCoreLeavesNothingInTheWay()
{
    Home home;
    CoreProcess core(home);
    core.start();
    QVERIFY2(core.isRunning(), qPrintable(core.log));
    core.kill();
    // These two checks establish the situation the test is about: the file is still there, but
    // nothing listens behind it. Without them a core that had tidied up would let the rest pass
    // without a leftover socket to replace.
    QVERIFY(QFileInfo::exists(home.socketPath()));
    QVERIFY(!RawPeer::connectTo(home.socketPath()));

    CoreProcess next(home);
    next.start();
    QVERIFY2(next.isRunning(), qPrintable(next.log));
    auto window = RawPeer::connectTo(home.socketPath());
    QVERIFY(window);
    QVERIFY(window->waitForFrames(1));
}

void TestCoreProcess::journal_data()
{
    // Names the file whose identity goes into JOURNAL_STREAM: the one standard error is sent to, a
    // different one, or with an empty value none, in which case the variable is not set here.
    QTest::addColumn<QString>("stream");
    QTest::addColumn<QString>("firstLine");

    QTest::newRow("standard error the journal's stream")
        << u"this file"_s << u"<6>serving the profile default at "_s;
    QTest::newRow("no journal") << QString() << u"quorrel-core: serving the profile default at "_s;
    QTest::newRow("a journal's stream that is not standard error")
        << u"another file"_s << u"quorrel-core: serving the profile default at "_s;
}

// Under systemd, standard error is the journal's stream: each line then begins with its
// priority. A refusal is an error (3), a dropped peer a warning (4).
void TestCoreProcess::journal()
{
    QFETCH(QString, stream);
    QFETCH(QString, firstLine);

    Home home;
    const QString errors = home.dir.filePath(u"stderr"_s);
    const QString other = home.dir.filePath(u"other"_s);
    QFile(other).open(QIODevice::WriteOnly);
    {
        // Creates the file and closes it again, so that it has an inode to look up before the core
        // starts. The processes open it for appending later, which keeps that inode.
        QFile file(errors);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    struct stat st = {};
    QCOMPARE(
        ::stat(QFile::encodeName(stream == u"another file"_s ? other : errors).constData(), &st),
        0);
    QProcessEnvironment env = home.environment();
    // The variable holds device and inode in decimal, joined by a colon: device 2049 and inode 77
    // give "2049:77". A program compares the pair with its own standard error, which is why the
    // row with the other file must get plain lines though the variable is set.
    if (!stream.isEmpty())
        env.insert(u"JOURNAL_STREAM"_s, u"%1:%2"_s.arg(st.st_dev).arg(st.st_ino));

    auto readLog = [&] {
        QFile file(errors);
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    };
    QProcess core;
    core.setProcessEnvironment(env);
    // Both write at the end of the file, as two services' streams to the journal are apart.
    core.setStandardErrorFile(errors, QIODevice::Append);
    core.start(corePath);
    // The second core may start only once the first one serves. Otherwise either could win the
    // profile, and the first line of the log might not be the serving line.
    QVERIFY(QTest::qWaitFor([&] { return readLog().contains(u"serving"_s); }, waitMs));
    QProcess second;
    second.setProcessEnvironment(env);
    second.setStandardErrorFile(errors, QIODevice::Append);
    second.start(corePath);
    QVERIFY(second.waitForFinished(waitMs));
    core.terminate();
    QVERIFY(core.waitForFinished(waitMs));

    const QStringList lines = readLog().split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 3, qPrintable(readLog()));
    QVERIFY2(lines.first().startsWith(firstLine), qPrintable(lines.first()));
    const bool journal = firstLine.startsWith(u'<');
    // contains() on the list compares whole lines, so the prefix and the full wording are both
    // checked. The expected style follows from firstLine: one that begins with "<" is a row with
    // priorities, the others carry the program's name.
    QVERIFY2(lines.contains(journal ? u"<3>a core already runs with the profile default; windows "
                                      "attach to it (quorrel --profile default), or start another "
                                      "core with --profile"_s
                                    : u"quorrel-core: a core already runs with the profile "
                                      "default; windows attach to it (quorrel --profile default), "
                                      "or start another core with --profile"_s),
             qPrintable(readLog()));
    QVERIFY(lines.contains(journal ? u"<6>stopped"_s : u"quorrel-core: stopped"_s));
}

// --attach joins its standard streams to the core byte for byte: the window's hello goes in,
// the core's comes out, and the window's end is the end of the link.
void TestCoreProcess::attachBridges()
{
    Home home;
    CoreProcess core(home);
    core.start({u"--profile"_s, u"work"_s});
    QVERIFY2(core.isRunning(), qPrintable(core.log));

    QProcess bridge;
    bridge.setProcessEnvironment(home.environment());
    bridge.start(corePath, {u"--attach"_s, u"work"_s});
    QVERIFY(bridge.waitForStarted(waitMs));
    // The core sees the bridge as its peer, since the bridge is what connects to the socket. The
    // log lines below therefore carry the bridge's process number, not the test's.
    const qint64 pid = bridge.processId();
    Hello hello;
    hello.program = u"quorrel far away"_s;
    bridge.write(Frame::encode(hello.toMap()));
    FrameReader reader;
    QCborMap first;
    // The wait runs the event loop, which lets QProcess send the hello and collect output. Each
    // round adds what has come so far, until the reader holds a whole frame.
    QVERIFY(QTest::qWaitFor(
        [&] {
            reader.append(bridge.readAllStandardOutput());
            return reader.take(first);
        },
        waitMs));
    const std::optional<Hello> coreHello = Hello::fromMap(first);
    QVERIFY(coreHello);
    QCOMPARE(coreHello->role, Hello::Role::Core);
    QVERIFY2(core.waitForLog(u"a window (process %1) attached (quorrel far away)"_s.arg(pid)),
             qPrintable(core.log));

    // Closing the bridge's standard input stands for the window going away. The bridge must then
    // end with 0, and the core must log that the window left and go on running.
    bridge.closeWriteChannel();
    QVERIFY(bridge.waitForFinished(waitMs));
    QCOMPARE(bridge.exitCode(), 0);
    QVERIFY2(core.waitForLog(u"a window (process %1) left"_s.arg(pid)), qPrintable(core.log));
    QVERIFY(core.isRunning());
}

void TestCoreProcess::attachWithoutACore()
{
    Home home;
    QProcess bridge;
    bridge.setProcessEnvironment(home.environment());
    bridge.start(corePath, {u"--attach"_s, u"work"_s});
    QVERIFY(bridge.waitForFinished(waitMs));
    QCOMPARE(bridge.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(bridge.readAllStandardError());
    QCOMPARE(said,
             u"quorrel-core: no core runs with the profile work (nothing listens at %1)\n"_s.arg(
                 home.socketPath(u"work"_s)));
    // Standard output is where the far window expects frames, so the message belongs on standard
    // error alone; text on this stream would be read as a frame's length.
    QCOMPARE(bridge.readAllStandardOutput(), QByteArray());
}

int main(int argc, char *argv[])
{
    // Checked before the application and the tests are set up, as Qt Test would take "peer-as" for
    // the name of a test function. The four arguments are the program, the word, the user's number
    // and the socket's path, as peers() passes them.
    if (argc == 4 && std::strcmp(argv[1], "peer-as") == 0)
        return peerAs(uid_t(std::strtoul(argv[2], nullptr, 10)), argv[3]);
    QCoreApplication app(argc, argv);
    TestCoreProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_coreprocess.moc"
