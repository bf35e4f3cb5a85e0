#include "loopbackserver.h"
#include "profile.h"
#include "profilelock.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

// Profiles: the places each one keeps, and the lock that keeps one Quorrel per profile, held
// by other processes as it is in use: this test's own executable run as a holder, and the
// program itself.
class TestProfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void places_data();
    void places();
    void defaultKeepsTheOldPlaces();
    void oneHolderPerProfile();
    void lockLeftByACrashIsTakenOver();
    void lockThatCannotBeWritten();
    void secondQuorrelRefused_data();
    void secondQuorrelRefused();
    void foldersAndLockForTheUserAlone_data();
    void foldersAndLockForTheUserAlone();
    void eachProfileKeepsItsOwnFiles();

private:
    QTemporaryDir m_home;
    QString m_config;
    QString m_data;
};

namespace {

const QString program = QStringLiteral(QUORREL_PATH);
const QString holdArgument = u"hold"_s;

// The holder: takes the lock at path, says how it went, and keeps a lock it took until its
// standard input closes.
int hold(const QString &path)
{
    ProfileLock lock(path);
    const ProfileLock::Outcome outcome = lock.take();
    std::puts(outcome == ProfileLock::Outcome::Taken           ? "taken"
              : outcome == ProfileLock::Outcome::HeldByAnother ? "held"
                                                               : "failed");
    std::fflush(stdout);
    if (outcome == ProfileLock::Outcome::Taken)
        while (std::getchar() != EOF) {
        }
    return 0;
}

// A holder started for path, with what it said first.
struct Holder
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString said;
};

Holder startHolder(const QString &path)
{
    Holder holder;
    holder.process->start(QCoreApplication::applicationFilePath(), {holdArgument, path});
    while (!holder.process->canReadLine() && holder.process->waitForReadyRead(20000)) {
    }
    holder.said = QString::fromLocal8Bit(holder.process->readLine()).trimmed();
    // One that took nothing ends at once.
    if (holder.said != u"taken"_s)
        holder.process->waitForFinished(20000);
    return holder;
}

// What the files under dir hold, one after another.
QByteArray contentsUnder(const QString &dir)
{
    QByteArray all;
    QDirIterator files(dir, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

// The environment of a Quorrel whose user's folders are under home, without a keychain.
QProcessEnvironment environmentIn(const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_RUNTIME_DIR"_s, home.path());
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/quorrel-test-bus"_s);
    return env;
}

QString outcomeName(ProfileLock::Outcome outcome)
{
    switch (outcome) {
    case ProfileLock::Outcome::Taken:
        return u"taken"_s;
    case ProfileLock::Outcome::HeldByAnother:
        return u"held"_s;
    case ProfileLock::Outcome::Failed:
        return u"failed"_s;
    }
    return {};
}

} // namespace

// Quorrel's names, as the program has them, and the user's folders the test's own.
void TestProfile::initTestCase()
{
    QVERIFY(m_home.isValid());
    m_config = m_home.filePath(u"config"_s);
    m_data = m_home.filePath(u"data"_s);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data));
    QCoreApplication::setOrganizationName(u"Quorrel"_s);
    QCoreApplication::setApplicationName(u"Quorrel"_s);
}

void TestProfile::places_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");

    QTest::newRow("a plain name") << u"work"_s << u"work"_s << u"work"_s;
    QTest::newRow("letters beyond ASCII") << u"Zoë"_s << u"Zoë"_s << u"Zoë"_s;
    QTest::newRow("a path") << u"../a/b"_s << u"../a/b"_s << u"%2E.%2Fa%2Fb"_s;
    QTest::newRow("a colon, as the keychain key's own") << u"a:b"_s << u"a:b"_s << u"a%3Ab"_s;
    QTest::newRow("the default's file name") << u"Quorrel"_s << u"Quorrel"_s << u"Quorrel"_s;
    QTest::newRow("the default by its name") << u"default"_s << u"default"_s << QString();
    QTest::newRow("the default's name in another case")
        << u"DeFault"_s << u"default"_s << QString();
}

