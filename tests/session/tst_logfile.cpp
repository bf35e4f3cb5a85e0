#include "logfile.h"
#include "safefilename.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// The log file on its own: names made safe for the file system, a file per host, channel and
// day, each line with its date and time, and the files for their owner alone.
class TestLogFile : public QObject
{
    Q_OBJECT

private slots:
    void safeFileName_data();
    void safeFileName();
    void safeNamesStayApart();
    void oneFilePerDay();
    void hostFolder_data();
    void hostFolder();
    void forTheOwnerAlone_data();
    void forTheOwnerAlone();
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

// The permission bits of a file or folder, as the system has them; -1 when there is none.
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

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

QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_logfile.moc"
