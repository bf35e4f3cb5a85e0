/*
 * Runs the built program as a child process and checks its exit code, output and error text
 * against histories and log files made in a temporary home. Each test gets a fresh home, fills it
 * through HistoryStore or LogFile in this process, then starts the program with its environment
 * pointed there. The two sides share nothing but those folders and the time zone, so what a test
 * writes has to be on disk before the run. The exit codes told apart are 0 for success, 1 for
 * nothing found or an import refused, and 2 for a search that cannot be read.
 */
#include "history/historystore.h"
#include "logfile.h"
#include "profilelock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// The history from a shell: --search and --import-logs run as the program itself, without a
// display, on a history written here in the place the profile keeps it. The program runs two
// hours east of UTC, so that a day on the command line is a local day.
class TestHistoryCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void printsHitsOldestFirst_data();
    void printsHitsOldestFirst();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void saysWhenThereIsNoHistory();
    void importsLogFilesOnce();
    void importsAnotherFolderWhole();
    void leavesTheImportToARunningQuorrel();

private:
    struct Run
    {
        // Stays -1 when the program did not end normally, which matches none of the codes the
        // tests expect, so such a run fails the comparison.
        int exitCode = -1;
        QString out;
        QString err;
    };
    Run run(const QStringList &args);
    // The organization and application names are both Quorrel, hence the doubled folder under the
    // data home that run() sets. Valid once init() has made m_home.
    QString dataFolder() const { return m_home->filePath(u"data/Quorrel/Quorrel"_s); }
    bool writeHistory(const QString &path, const QList<HistoryEntry> &entries);
    // A pointer, so that init() can put a new folder in place of the last test's.
    std::unique_ptr<QTemporaryDir> m_home;
};

namespace {

// The build defines QUORREL_PATH as a string literal.
const QString program = QStringLiteral(QUORREL_PATH);

// Milliseconds since the epoch for a moment in January, given in UTC; the program prints it two
// hours later, so utc(1, 22, 30) comes out as 00:30 on 2 January.
qint64 utc(int day, int hour, int minute, int year = 2027)
{
    return QDateTime(QDate(year, 1, day), QTime(hour, minute), Qt::UTC).toMSecsSinceEpoch();
}

// Host, port and account are the same for each entry, so the tests tell entries apart by time,
// conversation, sender and text. The whisper flag follows from the kind, and the two cannot
// disagree.
HistoryEntry entry(qint64 at, const QString &conversation, EntryKind kind, const QString &sender,
                   const QString &text)
{
    HistoryEntry e;
    e.at = at;
    e.host = u"chat.example"_s;
    e.port = 6112;
    e.account = u"zoe"_s;
    e.conversation = conversation;
    e.whisper = kind == EntryKind::WhisperFrom || kind == EntryKind::WhisperTo;
    e.kind = kind;
    e.sender = sender;
    e.text = text;
    return e;
}

// The default profile's history.
const QList<HistoryEntry> history = {
    entry(utc(1, 20, 0), {}, EntryKind::Info, {}, u"Assigned Name: zoe"_s),
    entry(utc(1, 21, 30), u"Den"_s, EntryKind::Talk, u"bob"_s, u"<bob> meeting at 12:30"_s),
    entry(utc(1, 22, 30), u"Den"_s, EntryKind::Talk, u"amy"_s, u"<amy> the meeting moved"_s),
    entry(utc(2, 8, 0), u"Lobby"_s, EntryKind::Talk, u"bob"_s, u"<bob> meetings everywhere"_s),
    entry(utc(2, 9, 0), u"bob"_s, EntryKind::WhisperFrom, u"bob"_s,
          u"<From: bob> meet me\r\nlater"_s),
    entry(utc(2, 10, 0), u"Den"_s, EntryKind::Talk, u"cy"_s,
          u"<cy> a \u0007bell, and \u202Eevil meeting"_s),
};

// The same, as the program prints them: local time, two hours on.
const QString assigned = u"2027-01-01 22:00:00 (no channel) Assigned Name: zoe"_s;
const QString bobs = u"2027-01-01 23:30:00 Den <bob> meeting at 12:30"_s;
// 22:30 UTC on 1 January is already the next local day. This entry shows whether --since and
// --until cut at local midnight or at UTC midnight.
const QString amys = u"2027-01-02 00:30:00 Den <amy> the meeting moved"_s;
const QString lobby = u"2027-01-02 10:00:00 Lobby <bob> meetings everywhere"_s;
// The line break inside the text is printed as two visible symbols, so one entry stays on one line
// of output.
const QString whispered = u"2027-01-02 11:00:00 bob <From: bob> meet me\u240D\u240Alater"_s;
// The bell becomes its visible symbol, while the right-to-left override, which would reorder the
// text around it, becomes the replacement character.
const QString cys = u"2027-01-02 12:00:00 Den <cy> a \u2407bell, and \uFFFDevil meeting"_s;

// What the program should print: a newline after each line, the last included, and nothing at all
// for an empty list rather than a lone newline.
QString lines(const QStringList &list)
{
    return list.isEmpty() ? QString() : list.join(u'\n') + u'\n';
}

} // namespace