// Each profile's places are its own, under its name made safe; the default's are the old ones.
void TestProfile::places()
{
    QFETCH(QString, given);
    QFETCH(QString, name);
    QFETCH(QString, safe);

    const Profile profile(given);
    QCOMPARE(profile.name(), name);
    QCOMPARE(profile.safeName(), safe);
    QCOMPARE(profile.isDefault(), safe.isEmpty());
    if (profile.isDefault()) {
        QCOMPARE(profile.settingsPath(), m_config + u"/Quorrel/Quorrel.conf"_s);
        QCOMPARE(profile.keychainKey(), u"AccountPassword"_s);
        return;
    }
    const QString settings = m_config + u"/Quorrel/profiles/"_s + safe + u".conf"_s;
    QCOMPARE(profile.settingsFileName(), settings);
    QCOMPARE(profile.settingsPath(), settings);
    QCOMPARE(profile.lockPath(), m_config + u"/Quorrel/profiles/"_s + safe + u".lock"_s);
    QCOMPARE(profile.logDirectory(), m_data + u"/Quorrel/Quorrel/profiles/"_s + safe + u"/logs"_s);
    QCOMPARE(profile.historyPath(),
             m_data + u"/Quorrel/Quorrel/profiles/"_s + safe + u"/history.sqlite"_s);
    QCOMPARE(profile.keychainKey(), u"AccountPassword:"_s + safe);
}

// Without a profile, every place is the one Quorrel used before it had profiles, so an
// existing user keeps the account, the password and the logs.
void TestProfile::defaultKeepsTheOldPlaces()
{
    const Profile profile;
    QVERIFY(profile.isDefault());
    QCOMPARE(profile.name(), u"default"_s);
    QCOMPARE(profile.settingsFileName(), QString());
    QCOMPARE(profile.settingsPath(), QSettings().fileName());
    QCOMPARE(profile.settingsPath(), m_config + u"/Quorrel/Quorrel.conf"_s);
    QCOMPARE(profile.keychainKey(), u"AccountPassword"_s);
    QCOMPARE(profile.logDirectory(),
             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/logs"_s);
    QCOMPARE(profile.lockPath(), m_config + u"/Quorrel/Quorrel.lock"_s);
    QCOMPARE(profile.historyPath(), m_data + u"/Quorrel/Quorrel/history.sqlite"_s);
}

// A lock held by a running process is refused to every other, this one included, while
// another profile's is taken beside it; once its holder ends, it is free again.
void TestProfile::oneHolderPerProfile()
{
    QTemporaryDir dir;
    const QString work = dir.filePath(u"profiles/work.lock"_s);
    Holder first = startHolder(work);
    QCOMPARE(first.said, u"taken"_s);

    QCOMPARE(startHolder(work).said, u"held"_s);
    ProfileLock again(work);
    QCOMPARE(outcomeName(again.take()), u"held"_s);
    ProfileLock other(dir.filePath(u"profiles/home.lock"_s));
    QCOMPARE(outcomeName(other.take()), u"taken"_s);
    QCOMPARE(first.process->state(), QProcess::Running);

    first.process->closeWriteChannel();
    QVERIFY(first.process->waitForFinished(20000));
    QCOMPARE(first.process->exitCode(), 0);
    QVERIFY(!QFile::exists(work));
    QCOMPARE(outcomeName(again.take()), u"taken"_s);
}

// A holder that dies without a word leaves its lock file, naming a process that is gone: the
// next one takes it over.
void TestProfile::lockLeftByACrashIsTakenOver()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Quorrel.lock"_s);
    Holder crashed = startHolder(path);
    QCOMPARE(crashed.said, u"taken"_s);
    crashed.process->kill();
    QVERIFY(crashed.process->waitForFinished(20000));
    QCOMPARE(crashed.process->exitStatus(), QProcess::CrashExit);
    QVERIFY(QFile::exists(path));

    ProfileLock lock(path);
    QCOMPARE(outcomeName(lock.take()), u"taken"_s);
    QCOMPARE(startHolder(path).said, u"held"_s);
}

