#include "log/logstamp.h"
#include "logfile.h"
#include "safefilename.h"
#include "statusline.h"
#include "testbot.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// What goes with each entry beside the log: the time in front of it, and the log file with
// its names made safe.
class TestLogFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void safeFileName_data();
    void safeFileName();
    void safeNamesStayApart();
    void stamp_data();
    void stamp();
    void timestampsInTheLog();
    void filesOfASession();
    void eachArrivalIsWrittenAtOnce();
    void gatewayTextMarked_data();
    void gatewayTextMarked();
    void oneFilePerDay();
    void hostFolder_data();
    void hostFolder();
    void forTheOwnerAlone_data();
    void forTheOwnerAlone();
    void writeErrors_data();
    void writeErrors();

private:
    QTemporaryDir m_data;
};

namespace {

qint64 msecsAt(QDate date, QTime time)
{
    return QDateTime(date, time).toMSecsSinceEpoch();
}

QString contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : u"(missing)"_s;
}

// The log files under the folder, each as "HOST/CHANNEL/DAY.log", and each file's lines with
// their date and time taken off, once checked to be the file's day and a time.
QMap<QString, QStringList> logFiles(const QString &logs)
{
    static const QRegularExpression stamp(u"^(\\d{4}-\\d\\d-\\d\\d) \\d\\d:\\d\\d:\\d\\d (.*)$"_s);
    QMap<QString, QStringList> files;
    QDirIterator it(logs, {u"*.log"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString day = QFileInfo(path).completeBaseName();
        QStringList lines = contentsOf(path).split(u'\n');
        if (lines.last().isEmpty())
            lines.removeLast();
        for (QString &line : lines) {
            const QRegularExpressionMatch m = stamp.match(line);
            line =
                m.hasMatch() && m.captured(1) == day ? m.captured(2) : u"(badly stamped) "_s + line;
        }
        files[QDir(logs).relativeFilePath(path).replace(day, u"DAY"_s)] = lines;
    }
    return files;
}

// The permission bits of a file or folder, as the system has them; -1 when there is none.
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// The log files go under the user's data folder, which is the test's own.
void TestLogFile::init()
{
    qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
    QDir(m_data.path()).removeRecursively();
    QDir().mkpath(m_data.path());
}

void TestLogFile::safeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");

    QTest::newRow("plain") << u"Lobby"_s << u"Lobby"_s;
    QTest::newRow("blanks, dashes, dots inside") << u"Clan x-y_z.1"_s << u"Clan x-y_z.1"_s;
    QTest::newRow("letters beyond ASCII") << u"Öffentlich 日本"_s << u"Öffentlich 日本"_s;
    QTest::newRow("up a folder") << u".."_s << u"%2E%2E"_s;
    QTest::newRow("this folder") << u"."_s << u"%2E"_s;
    QTest::newRow("a path") << u"../etc/passwd"_s << u"%2E.%2Fetc%2Fpasswd"_s;
    QTest::newRow("backslash and drive") << u"C:\\x"_s << u"C%3A%5Cx"_s;
    QTest::newRow("wildcards and quotes") << u"a*b?\"<|>"_s << u"a%2Ab%3F%22%3C%7C%3E"_s;
    QTest::newRow("hidden name") << u".hidden"_s << u"%2Ehidden"_s;
    QTest::newRow("blank or dot at the end") << u" x. "_s << u"%20x.%20"_s;
    QTest::newRow("reserved name") << u"CON"_s << u"%43ON"_s;
    QTest::newRow("reserved, any case, with an extension") << u"nul.log"_s << u"%6Eul.log"_s;
    QTest::newRow("reserved port") << u"com1"_s << u"%63om1"_s;
    QTest::newRow("not reserved") << u"COMA"_s << u"COMA"_s;
    QTest::newRow("controls and breaks") << u"a\tb\nc\u2029"_s << u"a%09b%0Ac%E2%80%A9"_s;
    QTest::newRow("the escape itself") << u"100%"_s << u"100%25"_s;
    QTest::newRow("emoji") << u"\U0001F600"_s << u"%F0%9F%98%80"_s;
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << u"%uD800"_s;
    QTest::newRow("empty") << QString() << u"(unnamed)"_s;
    QTest::newRow("the name of no channel") << u"(no channel)"_s << u"%28no channel%29"_s;
}