// LogFile writes in this process and shown() formats times here, so the zone is needed here as
// well as in the child that run() starts. In a POSIX zone string the sign counts westward, so -2
// is two hours east.
void TestHistoryCommand::initTestCase()
{
    // The log files are written in the same local time as the program reads them.
    qputenv("TZ", "QRL-2");
}

// Qt Test calls this before each test function and again before each data row. The assignment
// deletes the previous folder with its contents, so no row sees another's history.
void TestHistoryCommand::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

bool TestHistoryCommand::writeHistory(const QString &path, const QList<HistoryEntry> &entries)
{
    HistoryStore store(path);
    // The spy is connected before open(), so the signal cannot be missed. wait() counts just the
    // signals that come after it begins, so this relies on opened arriving through the event loop.
    QSignalSpy opened(&store, &HistoryStore::opened);
    store.open();
    // The signal's first argument tells whether opening worked; a timeout and a failed open both
    // give false.
    if (!opened.wait(10000) || !opened.first().at(0).toBool())
        return false;
    for (const HistoryEntry &e : entries)
        store.add(e);
    // The entries have to be in the file before the program, another process, reads it.
    store.flush();
    return true;
}

TestHistoryCommand::Run TestHistoryCommand::run(const QStringList &args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: an inherited offscreen platform would let a program that still
    // starts a GUI pass here.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    // These folders keep the run away from the real user's settings and history, and lead it to
    // the files dataFolder() names.
    env.insert(u"HOME"_s, m_home->path());
    env.insert(u"XDG_CONFIG_HOME"_s, m_home->filePath(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, m_home->filePath(u"data"_s));
    env.insert(u"XDG_RUNTIME_DIR"_s, m_home->path());
    env.insert(u"TZ"_s, u"QRL-2"_s);
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run result;
    // False also when the program could not be started; kill() then has nothing to do, and
    // errorString() gives the reason.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        result.err = u"did not end by itself: "_s + process.errorString();
        return result;
    }
    result.exitCode = process.exitCode();
    // The expected lines hold symbols beyond ASCII, so the bytes are decoded as UTF-8 whatever the
    // locale.
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestHistoryCommand::printsHitsOldestFirst_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("printed");

    auto search = [](const QString &query, const QStringList &more = {}) {
        return QStringList{u"--search"_s, query} + more;
    };
    // "meetings" in the Lobby entry must not match without the star.
    QTest::newRow("a word, not the words it begins")
        << search(u"meeting"_s) << QStringList{bobs, amys, cys};
    QTest::newRow("a prefix, a whisper and a text with controls shown as the log shows them")
        << search(u"meet*"_s) << QStringList{bobs, amys, lobby, whispered, cys};
    // The colon splits the term into two words, yet it has to match as written; the time is looked
    // for in the text, not in the entry's own timestamp.
    QTest::newRow("a term that is more than its words") << search(u"12:30"_s) << QStringList{bobs};
    QTest::newRow("--from") << search(u"meet*"_s, {u"--from"_s, u"bob"_s})
                            << QStringList{bobs, lobby, whispered};
    QTest::newRow("--channel, in any case")
        << search(u"meet*"_s, {u"--channel"_s, u"LOBBY"_s}) << QStringList{lobby};
    QTest::newRow("--channel, a whisper partner")
        << search(u"meet*"_s, {u"--channel=bob"_s}) << QStringList{whispered};
    // The entry from 00:30 local time is in, though in UTC it belongs to the day before.
    QTest::newRow("--since, a local day") << search(u"meet*"_s, {u"--since"_s, u"2027-01-02"_s})
                                          << QStringList{amys, lobby, whispered, cys};
    // A day given to --until runs to its end, so 23:30 is in and 00:30 the next day is out.
    QTest::newRow("--until, a local day, to its end")
        << search(u"meet*"_s, {u"--until"_s, u"2027-01-01"_s}) << QStringList{bobs};
    // Both ends count: the two hits lie exactly on 10:00:00 and 11:00:00.
    QTest::newRow("--since and --until, moments")
        << search(u"meet*"_s,
                  {u"--since"_s, u"2027-01-02T10:00"_s, u"--until"_s, u"2027-01-02T11:00:00"_s})
        << QStringList{lobby, whispered};
    // An empty query is accepted as long as some filter narrows the search.
    QTest::newRow("filters alone") << search(u""_s, {u"--from"_s, u"amy"_s}) << QStringList{amys};
    // in:Den leaves three entries, and -moved then takes away amy's.
    QTest::newRow("the field's own filter")
        << search(u"meet* in:Den -moved"_s) << QStringList{bobs, cys};
    // The option replaces in:Den; were both applied, no entry could match.
    QTest::newRow("an option over the field's filter")
        << search(u"meet* in:Den"_s, {u"--channel"_s, u"Lobby"_s}) << QStringList{lobby};
    QTest::newRow("an entry before any channel") << search(u"assigned"_s) << QStringList{assigned};
    QTest::newRow("nothing found") << search(u"tuesday"_s) << QStringList{};
    QTest::newRow("another profile, its own history")
        << search(u"meet*"_s, {u"--profile"_s, u"work"_s})
        << QStringList{u"2027-01-03 11:00:00 Ops <dee> meet at noon"_s};
}