// A lock that cannot be written is no one holding it: it says why.
void TestProfile::lockThatCannotBeWritten()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(u"profiles"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ProfileLock lock(dir.filePath(u"profiles/work.lock"_s));
    QCOMPARE(outcomeName(lock.take()), u"failed"_s);
    QCOMPARE(lock.errorText(), u"cannot make the folder "_s + dir.filePath(u"profiles"_s));
}

void TestProfile::secondQuorrelRefused_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("lock");

    const QStringList work{u"--profile"_s, u"work"_s};
    QTest::newRow("a profile") << work << work << u"work"_s << u"Quorrel/profiles/work.lock"_s;
    QTest::newRow("the default profile")
        << QStringList{} << QStringList{} << u"default"_s << u"Quorrel/Quorrel.lock"_s;
    QTest::newRow("the default profile, named")
        << QStringList{} << QStringList{u"--profile=Default"_s} << u"default"_s
        << u"Quorrel/Quorrel.lock"_s;
    QTest::newRow("a name made safe")
        << QStringList{u"--profile"_s, u"a/b"_s} << QStringList{u"--profile=a/b"_s} << u"a/b"_s
        << u"Quorrel/profiles/a%2Fb.lock"_s;
}

// The program on a profile that a running Quorrel holds says so and ends with 1; one on
// another profile runs beside it.
void TestProfile::secondQuorrelRefused()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, name);
    QFETCH(QString, lock);

    QTemporaryDir home;
    const QString config = home.filePath(u"config"_s);
    const QProcessEnvironment env = environmentIn(home);
    const auto start = [&](QProcess &process, const QStringList &args) {
        process.setProcessEnvironment(env);
        process.start(program, args);
        return process.waitForStarted();
    };

    QProcess running;
    QVERIFY(start(running, first));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(config + u'/' + lock), 20000);

    QProcess refused;
    QVERIFY(start(refused, second));
    QVERIFY(refused.waitForFinished(20000));
    QCOMPARE(refused.exitStatus(), QProcess::NormalExit);
    QCOMPARE(refused.exitCode(), 1);
    QCOMPARE(
        QString::fromLocal8Bit(refused.readAllStandardError()),
        u"Quorrel is already running with the profile %1; start another with --profile\n"_s.arg(
            name));
    QCOMPARE(running.state(), QProcess::Running);

    QProcess beside;
    QVERIFY(start(beside, {u"--profile"_s, u"beside"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(config + u"/Quorrel/profiles/beside.lock"_s), 20000);
    for (QProcess *process : {&running, &beside}) {
        QCOMPARE(process->state(), QProcess::Running);
        process->terminate();
        QVERIFY(process->waitForFinished(20000));
    }
}

void TestProfile::foldersAndLockForTheUserAlone_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("madeBefore");
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QStringList>("privateFolders");

    const QString config = u"config/Quorrel"_s;
    const QString data = u"data/Quorrel/Quorrel"_s;
    const QStringList work{config, config + u"/profiles"_s, data, data + u"/profiles"_s,
                           data + u"/profiles/work"_s};
    const QString workLock = config + u"/profiles/work.lock"_s;
    QTest::newRow("another profile, in a new home")
        << QStringList{u"--profile=work"_s} << QStringList{} << workLock << work;
    // An earlier Quorrel made them for all to see, and a crash left its lock file.
    QTest::newRow("another profile, its places made open before")
        << QStringList{u"--profile=work"_s} << work + QStringList{workLock} << workLock << work;
    QTest::newRow("the default profile, beside another")
        << QStringList{} << QStringList{config + u"/profiles"_s, data + u"/profiles/work"_s}
        << config + u"/Quorrel.lock"_s
        << QStringList{config, config + u"/profiles"_s, data, data + u"/profiles"_s};
}