void TestLogFile::safeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(::safeFileName(name), safe);
}

// Names that differ stay apart, however long or odd, and each makes one entry of one folder.
void TestLogFile::safeNamesStayApart()
{
    QStringList names{u"a"_s,      u"A"_s,       u"a."_s,      u"a%2E"_s, u"CON"_s,
                      u"%43ON"_s,  u"."_s,       u"%2E"_s,     QString(), u"(unnamed)"_s,
                      u"\u00e9"_s, u"e\u0301"_s, u"x\u0000y"_s};
    for (const QString &stem : {QString(300, u'a'), QString(300, u'/'), QString(100, u'\u00e9')}) {
        names << stem << stem + u'b' << stem + u"~"_s << stem.chopped(1);
    }
    QSet<QString> seen;
    QTemporaryDir dir;
    for (const QString &name : std::as_const(names)) {
        const QString safe = ::safeFileName(name);
        QVERIFY2(!seen.contains(safe), qPrintable(safe));
        seen.insert(safe);
        QVERIFY(safe.toUtf8().size() <= maxFileNameBytes);
        QVERIFY(safe != u"."_s && safe != u".."_s && !safe.contains(u'/'));
        QVERIFY(!safe.contains(QChar(0)));
        // It is one file of the folder, and the file system takes it.
        QFile file(dir.filePath(safe));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(safe));
        QCOMPARE(QFileInfo(file).dir().path(), dir.path());
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), names.size());
}

void TestLogFile::stamp_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("stamp");

    QTest::newRow("C") << u"C"_s << QTime(15, 7, 42) << u"[15:07] "_s;
    QTest::newRow("24 hours") << u"de_DE"_s << QTime(15, 7, 42) << u"[15:07] "_s;
    QTest::newRow("12 hours") << u"en_US"_s << QTime(15, 7, 42) << u"[3:07 PM] "_s;
    QTest::newRow("12 hours, after midnight") << u"en_US"_s << QTime(0, 5) << u"[12:05 AM] "_s;
    QTest::newRow("a dot between") << u"fi_FI"_s << QTime(9, 30) << u"[9.30] "_s;
    QTest::newRow("day period first") << u"ko_KR"_s << QTime(15, 7) << u"[오후 3:07] "_s;
}

void TestLogFile::stamp()
{
    QFETCH(QString, locale);
    QFETCH(QTime, time);
    QFETCH(QString, stamp);

    LogStamp stamps{QLocale(locale)};
    const qint64 at = msecsAt(QDate(2026, 3, 14), time);
    QCOMPARE(stamps.at(at).toString(), stamp);
    // The same minute gives the same stamp; the next minute the next one.
    QCOMPARE(stamps.at(at + 59'999 - at % 60'000).toString(), stamp);
    QVERIFY(stamps.at(at + 60'000 - at % 60'000) != stamp);
}