void TestHistoryCommand::printsHitsOldestFirst()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, printed);

    QVERIFY(writeHistory(dataFolder() + u"/history.sqlite"_s, history));
    // Both histories are there for each row, so a search that opened the wrong profile's would
    // print the wrong lines.
    QVERIFY(writeHistory(
        dataFolder() + u"/profiles/work/history.sqlite"_s,
        {entry(utc(3, 9, 0), u"Ops"_s, EntryKind::Talk, u"dee"_s, u"<dee> meet at noon"_s)}));

    const Run result = run(args);
    // Compared first, so that a failing run shows its own message.
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, lines(printed));
    // Finding nothing is told by the exit code alone, with no message.
    QCOMPARE(result.exitCode, printed.isEmpty() ? 1 : 0);
}

void TestHistoryCommand::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("why");

    QTest::newRow("a quote left open")
        << QStringList{u"--search"_s, u"\"next tue"_s}
        << u"quorrel: A quote is left open: close it with another \".\n"_s;
    QTest::newRow("a lone operator")
        << QStringList{u"--search"_s, u"meeting -"_s}
        << u"quorrel: \"-\" has nothing to work on: put a word with it.\n"_s;
    // A single space is as good as no query, and here no filter stands in for it.
    QTest::newRow("nothing to look for") << QStringList{u"--search"_s, u" "_s}
                                         << u"quorrel: say what to look for: words, or --from, "
                                            "--channel, --since or --until\n"_s;
    // The right form, but there is no month 13.
    QTest::newRow("a date it cannot read")
        << QStringList{u"--search"_s, u"meeting"_s, u"--since"_s, u"2027-13-01"_s}
        << u"quorrel: --since wants a day as 2027-01-02, or a moment as 2027-01-02T16:40, not "
           "\"2027-13-01\"\n"_s;
    QTest::newRow("a date in another form")
        << QStringList{u"--search"_s, u"meeting"_s, u"--until"_s, u"02.01.2027"_s}
        << u"quorrel: --until wants a day as 2027-01-02, or a moment as 2027-01-02T16:40, not "
           "\"02.01.2027\"\n"_s;
    // The command line's own mistakes, with its usage after the line.
    QTest::newRow("a filter without --search")
        << QStringList{u"--from"_s, u"bob"_s} << u"quorrel: --from goes with --search\n"_s;
    QTest::newRow("a filter left empty") << QStringList{u"--search"_s, u"x"_s, u"--channel="_s}
                                         << u"quorrel: --channel wants a value\n"_s;
    // A Qt GUI application would take -style for itself; here it reaches the program's own parser
    // and is refused by name.
    QTest::newRow("a toolkit option, with no toolkit to take it")
        << QStringList{u"--search"_s, u"x"_s, u"-style"_s, u"Fusion"_s}
        << u"quorrel: Unknown option 'style'.\n"_s;
    QTest::newRow("both runs at once") << QStringList{u"--search"_s, u"x"_s, u"--import-logs"_s}
                                       << u"quorrel: --search and --import-logs are two runs: "
                                          "give one\n"_s;
}