// Which profiles there are is the user's own: while Quorrel runs, its settings and data folders,
// their profiles/ folders and the profile's own are for the user alone, and so is the lock.
void TestProfile::foldersAndLockForTheUserAlone()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, madeBefore);
    QFETCH(QString, lock);
    QFETCH(QStringList, privateFolders);

    QTemporaryDir home;
    constexpr QFile::Permissions forAll =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    constexpr QFile::Permissions ownerOnlyFolder =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString &place : std::as_const(madeBefore)) {
        const QString path = home.filePath(place);
        if (place.endsWith(u".lock"_s)) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.setPermissions(forAll));
        } else {
            QVERIFY(QDir().mkpath(path));
            QVERIFY(QFile::setPermissions(path, forAll | QFile::ExeOwner | QFile::ExeGroup |
                                                    QFile::ExeOther));
        }
    }

    QProcess quorrel;
    quorrel.setProcessEnvironment(environmentIn(home));
    quorrel.start(program, arguments);
    QVERIFY(quorrel.waitForStarted());
    const QString lockPath = home.filePath(lock);
    // The lock is taken once the folders are made; the file names the process holding it.
    QTRY_VERIFY_WITH_TIMEOUT(QFile(lockPath).size() > 0, 20000);
    QCOMPARE(QFile::permissions(lockPath) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    for (const QString &folder : std::as_const(privateFolders)) {
        const QString path = home.filePath(folder);
        QVERIFY2(QFileInfo(path).isDir(), qPrintable(folder));
        QVERIFY2((QFile::permissions(path) &
                  ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) == ownerOnlyFolder,
                 qPrintable(folder));
    }
    QCOMPARE(quorrel.state(), QProcess::Running);
    quorrel.terminate();
    QVERIFY(quorrel.waitForFinished(20000));
}

// The default profile and another run side by side, each on the account its own settings file
// names, and each keeps the whispers it gets in its own log folder: neither reads the other's
// settings, and neither's whispers land in the other's logs.
void TestProfile::eachProfileKeepsItsOwnFiles()
{
    QTemporaryDir home;
    const QString config = home.filePath(u"config"_s);
    const QString data = home.filePath(u"data"_s) + u"/Quorrel/Quorrel"_s;
    struct Run
    {
        QStringList args;
        QString settingsFile;
        QByteArray account;
        QString logs;
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        int client = -1;
    };
    Run runs[] = {
        {{}, config + u"/Quorrel/Quorrel.conf"_s, "first", data + u"/logs"_s},
        {{u"--profile"_s, u"work"_s},
         config + u"/Quorrel/profiles/work.conf"_s,
         "second",
         data + u"/profiles/work/logs"_s},
    };

    LoopbackServer server;
    for (Run &run : runs) {
        QVERIFY(QDir().mkpath(QFileInfo(run.settingsFile).path()));
        QFile file(run.settingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Account]\nAccountName=" + run.account + "\n[Window]\nKeepLogFile=true\n");
        file.close();
        run.process->setProcessEnvironment(environmentIn(home));
        run.process->start(program, run.args + QStringList{u"--host"_s, u"127.0.0.1"_s, u"--port"_s,
                                                           server.portText(), u"--connect"_s});
        QVERIFY(run.process->waitForStarted());
        run.client = server.waitForClient(20000);
        QVERIFY2(run.client >= 0, run.process->readAllStandardError().constData());
        QTRY_COMPARE_WITH_TIMEOUT(server.received(run.client),
                                  "\x03\x04" + run.account + "\r\nplonk\r\n", 20000);
        server.write(run.client, "1007 CHANNEL \"Lobby\"\r\n1004 WHISPER bob 0010 \"for " +
                                     run.account + "\"\r\n");
    }
    for (const Run &run : runs) {
        QTRY_VERIFY_WITH_TIMEOUT(contentsUnder(run.logs).contains("<From: bob> for " + run.account),
                                 20000);
    }
    for (const Run &run : runs) {
        for (const Run &other : runs) {
            if (&other != &run)
                QVERIFY(!contentsUnder(run.logs).contains("for " + other.account));
        }
        QCOMPARE(run.process->state(), QProcess::Running);
        run.process->terminate();
        QVERIFY(run.process->waitForFinished(20000));
    }
}

int main(int argc, char *argv[])
{
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == holdArgument)
        return hold(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestProfile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_profile.moc"