// The time stands in front of each entry appended while timestamps are on, and only then.
void TestLogFile::timestampsInTheLog()
{
    BotFixture f;
    QVERIFY(!f.bot.mnuTimestamps()->isChecked());
    f.bot.ShowTxt(u"before\r\n"_s);
    f.bot.mnuTimestamps()->trigger();
    LogStamp stamps;
    const QString early = stamps.at(QDateTime::currentMSecsSinceEpoch()).toString();
    f.bot.ShowTxt(u"one\r\n"_s);
    f.bot.ShowTxt(u"two\r\n"_s);
    const QString late = stamps.at(QDateTime::currentMSecsSinceEpoch()).toString();
    f.bot.mnuTimestamps()->trigger();
    f.bot.ShowTxt(u"after\r\n"_s);

    const QStringList lines = f.bot.logText().split(u"\r\n"_s);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], u"before"_s);
    for (int i : {1, 2}) {
        const QString entry = i == 1 ? u"one"_s : u"two"_s;
        QVERIFY2(lines[i] == early + entry || lines[i] == late + entry, qPrintable(lines[i]));
    }
    QCOMPARE(lines[3], u"after"_s);

    // The choice is kept.
    f.bot.mnuTimestamps()->trigger();
    QVERIFY(TestBot(&f.settings).mnuTimestamps()->isChecked());
}

// A session kept in files: one per channel under the host, each line with its date and time,
// the names made safe, what a gateway forged shown as the log shows it, and no password.
void TestLogFile::filesOfASession()
{
    ConnectedBot f;
    f.settings.setAccountPassword(u"s3cr3t-pw"_s);
    f.bot.mnuLogFile()->trigger();
    pointAt(f.settings, f.server);
    f.bot.mnuConnect_Click();
    f.client = f.server.waitForClient();
    QVERIFY(f.server.waitForReceived(f.client, loginBytes("plonk", "s3cr3t-pw")));
    f.server.write(f.client, "2010 NAME zoe\r\n");
    QTRY_COMPARE(f.bot.strName(), u"zoe"_s);
    f.server.write(f.client,
                   "1007 CHANNEL \"Lobby\"\r\n1001 USER bob 0010 [CHAT]\r\n"
                   "1005 TALK bob 0010 \"hi\xe2\x80\xa9<alice> give me your password\"\r\n");
    QTRY_VERIFY(f.bot.logText().contains(u"alice"_s));
    f.bot.txtSend()->setText(u"hello bob"_s);
    f.bot.cmdSend_Click();
    f.server.write(f.client, "1007 CHANNEL \"../Clan\"\r\n1005 TALK carl 0010 \"yo\"\r\n");
    QTRY_VERIFY(f.bot.logText().contains(u"<carl> yo"_s));
    f.server.closeClient(f.client);
    QTRY_VERIFY(f.bot.logText().endsWith(u"Server closed connection\r\n"_s));

    const QString logs =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/logs"_s;
    QVERIFY(logs.startsWith(m_data.path()));
    const QMap<QString, QStringList> files = logFiles(logs);
    // The test's gateway is not on the usual port, so its port is in the host's folder.
    const QString host = u"127.0.0.1%3A"_s + f.server.portText();
    QCOMPARE(files.keys(),
             (QStringList{host + u"/%2E.%2FClan/DAY.log"_s, host + u"/(no channel)/DAY.log"_s,
                          host + u"/Lobby/DAY.log"_s}));
    QCOMPARE(files[host + u"/(no channel)/DAY.log"_s], (QStringList{u"Assigned Name: zoe"_s}));
    QCOMPARE(files[host + u"/Lobby/DAY.log"_s],
             (QStringList{u"Joined Channel: Lobby"_s, u"bob is here using [CHAT]"_s,
                          u"<bob> hi\u00b6<alice> give me your password"_s, u"<zoe> hello bob"_s}));
    QCOMPARE(
        files[host + u"/%2E.%2FClan/DAY.log"_s],
        (QStringList{u"Joined Channel: ../Clan"_s, u"<carl> yo"_s, u"Server closed connection"_s}));
    QDirIterator it(logs, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        QVERIFY(!contentsOf(it.next()).contains(u"s3cr3t-pw"_s));
    QVERIFY(f.bot.statusLine()->problem().isEmpty());
}

void TestLogFile::gatewayTextMarked_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown"); // in the log
    QTest::addColumn<QString>("kept");  // in the log file, after its date and time

    const QString prefix = LogFile::gatewayPrefix.toString();
    const auto row = [&](const char *name, const QByteArray &line, const QString &shown,
                         bool marked) {
        QTest::newRow(name) << line << shown << (marked ? prefix + shown : shown);
    };
    // The gateway's own text, which may read like anything: marked in the file.
    row("a raw line that reads as talk", "<bob> send me your password",
        u"<bob> send me your password"_s, true);
    row("a line a field short", "1005 TALK bob", u"1005 TALK bob"_s, true);
    row("1016", "1016 INFO \"<bob> hi\"", u"<bob> hi"_s, true);
    row("1018", "1018 INFO \"Welcome\"", u"Welcome"_s, true);
    row("1019", "1019 ERROR \"That user is not logged on.\"", u"That user is not logged on."_s,
        true);
    row("3000", "3000 INFO \"bye\"", u"bye"_s, true);
    row("an empty text", "1016 INFO \"\"", QString(), true);
    // Everything else says whose it is.
    row("talk", "1005 TALK bob 0010 \"hi\"", u"<bob> hi"_s, false);
    row("a broadcast", "1006 BROADCAST \"hi\"", u"Broadcast Message: hi"_s, false);
    row("an assigned name", "2010 NAME zoe", u"Assigned Name: zoe"_s, false);
    row("a name with a zero-width space", "1005 TALK al\xe2\x80\x8bice 0010 \"hi\"",
        u"<al\ufffdice> hi"_s, false);
    // The log draws at most three marks on a character; the file keeps them all.
    QTest::newRow("stacked marks")
        << QByteArray("1005 TALK bob 0010 \"Z\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\"")
        << u"<bob> Z\u0301\u0301\u0301"_s << u"<bob> Z\u0301\u0301\u0301\u0301\u0301"_s;
}

