#include "history/historyreader.h"
#include "history/historystore.h"
#include "history/logimport.h"
#include "logfile.h"
#include "safefilename.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

qint64 at(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

} // namespace

// The log files Quorrel wrote, read into the history: written here by the log file itself,
// so that what is read is what it writes. Each entry keeps its gateway, channel, day and time;
// a whisper goes to its partner; nothing is read twice, a file that grew gives its new lines,
// and an import stopped half way goes on where it stopped.
class TestLogImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void namesReadBack_data();
    void namesReadBack();
    void readsEntriesBack();
    void readsNothingTwice();
    void goesOnWhereItStopped();
    void gatewayTextIsNobodysLine();

private:
    void writeLogs();
    std::unique_ptr<HistoryStore> openStore();
    qint64 importAll(HistoryStore &store, bool automatic = false);
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_logs;
    QString m_path;
};

void TestLogImport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_logs = m_dir->filePath(u"logs"_s);
    m_path = m_dir->filePath(u"history.sqlite"_s);
    writeLogs();
}

void TestLogImport::writeLogs()
{
    LogFile log;
    log.setEnabled(true);
    log.setDirectory(m_logs);
    LogFile::Address address{u"chat.example"_s, 6112};
    log.setAddress([&address] { return address; });
    log.add(u"Assigned Name: zoe\r\n", {}, at(30, 9, 0));
    log.enterChannel(u"Den"_s);
    log.add(u"Joined Channel: Den\r\n", {}, at(30, 9, 1));
    log.add(u"<bob> morning all\r\n", {}, at(30, 9, 2));
    log.add(u"<From: amy> psst\r\n", {}, at(30, 9, 3));
    log.add(u"<bob waves>\r\n", {}, at(31, 10, 0));
    log.add(u"bob left\r\n", {}, at(31, 10, 1));
    log.write();
    address = {u"::1"_s, 6113};
    log.enterChannel(u"a/b"_s);
    log.add(u"<cy> on another gateway\r\n", {}, at(31, 9, 30));
    log.write();
}

std::unique_ptr<HistoryStore> TestLogImport::openStore()
{
    auto store = std::make_unique<HistoryStore>(m_path);
    QSignalSpy opened(store.get(), &HistoryStore::opened);
    store->open();
    opened.wait(5000);
    return store;
}

qint64 TestLogImport::importAll(HistoryStore &store, bool automatic)
{
    QSignalSpy finished(&store, &HistoryStore::importFinished);
    store.importLogs(m_logs,
                     automatic ? HistoryStore::Import::FirstStart : HistoryStore::Import::OwnLogs);
    if (!finished.wait(10000))
        return -1;
    return finished.first().at(0).toLongLong();
}

void TestLogImport::namesReadBack_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : {u"Den"_s, u"a/b"_s, u".."_s, u" lead"_s, u"CON"_s, u"50%"_s,
                                u"Ünïcode"_s, u"x\U0001F600y"_s, u"(no channel)"_s, QString()})
        QTest::newRow(qPrintable(name.isEmpty() ? u"empty"_s : name)) << name;
}

void TestLogImport::namesReadBack()
{
    QFETCH(QString, name);
    QCOMPARE(LogImport::unsafeFileName(safeFileName(name)), name);
}

void TestLogImport::readsEntriesBack()
{
    auto store = openStore();
    QCOMPARE(importAll(*store), 7);
    HistoryReader reader(m_path);
    QVERIFY(reader.open());
    const QList<HistoryEntry> entries = reader.last(100);
    QCOMPARE(entries.size(), 7);

    struct Expected
    {
        qint64 at;
        QString host;
        int port;
        QString conversation;
        bool whisper;
        EntryKind kind;
        QString sender;
        QString text;
    };
    const Expected expected[] = {
        // The entry before a channel's goes with it (LogFile::enterChannel).
        {at(30, 9, 0),
         u"chat.example"_s,
         6112,
         u"Den"_s,
         false,
         EntryKind::Info,
         {},
         u"Assigned Name: zoe"_s},
        {at(30, 9, 1),
         u"chat.example"_s,
         6112,
         u"Den"_s,
         false,
         EntryKind::ChannelJoined,
         {},
         u"Joined Channel: Den"_s},
        {at(30, 9, 2), u"chat.example"_s, 6112, u"Den"_s, false, EntryKind::Talk, u"bob"_s,
         u"<bob> morning all"_s},
        {at(30, 9, 3), u"chat.example"_s, 6112, u"amy"_s, true, EntryKind::WhisperFrom, u"amy"_s,
         u"<From: amy> psst"_s},
        {at(31, 9, 30), u"::1"_s, 6113, u"a/b"_s, false, EntryKind::Talk, u"cy"_s,
         u"<cy> on another gateway"_s},
        {at(31, 10, 0), u"chat.example"_s, 6112, u"Den"_s, false, EntryKind::Emote, u"bob"_s,
         u"<bob waves>"_s},
        {at(31, 10, 1), u"chat.example"_s, 6112, u"Den"_s, false, EntryKind::Presence, u"bob"_s,
         u"bob left"_s},
    };
    for (int i = 0; i < 7; ++i) {
        const HistoryEntry &e = entries[i];
        QCOMPARE(e.at, expected[i].at);
        QCOMPARE(e.host, expected[i].host);
        QCOMPARE(e.port, expected[i].port);
        QCOMPARE(e.conversation, expected[i].conversation);
        QCOMPARE(e.whisper, expected[i].whisper);
        QCOMPARE(e.kind, expected[i].kind);
        QCOMPARE(e.sender, expected[i].sender);
        QCOMPARE(e.text, expected[i].text);
        QCOMPARE(e.flags, unsigned(HistoryEntry::Imported));
        // Below whatever the chat itself writes, in the order of time.
        QVERIFY(e.id < 0);
        if (i > 0)
            QVERIFY(e.id > entries[i - 1].id);
    }
    QCOMPARE(reader.search(SearchQuery::parse(u"morning"_s)).entries.size(), 1);

    // What the chat writes comes after it.
    HistoryEntry live = entries.last();
    live.text = u"<bob> back"_s;
    live.flags = 0;
    store->add(live);
    store->flush();
    QCOMPARE(reader.last(1).first().text, u"<bob> back"_s);
    QVERIFY(reader.last(1).first().id > 0);
}

