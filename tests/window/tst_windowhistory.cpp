#include "history/historydialog.h"
#include "history/historyreader.h"
#include "history/historysettings.h"
#include "history/historystore.h"
#include "history/windowhistory.h"
#include "ignorelist.h"
#include "log/chatlog.h"
#include "log/entrystate.h"
#include "log/loghistory.h"
#include "log/logstamp.h"
#include "logfile.h"
#include "statusline.h"
#include "testbot.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextBlock>
#include <QTimer>

using namespace Qt::StringLiterals;

// The history as the window has it: the last entries of earlier runs at the top of the log,
// more as the user scrolls up, every entry the log shows kept from then on (and nothing shown
// from the history kept or logged again), the first start's reading of the log files, what
// goes wrong said once, and Settings > History.
class TestWindowHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void showsTheLastEntriesAtStart_data();
    void showsTheLastEntriesAtStart();
    void scrollingUpBringsTheEntriesBefore();
    void leavesOutJoinsAndLeavesAsAsked();
    void keepsWhatTheLogShows();
    void keepsNothingWhileTurnedOff();
    void readsTheLogFilesInAtTheFirstStart();
    void saysOnceWhatKeepsItFromBeingWritten();
    void saysAFullDiskOnce();
    void settingsKeepAndClear();

private:
    std::unique_ptr<QTemporaryDir> m_data;
    QString m_path;
};