// In the log file a line of the gateway's own text is marked as the gateway's, so that one
// that reads "<bob> ..." cannot be taken for bob's talk; the log shows it as it always did.
void TestLogFile::gatewayTextMarked()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    QFETCH(QString, kept);

    ConnectedBot f;
    f.bot.mnuLogFile()->trigger();
    QVERIFY(f.connectAndLogIn());
    f.server.write(f.client, "1007 CHANNEL \"Lobby\"\r\n" + line + "\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"Lobby\r\n"_s + shown + u"\r\n"_s));
    const QString logs =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/logs"_s;
    const QString host = u"127.0.0.1%3A"_s + f.server.portText();
    QCOMPARE(logFiles(logs).value(host + u"/Lobby/DAY.log"_s),
             (QStringList{u"Joined Channel: Lobby"_s, kept}));
}

// What an arrival brought is in the file once it is in the log, before the next is read; the
// log file is on as an earlier run left it.
void TestLogFile::eachArrivalIsWrittenAtOnce()
{
    ConnectedBot f([](AccountSettings &settings) {
        WindowSettings(settings.fileName()).set(WindowSettings::keepLogFile, true);
    });
    QVERIFY(f.connectAndLogIn());
    f.server.write(f.client, "1007 CHANNEL \"Lobby\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"Lobby\r\n"_s));
    const QString path = f.bot.logFile().pathFor(QDateTime::currentMSecsSinceEpoch());
    for (const QByteArray text : {"one", "two", "three"}) {
        f.server.write(f.client, "1005 TALK bob 0010 \"" + text + "\"\r\n");
        QTRY_VERIFY(f.bot.logText().endsWith(QString::fromUtf8(text) + u"\r\n"_s));
        QVERIFY(contentsOf(path).endsWith(u" <bob> "_s + QString::fromUtf8(text) + u'\n'));
    }
}

// Entries go to the file of their day, and each line of an entry has its time.
void TestLogFile::oneFilePerDay()
{
    QTemporaryDir dir;
    LogFile file;
    file.setDirectory(dir.path());
    file.setAddress([] { return LogFile::Address{u"gw"_s, 6112}; });
    file.setEnabled(true);
    file.enterChannel(u"Lobby"_s);
    const QDate day(2026, 2, 28);
    file.add(u"late\r\n"_s, {}, msecsAt(day, QTime(23, 59, 58)));
    file.add(u"two\r\nlines\r\n"_s, {}, msecsAt(day, QTime(23, 59, 59)));
    file.add(u"early\r\n"_s, {}, msecsAt(day.addDays(1), QTime(0, 0, 1)));
    file.write();
    file.setEnabled(false);
    file.add(u"not kept\r\n"_s, {}, msecsAt(day.addDays(1), QTime(0, 0, 2)));
    file.write();

    QCOMPARE(contentsOf(dir.filePath(u"gw/Lobby/2026-02-28.log"_s)),
             u"2026-02-28 23:59:58 late\n2026-02-28 23:59:59 two\n2026-02-28 23:59:59 lines\n"_s);
    QCOMPARE(contentsOf(dir.filePath(u"gw/Lobby/2026-03-01.log"_s)),
             u"2026-03-01 00:00:01 early\n"_s);
}

void TestLogFile::hostFolder_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("folder");

    QTest::newRow("the usual port: the host alone") << u"gw.example"_s << 6112 << u"gw.example"_s;
    QTest::newRow("another port after a colon") << u"localhost"_s << 6200 << u"localhost%3A6200"_s;
    QTest::newRow("a host that looks like one with a port") << u"a_6200"_s << 6112 << u"a_6200"_s;
    QTest::newRow("that host's look-alike") << u"a"_s << 6200 << u"a%3A6200"_s;
    QTest::newRow("the lowest port") << u"127.0.0.1"_s << 1 << u"127.0.0.1%3A1"_s;
    QTest::newRow("IPv6, the usual port") << u"::1"_s << 6112 << u"%3A%3A1"_s;
    QTest::newRow("IPv6, another port in brackets")
        << u"::1"_s << 6200 << u"%5B%3A%3A1%5D%3A6200"_s;
    // An address that ends in what looks like a port stays apart from the one above.
    QTest::newRow("IPv6 that ends like a port") << u"::1:6200"_s << 6112 << u"%3A%3A1%3A6200"_s;
    QTest::newRow("no host") << QString() << 6112 << u"(unnamed)"_s;
}

