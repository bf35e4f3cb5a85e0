#include "log/logstamp.h"
#include "logfile.h"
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

#include <unistd.h>

using namespace Qt::StringLiterals;

// What goes with each entry beside the log, through the window: the time in front of it, and
// the log file of a session, written as each arrival comes and said in the status line when it
// cannot be.
class TestWindowLogFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void stamp_data();
    void stamp();
    void timestampsInTheLog();
    void filesOfASession();
    void eachArrivalIsWrittenAtOnce();
    void gatewayTextMarked_data();
    void gatewayTextMarked();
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

} // namespace
// The log files go under the user's data folder, which is the test's own.
void TestWindowLogFile::init()
{
    qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
    QDir(m_data.path()).removeRecursively();
    QDir().mkpath(m_data.path());
}

void TestWindowLogFile::stamp_data()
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

void TestWindowLogFile::stamp()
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
void TestWindowLogFile::timestampsInTheLog()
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
void TestWindowLogFile::filesOfASession()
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

void TestWindowLogFile::gatewayTextMarked_data()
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
void TestWindowLogFile::gatewayTextMarked()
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
void TestWindowLogFile::eachArrivalIsWrittenAtOnce()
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

void TestWindowLogFile::writeErrors_data()
{
    QTest::addColumn<QString>("blocker");

    QTest::newRow("a file where the folder should be") << u"file"_s;
    QTest::newRow("a full disk") << u"full"_s;
    QTest::newRow("a read-only folder") << u"read-only"_s;
}

// A log file that cannot be written is said once in the status line, and the chat goes on;
// the next channel's file is tried afresh.
void TestWindowLogFile::writeErrors()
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

QUORREL_WINDOW_TEST_MAIN(TestWindowLogFile)
#include "tst_windowlogfile.moc"