namespace {

// A month ago, on a whole minute.
const qint64 firstAt =
    (QDateTime::currentMSecsSinceEpoch() - 30LL * 24 * 3600 * 1000) / 60'000 * 60'000;

// Entry number i of an earlier run: talk from bob, every 50th a whisper from amy, the 240th a
// line that names the user, the 245th with a control character in it.
HistoryEntry earlier(int i)
{
    HistoryEntry e;
    e.at = firstAt + qint64(i) * 60'000;
    e.host = u"127.0.0.1"_s;
    e.port = 6112;
    e.account = u"zoe"_s;
    e.conversation = u"Den"_s;
    e.kind = EntryKind::Talk;
    e.sender = u"bob"_s;
    e.text = u"<bob> line %1"_s.arg(i);
    if (i % 50 == 0) {
        e.kind = EntryKind::WhisperFrom;
        e.whisper = true;
        e.sender = e.conversation = u"amy"_s;
        e.text = u"<From: amy> psst %1"_s.arg(i);
    } else if (i == 240) {
        e.text = u"<bob> zoe, line 240"_s;
        e.flags = HistoryEntry::NamesUser;
    } else if (i == 245) {
        e.text = u"<bob> a \u0007bell"_s;
    }
    return e;
}

// The text the log shows for an entry of earlier(), without the time in front.
QString shown(int i)
{
    QString text = earlier(i).text;
    return text.replace(u'\u0007', u'\u2407');
}

bool writeHistory(const QString &path, int entries)
{
    HistoryStore store(path);
    QSignalSpy opened(&store, &HistoryStore::opened);
    store.open();
    if (!opened.wait(10000) || !opened.first().at(0).toBool())
        return false;
    for (int i = 1; i <= entries; ++i)
        store.add(earlier(i));
    store.flush();
    return true;
}

QList<HistoryEntry> readAll(const QString &path)
{
    HistoryReader reader(path);
    return reader.open() ? reader.last(100'000) : QList<HistoryEntry>{};
}

QStringList logFilesIn(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, {u"*.log"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

QString topLine(QPlainTextEdit *box)
{
    return box->cursorForPosition(QPoint(2, 2)).block().text();
}

} // namespace

void TestWindowHistory::initTestCase()
{
    // The data folder the default profile's log folder is in: the test's own (init).
    QCoreApplication::setOrganizationName(u"Quorrel"_s);
    QCoreApplication::setApplicationName(u"Quorrel"_s);
}

void TestWindowHistory::init()
{
    // The window's log folder, and so the one the first start reads in, is the test's.
    m_data = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data->path()));
    m_path = m_data->filePath(u"history.sqlite"_s);
}

void TestWindowHistory::showsTheLastEntriesAtStart_data()
{
    QTest::addColumn<bool>("timestamps");
    QTest::newRow("plain") << false;
    QTest::newRow("with timestamps, each its own time") << true;
}

// The last 200, in their kinds, above the divider; neither logged nor kept again.
void TestWindowHistory::showsTheLastEntriesAtStart()
{
    QFETCH(bool, timestamps);
    QVERIFY(writeHistory(m_path, 250));
    BotFixture f;
    QTemporaryDir logs;
    f.bot.logFile().setDirectory(logs.path());
    f.bot.mnuLogFile()->setChecked(true);
    f.bot.mnuTimestamps()->setChecked(timestamps);
    f.bot.openHistory(m_path);

    LogStamp stamp;
    QStringList expected;
    for (int i = 51; i <= 250; ++i)
        expected << (timestamps ? stamp.at(earlier(i).at).toString() : QString()) + shown(i);
    const QString divider =
        u"History until "_s +
        QDateTime::fromMSecsSinceEpoch(earlier(250).at).toString(u"yyyy-MM-dd HH:mm"_s);
    QCOMPARE(f.bot.logText(), expected.join(u"\r\n"_s) + u"\r\n"_s + divider + u"\r\n"_s);

    const QTextDocument *document = f.bot.txtChat()->document();
    const auto stateOf = [document](int entry) {
        return EntryState::unpacked(document->findBlockByNumber(entry - 51).userState());
    };
    QCOMPARE(stateOf(100)->kind, EntryKind::WhisperFrom);
    QCOMPARE(stateOf(101)->kind, EntryKind::Talk);
    QVERIFY(stateOf(240)->mention);
    QVERIFY(!stateOf(239)->mention);
    // The name stands where the log can find it, for its menu.
    QCOMPARE(f.bot.chatLog().nameAt(document->findBlockByNumber(0).position())->name, u"bob"_s);
    QCOMPARE(EntryState::unpacked(document->findBlockByNumber(200).userState())->kind,
             EntryKind::Notice);

    // The new run's entries come under the divider, and only they are logged and kept.
    f.bot.chatView().ShowTxt(u"Joined Channel: Den\r\n"_s, {EntryKind::ChannelJoined});
    const QStringList lines = f.bot.logText().split(u"\r\n"_s);
    QCOMPARE(lines.size(), 203);
    QCOMPARE(lines[200], divider);
    QVERIFY2(lines[201].endsWith(u"Joined Channel: Den"_s), qPrintable(lines[201]));
    f.bot.history().store()->flush();
    QCOMPARE(readAll(m_path).size(), 251);
    const QStringList files = logFilesIn(logs.path());
    QCOMPARE(files.size(), 1);
    QFile file(files.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count('\n'), 1);
}

// At the top, the 200 before the oldest shown come in above it, and the view stays on what it
// showed; at the first entry of all nothing more comes.
void TestWindowHistory::scrollingUpBringsTheEntriesBefore()
{
    QVERIFY(writeHistory(m_path, 450));
    BotFixture f;
    f.bot.openHistory(m_path);
    QVERIFY(showActive(f.bot));
    QPlainTextEdit *box = f.bot.txtChat();
    QCOMPARE(box->document()->firstBlock().text(), shown(251));

    box->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    QTRY_COMPARE(box->document()->firstBlock().text(), shown(51));
    QCOMPARE(topLine(box), shown(251));
    QVERIFY(!f.bot.chatLog().isFollowing());

    box->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    QTRY_COMPARE(box->document()->firstBlock().text(), shown(1));
    QCOMPARE(topLine(box), shown(51));
    QCOMPARE(box->document()->blockCount(), 450 + 2);
    // Each entry with its state, the first block's included, whose text moved down.
    const auto kindAt = [box](int block) {
        return EntryState::unpacked(box->document()->findBlockByNumber(block).userState())->kind;
    };
    QCOMPARE(kindAt(49), EntryKind::WhisperFrom);
    QCOMPARE(kindAt(50), EntryKind::Talk);
    QCOMPARE(kindAt(249), EntryKind::WhisperFrom);
    QCOMPARE(kindAt(250), EntryKind::Talk);

    box->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    QTest::qWait(50);
    QCOMPARE(box->document()->blockCount(), 450 + 2);
    QVERIFY(!f.bot.history().logHistory()->hasEarlier());
}

// With View > Joins and Leaves off, those of earlier runs stay out of the log as well.
void TestWindowHistory::leavesOutJoinsAndLeavesAsAsked()
{
    HistoryStore store(m_path);
    QSignalSpy opened(&store, &HistoryStore::opened);
    store.open();
    QVERIFY(opened.wait(10000));
    HistoryEntry joined = earlier(1);
    joined.kind = EntryKind::Presence;
    joined.text = u"bob joined using Quorrel"_s;
    store.add(joined);
    store.add(earlier(2));
    store.flush();
    BotFixture f;
    f.bot.mnuJoinsAndLeaves()->setChecked(false);
    f.bot.openHistory(m_path);
    QVERIFY2(f.bot.logText().startsWith(shown(2) + u"\r\nHistory until "_s),
             qPrintable(f.bot.logText()));
}

// What the log shows is kept, each entry with its channel or whisper partner, its sender and
// whether it names the user; what the ignore list hides is not.
void TestWindowHistory::keepsWhatTheLogShows()
{
    ConnectedBot f;
    f.bot.openHistory(m_path);
    QSignalSpy opened(f.bot.history().store(), &HistoryStore::opened);
    QVERIFY(opened.wait(10000));
    f.bot.ignoreList().add(u"eve"_s);
    QVERIFY(f.connectAndLogIn(u"zoe"_s));
    f.server.write(f.client, "1007 CHANNEL \"Den\"\r\n1005 TALK bob 0010 \"hi zoe\"\r\n"
                             "1005 TALK eve 0010 \"spam\"\r\n1004 WHISPER amy 0010 \"psst\"\r\n"
                             "1023 EMOTE bob 0010 \"waves\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"<bob waves>\r\n"_s));
    f.bot.history().store()->flush();

    struct Kept
    {
        QString conversation;
        bool whisper;
        EntryKind kind;
        QString sender;
        QString text;
        bool namesUser;
        bool operator==(const Kept &) const = default;
    };
    QList<Kept> kept;
    for (const HistoryEntry &e : readAll(m_path)) {
        QCOMPARE(e.host, u"127.0.0.1"_s);
        QCOMPARE(e.port, f.server.port());
        QCOMPARE(e.account, f.settings.accountName());
        kept.append({e.conversation, e.whisper, e.kind, e.sender, e.text, e.namesUser()});
    }
    const QList<Kept> expected = {
        {{}, false, EntryKind::Info, {}, u"Assigned Name: zoe"_s, false},
        {u"Den"_s, false, EntryKind::ChannelJoined, {}, u"Joined Channel: Den"_s, false},
        {u"Den"_s, false, EntryKind::Talk, u"bob"_s, u"<bob> hi zoe"_s, true},
        {u"amy"_s, true, EntryKind::WhisperFrom, u"amy"_s, u"<From: amy> psst"_s, false},
        {u"Den"_s, false, EntryKind::Emote, u"bob"_s, u"<bob waves>"_s, false},
    };
    QCOMPARE(kept.size(), expected.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        QVERIFY2(kept[i] == expected[i], qPrintable(kept[i].text));
}

// Turned off, the history keeps nothing and shows nothing of earlier runs.
void TestWindowHistory::keepsNothingWhileTurnedOff()
{
    QVERIFY(writeHistory(m_path, 10));
    ConnectedBot f;
    HistorySettings(f.settings.fileName()).setKeeps(false);
    f.bot.openHistory(m_path);
    QCOMPARE(f.bot.logText(), QString());
    QVERIFY(f.connectAndLogIn(u"zoe"_s));
    QTRY_VERIFY(f.bot.logText().contains(u"Assigned Name: zoe"_s));
    f.bot.history().store()->flush();
    QCOMPARE(readAll(m_path).size(), 10);
}

// The log files written before there was a history are read in at its first start, in the
// background, the status line telling how far, and never again.
void TestWindowHistory::readsTheLogFilesInAtTheFirstStart()
{
    const QString logs = m_data->filePath(u"Quorrel/Quorrel/logs"_s);
    {
        LogFile log;
        log.setEnabled(true);
        log.setDirectory(logs);
        log.setAddress([] { return LogFile::Address{u"chat.example"_s, 6112}; });
        log.enterChannel(u"Den"_s);
        for (int day = 1; day <= 3; ++day)
            log.add(u"<bob> on day %1\r\n"_s.arg(day), {EntryKind::Talk},
                    firstAt - day * 24 * 3600 * 1000);
        log.write();
    }
    QCOMPARE(logFilesIn(logs).size(), 3);
    BotFixture f;
    f.bot.openHistory(m_path);
    QStringList said;
    QSignalSpy finished(f.bot.history().store(), &HistoryStore::importFinished);
    connect(f.bot.history().store(), &HistoryStore::importProgress, this,
            [&] { said << f.bot.statusLine()->history(); });
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(0).toLongLong(), 3);
    QVERIFY2(said.contains(u"Reading the log files into the history: 1 of 3"_s),
             qPrintable(said.join(u" | "_s)));
    QCOMPARE(f.bot.statusLine()->history(), QString());
    QCOMPARE(readAll(m_path).size(), 3);
    QCOMPARE(readAll(m_path).last().text, u"<bob> on day 1"_s);

    BotFixture again;
    again.bot.openHistory(m_path);
    QSignalSpy finishedAgain(again.bot.history().store(), &HistoryStore::importFinished);
    QVERIFY(finishedAgain.wait(10000));
    QCOMPARE(finishedAgain.first().at(0).toLongLong(), 0);
    QCOMPARE(readAll(m_path).size(), 3);
}

// A history that cannot be opened is said once in the log and stays in the status line; the
// chat goes on.
void TestWindowHistory::saysOnceWhatKeepsItFromBeingWritten()
{
    QFile blocker(m_data->filePath(u"not-a-folder"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = blocker.fileName() + u"/history.sqlite"_s;
    ConnectedBot f;
    f.bot.openHistory(path);
    QTRY_VERIFY(!f.bot.statusLine()->history().isEmpty());
    const QString problem = f.bot.statusLine()->history();
    QVERIFY2(problem.contains(blocker.fileName()), qPrintable(problem));
    QCOMPARE(f.bot.logText(), problem + u"\r\n"_s);
    QVERIFY(f.connectAndLogIn(u"zoe"_s));
    QTRY_COMPARE(f.bot.logText(), problem + u"\r\nAssigned Name: zoe\r\n"_s);
}

// A full disk pauses the writing: said once in the log however often it is tried again, in the
// status line until the entries are written.
void TestWindowHistory::saysAFullDiskOnce()
{
    BotFixture f;
    f.bot.openHistory(m_path);
    HistoryStore *store = f.bot.history().store();
    QSignalSpy opened(store, &HistoryStore::opened);
    QVERIFY(opened.wait(10000));
    store->setWaits(10, 20, 200);
    QFile file(m_path);
    store->setMostPages(file.size() / 4096 + 2);
    QSignalSpy problems(store, &HistoryStore::problem);
    for (int i = 0; i < 3000; ++i)
        f.bot.chatView().ShowTxt(u"a long line to fill the pages %1\r\n"_s.arg(i).repeated(4),
                                 {EntryKind::Info});
    QTRY_VERIFY(problems.size() >= 3);
    const QString full = f.bot.statusLine()->history();
    QVERIFY2(full.contains(u"the disk is full"_s), qPrintable(full));
    QCOMPARE(f.bot.logText().count(full), 1);
    store->setMostPages(0);
    QTRY_COMPARE(f.bot.statusLine()->history(), QString());
    store->flush();
    QCOMPARE(readAll(m_path).size(), 3000);
}

// Settings > History: turned off, kept for a number of days (older entries go at once), and
// cleared only once the user says yes; Cancel changes nothing.
void TestWindowHistory::settingsKeepAndClear()
{
    QVERIFY(writeHistory(m_path, 20));
    BotFixture f;
    f.bot.openHistory(m_path);
    QSignalSpy opened(f.bot.history().store(), &HistoryStore::opened);
    QVERIFY(opened.wait(10000));
    QVERIFY(f.bot.mnuHistory()->isEnabled());
    HistorySettings &settings = f.bot.history().settings();
    QVERIFY(settings.keeps());
    QCOMPARE(settings.days(), 0);
    const auto show = [&f](const QString &text) {
        f.bot.chatView().ShowTxt(text + u"\r\n"_s, {EntryKind::Info});
    };
    const auto kept = [&f, this] {
        f.bot.history().store()->flush();
        return readAll(m_path).size();
    };
    for (int i = 0; i < 3; ++i)
        show(u"today %1"_s.arg(i));
    QCOMPARE(kept(), 23);

    // What the dialog is given once it shows, and OK or Cancel; and the answer to the question
    // Clear History asks.
    const auto inDialog = [](std::function<void(HistoryDialog &)> fill, bool accept) {
        QTimer::singleShot(0, [fill, accept] {
            auto *dialog = qobject_cast<HistoryDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            fill(*dialog);
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
    };
    const auto clearAnswering = [](QMessageBox::StandardButton button) {
        return [button](HistoryDialog &d) {
            QTimer::singleShot(0, [button] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                box->button(button)->click();
            });
            d.findChild<QPushButton *>(u"cmdClearHistory"_s)->click();
        };
    };
    const auto offForAWeek = [](HistoryDialog &d) {
        d.findChild<QCheckBox *>(u"chkKeepHistory"_s)->setChecked(false);
        d.findChild<QRadioButton *>(u"optForDays"_s)->setChecked(true);
        d.findChild<QSpinBox *>(u"spnDays"_s)->setValue(7);
    };

    inDialog(offForAWeek, false);
    f.bot.mnuHistory()->trigger();
    QVERIFY(settings.keeps());
    QCOMPARE(settings.days(), 0);
    QCOMPARE(kept(), 23);

    inDialog(offForAWeek, true);
    f.bot.mnuHistory()->trigger();
    QVERIFY(!settings.keeps());
    QCOMPARE(settings.days(), 7);
    // The month-old entries go; today's stay, and nothing more is kept.
    QTRY_COMPARE(kept(), 3);
    show(u"not kept"_s);
    QCOMPARE(kept(), 3);

    inDialog(clearAnswering(QMessageBox::No), true);
    f.bot.mnuHistory()->trigger();
    QCOMPARE(kept(), 3);
    QSignalSpy cleared(&f.bot.history(), &WindowHistory::cleared);
    inDialog(clearAnswering(QMessageBox::Yes), true);
    f.bot.mnuHistory()->trigger();
    QVERIFY(cleared.wait(10000));
    QCOMPARE(kept(), 0);
}

QUORREL_WINDOW_TEST_MAIN(TestWindowHistory)
#include "tst_windowhistory.moc"