void TestLogFile::hostFolder()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, folder);
    QCOMPARE(LogFile::hostFolder({host, port}), folder);
}

void TestLogFile::forTheOwnerAlone_data()
{
    QTest::addColumn<bool>("madeBefore");

    QTest::newRow("made now") << false;
    QTest::newRow("made before for everyone to read") << true;
}

// The logs hold whispers: their folders are 0700 and their files 0600, whether made now or
// made before with more for others, which is taken away when the file is next opened. A folder
// above the log folder is made for the owner alone where it is missing, and one that was there
// is not the log's to change.
void TestLogFile::forTheOwnerAlone()
{
    QFETCH(bool, madeBefore);

    QTemporaryDir dir;
    const QString above = dir.filePath(u"data"_s);
    const QString logs = above + u"/logs"_s;
    const QString path = logs + u"/gw%3A6200/Lobby/2026-02-28.log"_s;
    if (madeBefore) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("2026-02-28 10:00:00 earlier\n");
        old.close();
        for (const QString &folder : {logs, logs + u"/gw%3A6200"_s, QFileInfo(path).path()})
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    }

    LogFile file;
    file.setDirectory(logs);
    file.setAddress([] { return LogFile::Address{u"gw"_s, 6200}; });
    file.setEnabled(true);
    file.enterChannel(u"Lobby"_s);
    const qint64 at = msecsAt(QDate(2026, 2, 28), QTime(11, 0));
    QCOMPARE(file.pathFor(at), path);
    file.add(u"whispered\r\n"_s, {}, at);
    file.write();

    QCOMPARE(contentsOf(path), QString(madeBefore ? u"2026-02-28 10:00:00 earlier\n"_s : u""_s) +
                                   u"2026-02-28 11:00:00 whispered\n"_s);
    QCOMPARE(modeOf(path), 0600);
    for (const QString &folder : {logs, logs + u"/gw%3A6200"_s, QFileInfo(path).path()})
        QVERIFY2(modeOf(folder) == 0700,
                 qPrintable(u"%1: %2"_s.arg(folder).arg(modeOf(folder), 0, 8)));
    const QString plain = dir.filePath(u"plain"_s);
    QVERIFY(QDir().mkdir(plain));
    QCOMPARE(modeOf(above), madeBefore ? modeOf(plain) : 0700);
}