void TestHistoryCommand::refusesWhatItCannotRead()
{
    QFETCH(QStringList, args);
    QFETCH(QString, why);

    // With a readable history in place, a refusal can come from the arguments alone.
    QVERIFY(writeHistory(dataFolder() + u"/history.sqlite"_s, history));
    const Run result = run(args);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QString());
    // Just the beginning is compared, as the usage text may follow the message.
    QVERIFY2(result.err.startsWith(why), qPrintable(result.err));
}

// No history yet is nothing found; a file that is not one cannot be read, and is left as it is.
void TestHistoryCommand::saysWhenThereIsNoHistory()
{
    const QString path = dataFolder() + u"/history.sqlite"_s;
    Run result = run({u"--search"_s, u"meeting"_s});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, u"quorrel: there is no history yet at %1\n"_s.arg(path));
    // A search must not leave an empty history behind.
    QVERIFY(!QFile::exists(path));

    QVERIFY(QDir().mkpath(dataFolder()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // An SQLite database starts with a fixed header, which a run of x cannot be taken for.
    const QByteArray garbage(8192, 'x');
    file.write(garbage);
    file.close();
    result = run({u"--search"_s, u"meeting"_s});
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith(u"quorrel: %1 cannot be read: "_s.arg(path)),
             qPrintable(result.err));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Byte for byte what was written: the failed search neither repaired nor replaced the file.
    QCOMPARE(file.readAll(), garbage);
}

// The profile's own log folder, read in once: a second import adds nothing, and a file that
// grew gives only its new lines.
void TestHistoryCommand::importsLogFilesOnce()
{
    const QString logs = dataFolder() + u"/logs"_s;
    LogFile log;
    log.setEnabled(true);
    log.setDirectory(logs);
    log.setAddress([] { return LogFile::Address{u"chat.example"_s, 6113}; });
    log.enterChannel(u"Den"_s);
    // This home has no history yet, so the first import has to make one. 10:00 UTC is logged, and
    // later printed, as 12:00.
    log.add(u"<bob> meeting at noon\r\n", {}, utc(1, 10, 0, 2020));
    log.add(u"<amy> which meeting?\r\n", {}, utc(1, 10, 1, 2020));
    log.write();
    log.add(u"<From: bob> the meeting is off\r\n", {}, utc(2, 9, 0, 2020));
    log.write();

    Run result = run({u"--import-logs"_s});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, u"Read 3 entries from 2 log files in %1 into the history\n"_s.arg(logs));
    // The whisper comes back under its partner bob, although Den was the channel when it was
    // logged.
    const QStringList imported = {u"2020-01-01 12:00:00 Den <bob> meeting at noon"_s,
                                  u"2020-01-01 12:01:00 Den <amy> which meeting?"_s,
                                  u"2020-01-02 11:00:00 bob <From: bob> the meeting is off"_s};
    result = run({u"--search"_s, u"meeting"_s});
    QCOMPARE(result.out, lines(imported));

    log.add(u"<amy> ok\r\n", {}, utc(2, 9, 5, 2020));
    log.write();
    // Naming the profile's own folder gives the same result as leaving it out: the three entries
    // read before are not counted again.
    result = run({u"--import-logs"_s, logs});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, u"Read 1 entry from 2 log files in %1 into the history\n"_s.arg(logs));
    // With no words to match, this lists the whole channel, so a line imported twice would show up
    // twice. The whisper is left out, being in bob's conversation.
    result = run({u"--search"_s, u""_s, u"--channel"_s, u"den"_s});
    QCOMPARE(result.out, lines({imported[0], imported[1], u"2020-01-02 11:05:00 Den <amy> ok"_s}));
}