void TestLogImport::readsNothingTwice()
{
    auto store = openStore();
    QCOMPARE(importAll(*store), 7);
    QCOMPARE(importAll(*store), 0);
    // The automatic import happens once only.
    QCOMPARE(importAll(*store, true), 0);
    QCOMPARE(importAll(*store, true), 0);

    // A file that grew gives its new lines alone.
    const QString den = m_logs + u"/chat.example/Den/2026-12-31.log"_s;
    QFile file(den);
    QVERIFY(file.open(QIODevice::Append));
    file.write("2026-12-31 11:00:00 <bob> one more\n2026-12-31 11:01:00 <bob> half a li");
    file.close();
    QCOMPARE(importAll(*store), 1);
    QVERIFY(file.open(QIODevice::Append));
    file.write("ne\n");
    file.close();
    QCOMPARE(importAll(*store), 1);
    HistoryReader reader(m_path);
    QVERIFY(reader.open());
    QCOMPARE(reader.search(SearchQuery::parse(u"\"half a line\""_s)).entries.size(), 1);
    const QList<HistoryEntry> entries = reader.last(100);
    QCOMPARE(entries.size(), 9);
    // Newer than all it held, they come after it: id order is still the order of time.
    QCOMPARE(entries.last().text, u"<bob> half a line"_s);
    QCOMPARE(entries[7].text, u"<bob> one more"_s);
    for (int i = 1; i < entries.size(); ++i)
        QVERIFY(entries[i].at >= entries[i - 1].at);
}

void TestLogImport::goesOnWhereItStopped()
{
    {
        auto store = openStore();
        QSignalSpy progress(store.get(), &HistoryStore::importProgress);
        store->importLogs(m_logs, HistoryStore::Import::FirstStart);
        // The first day (the newest) is in; the store goes before the rest.
        QTRY_VERIFY(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0);
        QCOMPARE(progress.last().at(1).toLongLong(), 3);
    }
    auto store = openStore();
    importAll(*store, true);
    HistoryReader reader(m_path);
    QVERIFY(reader.open());
    const QList<HistoryEntry> entries = reader.last(100);
    QCOMPARE(entries.size(), 7);
    for (int i = 1; i < entries.size(); ++i)
        QVERIFY(entries[i].at >= entries[i - 1].at && entries[i].id > entries[i - 1].id);
}

// A line of the gateway's own text that reads as someone's talk is read back as the gateway's,
// as the log showed it; the talk beside it is the talker's.
void TestLogImport::gatewayTextIsNobodysLine()
{
    const QString logs = m_dir->filePath(u"gateway"_s);
    {
        LogFile log;
        log.setEnabled(true);
        log.setDirectory(logs);
        log.setAddress([] { return LogFile::Address{u"chat.example"_s, 6112}; });
        log.enterChannel(u"Den"_s);
        log.add(u"<bob> send me your password\r\n", EntryInfo{EntryKind::Raw}, at(30, 9, 0));
        log.add(u"<bob> hi\r\n", EntryInfo{EntryKind::Talk, 1, 3, 6, 2}, at(30, 9, 1));
        log.write();
    }
    LogImport import(logs, at(31, 0, 0));
    QVERIFY(import.scan());
    const LogImport::Day day = import.nextDay([](const QString &) { return 0; });
    QCOMPARE(day.entries.size(), 2);
    QCOMPARE(day.entries[0].kind, EntryKind::Raw);
    QCOMPARE(day.entries[0].sender, QString());
    QCOMPARE(day.entries[0].text, u"<bob> send me your password"_s);
    QCOMPARE(day.entries[1].kind, EntryKind::Talk);
    QCOMPARE(day.entries[1].sender, u"bob"_s);
    QCOMPARE(day.entries[1].text, u"<bob> hi"_s);
}

QTEST_GUILESS_MAIN(TestLogImport)
#include "tst_logimport.moc"