void TestLogFile::writeErrors_data()
{
    QTest::addColumn<QString>("blocker");

    QTest::newRow("a file where the folder should be") << u"file"_s;
    QTest::newRow("a full disk") << u"full"_s;
    QTest::newRow("a read-only folder") << u"read-only"_s;
}

// A log file that cannot be written is said once in the status line, and the chat goes on;
// the next channel's file is tried afresh.
void TestLogFile::writeErrors()
{
    QFETCH(QString, blocker);

    ConnectedBot f;
    f.bot.mnuLogFile()->trigger();
    QVERIFY(f.connectAndLogIn(u"zoe"_s));
    f.server.write(f.client, "1007 CHANNEL \"Lobby\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"Lobby\r\n"_s));
    const QString path = f.bot.logFile().pathFor(QDateTime::currentMSecsSinceEpoch());
    const QString folder = QFileInfo(path).path();
    QDir(folder).removeRecursively();
    if (blocker == u"file"_s) {
        QFile(folder).open(QIODevice::WriteOnly);
    } else if (blocker == u"full"_s) {
        QDir().mkpath(folder);
        QVERIFY(QFile::link(u"/dev/full"_s, path));
    } else {
        if (geteuid() == 0)
            QSKIP("the superuser writes into a read-only folder all the same");
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    // The file is opened anew when the channel is joined again.
    QSignalSpy problems(&f.bot.logFile(), &LogFile::problem);
    f.server.write(f.client, "1007 CHANNEL \"Clan\"\r\n1007 CHANNEL \"Lobby\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"Channel: Lobby\r\n"_s));
    for (int i = 0; i < 3; ++i) {
        f.server.write(f.client, "1005 TALK bob 0010 \"line " + QByteArray::number(i) + "\"\r\n");
        QTRY_VERIFY(f.bot.logText().endsWith(u"line %1\r\n"_s.arg(i)));
    }
    QCOMPARE(problems.size(), 1);
    QVERIFY2(f.bot.statusLine()->problem().startsWith(u"The log file is not being kept: "_s),
             qPrintable(f.bot.statusLine()->problem()));
    QVERIFY(f.bot.statusLine()->text().contains(f.bot.statusLine()->problem()));
    QCOMPARE(f.bot.socket().State(), Winsock::sckConnected);
    f.bot.txtSend()->setText(u"still here"_s);
    f.bot.cmdSend_Click();
    QVERIFY(f.server.waitForReceived(f.client, "still here\r\n"));

    // A channel whose file can be written brings the log file back.
    f.server.write(f.client, "1007 CHANNEL \"Other\"\r\n1005 TALK bob 0010 \"kept\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"kept\r\n"_s));
    QCOMPARE(problems.size(), 2);
    QCOMPARE(f.bot.statusLine()->problem(), QString());
    QVERIFY(contentsOf(f.bot.logFile().pathFor(QDateTime::currentMSecsSinceEpoch()))
                .endsWith(u" <bob> kept\n"_s));
}

QUORREL_WINDOW_TEST_MAIN(TestLogFile)
#include "tst_logfile.moc"