// The profile's own logs from the history's beginning on are in the history already, from
// the chat; a folder from elsewhere has none of them and is read in whole, each line printed
// in its time among the chat's.
void TestHistoryCommand::importsAnotherFolderWhole()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // An hour ahead, which puts this line clearly after the history's beginning, a minute before
    // now.
    const qint64 later = now + 60 * 60 * 1000;
    QVERIFY(writeHistory(dataFolder() + u"/history.sqlite"_s,
                         {entry(now - 60 * 1000, u"Den"_s, EntryKind::OwnLine, u"zoe"_s,
                                u"<zoe> the history today"_s)}));
    // Each folder gets one old line of its own and the same later line, so the two imports differ
    // in where the logs come from.
    auto writeLog = [later](const QString &folder, qint64 at, const QString &text) {
        LogFile log;
        log.setEnabled(true);
        log.setDirectory(folder);
        log.setAddress([] { return LogFile::Address{u"chat.example"_s, 6112}; });
        log.enterChannel(u"Den"_s);
        log.add(text, {}, at);
        log.add(u"<bob> since the history\r\n", {}, later);
        log.write();
    };
    writeLog(dataFolder() + u"/logs"_s, utc(1, 10, 0, 2020), u"<bob> before the history\r\n"_s);
    const QString elsewhere = m_home->filePath(u"laptop-logs"_s);
    writeLog(elsewhere, utc(5, 10, 0, 2020), u"<bob> the history on the laptop\r\n"_s);

    QCOMPARE(run({u"--import-logs"_s}).exitCode, 0);
    auto shown = [](qint64 at, const QString &text) {
        return QDateTime::fromMSecsSinceEpoch(at).toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" Den "_s +
               text;
    };
    const QString before = u"2020-01-01 12:00:00 Den <bob> before the history"_s;
    const QString today = shown(now - 60 * 1000, u"<zoe> the history today"_s);
    // Each text holds the word "history", so an unwanted import would show. The later line is
    // missing here: in the profile's own logs it falls after the history's beginning and is
    // skipped.
    QCOMPARE(run({u"--search"_s, u"history"_s}).out, lines({before, today}));

    const Run result = run({u"--import-logs"_s, elsewhere});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.startsWith(u"Read 2 entries "_s), qPrintable(result.out));
    // The later line is in this time, taken from the other folder. The laptop's line from 2020
    // sorts before today's, though it was added last.
    QCOMPARE(run({u"--search"_s, u"history"_s}).out,
             lines({before, u"2020-01-05 12:00:00 Den <bob> the history on the laptop"_s, today,
                    shown(later / 1000 * 1000, u"<bob> since the history"_s)}));
}

// A Quorrel running on the profile writes its history: the import waits for it to close, and
// so does a folder that is not there.
void TestHistoryCommand::leavesTheImportToARunningQuorrel()
{
    const QString logs = dataFolder() + u"/logs"_s;
    // The folder has to exist, or the import could be refused for want of it rather than for the
    // lock.
    QVERIFY(QDir().mkpath(logs));
    {
        // The default profile's lock, under the config home that run() sets. It is held for this
        // block alone, so the runs below find the profile free.
        ProfileLock lock(m_home->filePath(u"config/Quorrel/Quorrel.lock"_s));
        QCOMPARE(lock.take(), ProfileLock::Outcome::Taken);
        const Run result = run({u"--import-logs"_s});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err, u"quorrel: Quorrel is running with the profile default: close it "
                             "first, and import the logs then\n"_s);
        // The refusal comes before a history is made.
        QVERIFY(!QFile::exists(dataFolder() + u"/history.sqlite"_s));
    }
    const QString missing = m_home->filePath(u"no-such-folder"_s);
    const Run result = run({u"--import-logs"_s, missing});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err, u"quorrel: %1 is not a folder of log files\n"_s.arg(missing));
    // An empty log folder is no error, and the import goes through now that the lock is gone.
    QCOMPARE(run({u"--import-logs"_s}).exitCode, 0);
}

// A QCoreApplication is enough: the test needs an event loop for its signal spy and processes, but
// no display.
QTEST_GUILESS_MAIN(TestHistoryCommand)
#include "tst_historycommand.moc"
