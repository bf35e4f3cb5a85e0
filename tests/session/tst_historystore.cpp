/*
 * Has a HistoryStore write entries to an SQLite file in a temporary folder and checks the outcome
 * from two sides: through HistoryReader, as a user of the history sees it, and through Peek, with
 * plain SQL on the same file. Entries go in with add(), and flush() comes before a direct look at
 * them, since a batch otherwise waits for its time or its count. The store numbers entries from 1
 * in the order they were added, and the expected id lists rest on that. Failures are staged on the
 * real file, by damaging it, locking it, limiting its pages or killing a second process that
 * writes to it.
 */
#include "history/historyreader.h"
#include "history/historystore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The product, 86,400,000, still fits an int. Being a qint64, the constant keeps 40 * dayMsec
// (3,456,000,000, too much for a 32-bit int) from overflowing where it is used.
constexpr qint64 dayMsec = 24 * 60 * 60 * 1000;

// The text is the whole line as shown, "<bob> hello", while the sender is also a field of its own.
// The default time is taken anew at each call.
HistoryEntry talk(const QString &sender, const QString &message, const QString &channel = u"Den"_s,
                  qint64 at = QDateTime::currentMSecsSinceEpoch())
{
    HistoryEntry e;
    e.at = at;
    e.host = u"chat.example"_s;
    e.port = 6112;
    e.account = u"zoe"_s;
    e.conversation = channel;
    e.kind = EntryKind::Talk;
    e.sender = sender;
    e.text = u'<' + sender + u"> "_s + message;
    return e;
}

// Starts from talk() and replaces what differs: the conversation is the partner's name instead of
// a channel. NamesUser is set whatever the message says, and that is what kind:mention finds in
// searchFilters().
HistoryEntry whisper(const QString &from, const QString &message)
{
    HistoryEntry e = talk(from, message);
    e.kind = EntryKind::WhisperFrom;
    e.conversation = from;
    e.whisper = true;
    e.text = u"<From: "_s + from + u"> "_s + message;
    e.flags = HistoryEntry::NamesUser;
    return e;
}

// A connection of the test's own to a store's file, beside the store's.
struct Peek
{
    // The connection name is fixed, so two Peeks must not live at once: adding a second connection
    // of the same name would take the first one away. A failed open is not reported here but shows
    // as -1 from value().
    explicit Peek(const QString &path)
    {
        db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"peek"_s);
        db.setDatabaseName(path);
        db.open();
    }
    ~Peek()
    {
        // The member must let go of the connection before removeDatabase(), which otherwise warns
        // that it is still in use. For the same reason a QSqlQuery on db has to be declared after
        // its Peek, so that it is destroyed first.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"peek"_s);
    }
    // The first column of the first row, or -1 when the statement fails or gives no row, which no
    // count or id can equal by chance.
    qint64 value(const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            return -1;
        return q.value(0).toLongLong();
    }
    // Like value(), but a failed statement gives the driver's error text, so that a comparison
    // with "ok" prints the cause.
    QString text(const QString &sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            return q.lastError().text();
        return q.value(0).toString();
    }
    QSqlDatabase db;
};

// Keeps the order of the entries, so comparing the result checks the order as well as which
// entries were found.
QList<qint64> idsOf(const QList<HistoryEntry> &entries)
{
    QList<qint64> ids;
    for (const HistoryEntry &e : entries)
        ids << e.id;
    return ids;
}

} // namespace

// The history store: what is written is read back whole, in order, by ids; batches come by
// time or by count; the search finds the same before and after the words reach the index;
// and a damaged file, a folder that cannot be written, a full disk, another program's lock or
// a kill never lose more than they must, nor stop the chat.
class TestHistoryStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsBackWhatWasWritten();
    void readsAPartnersWhispers();
    void batchesByTimeAndByCount();
    void searchesPagesNewestFirst();
    void searchFilters_data();
    void searchFilters();
    void searchReadsWhatTheIndexHasNotReached();
    void keepsTheFileForTheOwner();
    void movesADamagedFileAside();
    void carriesOnWithoutAFolder();
    void refusesALaterVersion();
    void pausesOnAFullDiskAndGoesOn();
    void waitsForAnotherProgramsLock();
    void aKillLosesAtMostTheLastBatch();
    void prunesWhatIsOlderThanKept();
    void clearsEverything();

private:
    std::unique_ptr<HistoryStore> openStore(const QString &path);
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// Runs before each test, and before each data row, so none sees another's file. Replacing m_dir
// removes the former folder. The "data" folder is deliberately not made here: creating it is the
// store's task, and carriesOnWithoutAFolder() puts a file in its place.
void TestHistoryStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(u"data/history.sqlite"_s);
}

// A store that cannot open also emits opened, with false, so the warning comes only after five
// seconds of silence. The store is returned either way, and a caller that depends on it being open
// has to ask isOpen().
std::unique_ptr<HistoryStore> TestHistoryStore::openStore(const QString &path)
{
    auto store = std::make_unique<HistoryStore>(path);
    QSignalSpy opened(store.get(), &HistoryStore::opened);
    store->open();
    if (!opened.wait(5000))
        qWarning("the store did not open");
    return store;
}

void TestHistoryStore::readsBackWhatWasWritten()
{
    auto store = openStore(m_path);
    QVERIFY(store->isOpen());
    QList<HistoryEntry> written;
    written << talk(u"bob"_s, u"hello"_s) << whisper(u"amy"_s, u"psst zoe"_s)
            << talk(u"cy"_s, u"elsewhere"_s, u"Lobby"_s);
    // A notice has no host, account or sender, so the empty fields must survive too. Its time, 5,
    // is far before the others' though it is added last: it must still come back fourth, as the
    // order is that of the ids and not of the times.
    HistoryEntry notice;
    notice.at = 5;
    notice.kind = EntryKind::Notice;
    notice.text = u"Not sent (the connection closed): hi"_s;
    written << notice;
    for (const HistoryEntry &e : std::as_const(written))
        store->add(e);
    store->flush();

    HistoryReader reader(m_path);
    QVERIFY2(reader.open(), qPrintable(reader.problem()));
    QList<HistoryEntry> read = reader.last(10);
    QCOMPARE(read.size(), written.size());
    for (int i = 0; i < read.size(); ++i) {
        QCOMPARE(read[i].id, i + 1);
        HistoryEntry expected = written[i];
        // The store gives the id, and the entry added does not have it, so it is copied over
        // before the two are compared as a whole.
        expected.id = read[i].id;
        QCOMPARE(read[i], expected);
    }
    // last() picks from the end but returns oldest first. The id given to before() and after() is
    // itself left out: before 3 come 1 and 2, and one entry after 2 is 3.
    QCOMPARE(idsOf(reader.last(2)), (QList<qint64>{3, 4}));
    QCOMPARE(idsOf(reader.before(3, 10)), (QList<qint64>{1, 2}));
    QCOMPARE(idsOf(reader.after(2, 1)), (QList<qint64>{3}));
    // Den's entries around the first: the whisper and Lobby are not Den's.
    store->add(talk(u"bob"_s, u"again"_s));
    store->flush();
    // The reader opened earlier sees the new entry, id 5, without being opened again. With false
    // come the entries after the id and with true those before it; the notice, id 4, is skipped as
    // well.
    QCOMPARE(idsOf(reader.inConversation(1, 1, 10, false)), (QList<qint64>{5}));
    QCOMPARE(idsOf(reader.inConversation(5, 5, 10, true)), (QList<qint64>{1}));
    QCOMPARE(reader.entry(2)->conversation, u"amy"_s);
}

// A partner's whispers, both ways, on every gateway and whatever the case of the name, page by
// page before an id: never a channel of the same name, nor another partner's.
void TestHistoryStore::readsAPartnersWhispers()
{
    auto store = openStore(m_path);
    // A whisper the user sent keeps the partner as its conversation, just as one received does, so
    // both directions are found under one name.
    HistoryEntry to = whisper(u"Amy"_s, u"back"_s);
    to.kind = EntryKind::WhisperTo;
    to.text = u"<To: Amy> back"_s;
    HistoryEntry elsewhere = whisper(u"amy"_s, u"on another gateway"_s);
    elsewhere.host = u"other.example"_s;
    const QList<HistoryEntry> written{
        whisper(u"amy"_s, u"one"_s),         // 1
        talk(u"bob"_s, u"hi"_s, u"amy"_s),   // 2: a channel named amy
        whisper(u"bob"_s, u"not hers"_s),    // 3
        to,                                  // 4
        elsewhere,                           // 5
        talk(u"amy"_s, u"in the channel"_s), // 6
        whisper(u"AMY"_s, u"three"_s),       // 7
    };
    for (const HistoryEntry &e : written)
        store->add(e);
    store->flush();

    HistoryReader reader(m_path);
    QVERIFY2(reader.open(), qPrintable(reader.problem()));
    QCOMPARE(idsOf(reader.withPartner(u"amy"_s, HistoryReader::newest, 10)),
             (QList<qint64>{1, 4, 5, 7}));
    // The limit counts back from the id: of 1, 4 and 5, which come before 7, the two nearest are
    // taken and returned oldest first.
    QCOMPARE(idsOf(reader.withPartner(u"AMY"_s, 7, 2)), (QList<qint64>{4, 5}));
    QCOMPARE(idsOf(reader.withPartner(u"amy"_s, 4, 10)), (QList<qint64>{1}));
    QCOMPARE(reader.withPartner(u"nobody"_s, HistoryReader::newest, 10).size(), 0);
    QCOMPARE(reader.withPartner(u"amy"_s, HistoryReader::newest, 10).constLast().text,
             u"<From: AMY> three"_s);
}

void TestHistoryStore::batchesByTimeAndByCount()
{
    auto store = openStore(m_path);
    // A batch waits for its time, or for its thousandth entry.
    store->setWaits(60'000, 5000, 200);
    QSignalSpy written(store.get(), &HistoryStore::written);
    for (int i = 0; i < 999; ++i)
        store->add(talk(u"bob"_s, u"line %1"_s.arg(i)));
    // With 999 entries, one short of a full batch, nothing may be written. There is no flush() in
    // this test, as it would write them at once.
    QVERIFY(!written.wait(300));
    store->add(talk(u"bob"_s, u"the thousandth"_s));
    QVERIFY(written.wait(5000));
    QCOMPARE(written.last().at(0).toLongLong(), 1000);

    // With 50 ms to wait, a single entry is written by time. The signal then says 1001 and not 1,
    // so its number runs on over the batches.
    store->setWaits(50, 5000, 200);
    store->add(talk(u"bob"_s, u"alone"_s));
    QVERIFY(written.wait(5000));
    QCOMPARE(written.last().at(0).toLongLong(), 1001);
}

void TestHistoryStore::searchesPagesNewestFirst()
{
    auto store = openStore(m_path);
    // Every third entry matches: i = 0, 3, ... 2997, which is 1000 entries with the ids 1, 4, ...
    // 2998.
    for (int i = 0; i < 3000; ++i)
        store->add(talk(u"bob"_s, i % 3 == 0 ? u"meet at %1"_s.arg(i) : u"other %1"_s.arg(i)));
    store->flush();
    HistoryReader reader(m_path);
    QVERIFY(reader.open());
    const SearchQuery query = SearchQuery::parse(u"meet"_s);
    QList<qint64> found;
    qint64 before = HistoryReader::newest;
    int pages = 0;
    // Each page's next is the id the following search starts below, and 0 says that there are no
    // more. Ten full pages would do, but a page may be shorter, so the bound of 100 only stops a
    // search that never ends.
    do {
        const HistoryReader::Page page = reader.search(query, before, 100);
        QVERIFY(page.entries.size() <= 100);
        found += idsOf(page.entries);
        before = page.next;
        ++pages;
    } while (before != 0 && pages < 100);
    QCOMPARE(found.size(), 1000);
    // Newest first, each once: the ids of entries 2998, 2995, ... 1 (one above each i).
    for (int k = 0; k < found.size(); ++k)
        QCOMPARE(found[k], 2998 - 3 * k);
}

void TestHistoryStore::searchFilters_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QList<qint64>>("ids");

    // The entries of the fixture, ids 1 to 6.
    QTest::newRow("a word") << u"lunch"_s << QList<qint64>{6, 4, 3, 2, 1};
    QTest::newRow("from a sender, in any case") << u"lunch from:BOB"_s << QList<qint64>{3, 1};
    QTest::newRow("in a channel") << u"lunch in:lobby"_s << QList<qint64>{3};
    QTest::newRow("with a whisper partner") << u"lunch in:amy"_s << QList<qint64>{4};
    QTest::newRow("whispers") << u"lunch kind:whisper"_s << QList<qint64>{4};
    // Found by the NamesUser flag and not by a word: entry 4 is the only one of the fixture that
    // has it.
    QTest::newRow("mentions of the user") << u"kind:mention"_s << QList<qint64>{4};
    // Two kinds widen the search and do not exclude each other: talk gives 1, 2 and 3, the emote
    // is 6, and the whisper, 4, stays out.
    QTest::newRow("talk or emotes") << u"lunch kind:talk kind:emote"_s << QList<qint64>{6, 3, 2, 1};
    QTest::newRow("the gateway's own") << u"kind:gateway"_s << QList<qint64>{5};
    QTest::newRow("since a day") << u"lunch since:2027-01-03"_s << QList<qint64>{6, 4, 3};
    // Both days named are included whole: entries 1 and 2 are from noon on January 2 and are found
    // with until that day, as 3 and 4 are with since January 3.
    QTest::newRow("until a day") << u"lunch until:2027-01-02"_s << QList<qint64>{2, 1};
    QTest::newRow("a sender alone") << u"from:cy"_s << QList<qint64>{2};
    QTest::newRow("a value is never SQL") << u"from:\"x' OR 1=1 --\""_s << QList<qint64>{};
}

void TestHistoryStore::searchFilters()
{
    QFETCH(QString, field);
    QFETCH(QList<qint64>, ids);
    auto store = openStore(m_path);
    // Noon in local time, far enough from midnight that a millisecond or a whole day added cannot
    // land on an unexpected date. Entries 1 and 2 are of January 2, entries 3 to 5 of January 3,
    // and entry 6 of January 4.
    const qint64 jan2 = QDateTime(QDate(2027, 1, 2), QTime(12, 0)).toMSecsSinceEpoch();
    store->add(talk(u"bob"_s, u"lunch?"_s, u"Den"_s, jan2));
    store->add(talk(u"cy"_s, u"lunch!"_s, u"Den"_s, jan2 + 1));
    store->add(talk(u"bob"_s, u"lunch here"_s, u"Lobby"_s, jan2 + dayMsec));
    HistoryEntry w = whisper(u"amy"_s, u"lunch, zoe?"_s);
    w.at = jan2 + dayMsec;
    store->add(w);
    HistoryEntry info = talk(QString(), QString());
    info.kind = EntryKind::Info;
    info.text = u"Assigned Name: zoe"_s;
    info.at = jan2 + dayMsec;
    store->add(info);
    HistoryEntry emote = talk(u"dee"_s, QString(), u"Den"_s, jan2 + 2 * dayMsec);
    emote.kind = EntryKind::Emote;
    emote.text = u"<dee wants lunch>"_s;
    store->add(emote);
    store->flush();

    HistoryReader reader(m_path);
    QVERIFY(reader.open());
    const SearchQuery query = SearchQuery::parse(field);
    QVERIFY2(query.isValid(), qPrintable(query.error()));
    QCOMPARE(idsOf(reader.search(query).entries), ids);
}

void TestHistoryStore::searchReadsWhatTheIndexHasNotReached()
{
    {
        auto store = openStore(m_path);
        for (int i = 0; i < 500; ++i)
            store->add(talk(u"bob"_s, i % 5 ? u"chatter"_s : u"don't panic %1"_s.arg(i)));
        store->flush();
    }
    // Entries written as a flood leaves them: in the table, not yet in the index.
    {
        Peek peek(m_path);
        QSqlQuery q(peek.db);
        // Copies entries 1 to 500 as 501 to 1000 behind the store's back. The state row still says
        // 500, so a search has to take the first half from the index and read the second from the
        // table.
        QVERIFY(q.exec(u"INSERT INTO entries(id, at, conversation, kind, sender, text, flags) "
                       "SELECT id + 500, at, conversation, kind, sender, text, flags "
                       "FROM entries"_s));
        QCOMPARE(peek.value(u"SELECT value FROM state WHERE key = 'indexed'"_s), 500);
    }
    // Four different ways to ask for the same entries: an apostrophe within a word, a prefix, a
    // phrase with an exclusion, and a sender with a word.
    const QStringList fields = {u"don't"_s, u"panic*"_s, u"\"don't panic\" -chatter"_s,
                                u"from:bob panic"_s};
    QList<QList<qint64>> before;
    {
        HistoryReader reader(m_path);
        QVERIFY(reader.open());
        for (const QString &field : fields) {
            QList<qint64> ids;
            // Pages of 30 do not divide the 200 results evenly, so the paging also has to cross
            // from the entries not indexed to those indexed without losing or repeating one.
            for (qint64 next = HistoryReader::newest; next != 0;) {
                const HistoryReader::Page page = reader.search(SearchQuery::parse(field), next, 30);
                ids += idsOf(page.entries);
                next = page.next;
            }
            // One in five of 500 is 100, doubled by the copies. The last match is i = 495, so id
            // 496, and its copy is 996.
            QCOMPARE(ids.size(), 200);
            QCOMPARE(ids.first(), 996);
            before << ids;
        }
    }
    // Once the writer has caught up, the index finds the very same.
    auto store = openStore(m_path);
    // Nothing was added, yet flush() also waits for the index to catch up, as the count of 1000
    // below shows.
    store->flush();
    Peek peek(m_path);
    QCOMPARE(peek.value(u"SELECT value FROM state WHERE key = 'indexed'"_s), 1000);
    HistoryReader reader(m_path);
    QVERIFY(reader.open());
    // One page large enough for everything must equal the small pages joined, in the same order.
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(
            idsOf(
                reader.search(SearchQuery::parse(fields[i]), HistoryReader::newest, 1000).entries),
            before[i]);
}

void TestHistoryStore::keepsTheFileForTheOwner()
{
    auto store = openStore(m_path);
    store->add(talk(u"bob"_s, u"a secret"_s));
    store->flush();
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // The -wal file holds entries not yet moved to the main file, so it needs the same protection,
    // and so does the folder.
    for (const QString &file : {m_path, m_path + u"-wal"_s, QFileInfo(m_path).path()})
        QVERIFY2(!(QFile::permissions(file) & others), qPrintable(file));
    // A file that does not exist has no permission bits and would pass the check above, so the
    // owner's right to read is asked for as well.
    QVERIFY(QFile::permissions(m_path) & QFile::ReadOwner);
}

void TestHistoryStore::movesADamagedFileAside()
{
    // The store has not run yet, so the folder has to be made here. The 8192 bytes written below
    // have no SQLite header and cannot be read as a database.
    QDir().mkpath(QFileInfo(m_path).path());
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8192, 'x'));
    file.close();

    auto store = std::make_unique<HistoryStore>(m_path);
    QSignalSpy opened(store.get(), &HistoryStore::opened);
    store->open();
    QVERIFY(opened.wait(5000));
    // Opening succeeds and still brings a problem text: the store goes on with a new file and
    // tells the user where the old one went, which is kept byte for byte.
    QVERIFY(opened.first().at(0).toBool());
    const QString problem = opened.first().at(1).toString();
    QVERIFY2(problem.contains(u"damaged"_s), qPrintable(problem));
    const QStringList aside =
        QDir(QFileInfo(m_path).path()).entryList({u"history.sqlite.damaged-*"_s});
    QCOMPARE(aside.size(), 1);
    QVERIFY(problem.contains(aside.first()));
    QFile kept(QFileInfo(m_path).path() + u'/' + aside.first());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray(8192, 'x'));

    store->add(talk(u"bob"_s, u"a new beginning"_s));
    store->flush();
    HistoryReader reader(m_path);
    QVERIFY(reader.open());
    QCOMPARE(reader.last(5).size(), 1);
}

void TestHistoryStore::carriesOnWithoutAFolder()
{
    // A file where the folder should be: no one, root included, can make the folder.
    QFile blocker(m_dir->filePath(u"data"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto store = std::make_unique<HistoryStore>(m_path);
    QSignalSpy opened(store.get(), &HistoryStore::opened);
    store->open();
    QVERIFY(opened.wait(5000));
    QCOMPARE(opened.first().at(0).toBool(), false);
    QVERIFY2(opened.first().at(1).toString().contains(
                 QDir::toNativeSeparators(m_dir->filePath(u"data"_s))),
             qPrintable(opened.first().at(1).toString()));
    // With no file to write to, add() and flush() must still return, so that the chat goes on
    // without its history.
    store->add(talk(u"bob"_s, u"still chatting"_s));
    store->flush();
    QVERIFY(!store->isOpen());
}

void TestHistoryStore::refusesALaterVersion()
{
    {
        // Opening is enough to create the file. The scope closes the store before the version is
        // changed from outside.
        auto store = openStore(m_path);
    }
    {
        Peek peek(m_path);
        // user_version is a number SQLite keeps in the file's header for the program's own use; 99
        // stands for a version still to come.
        QSqlQuery(peek.db).exec(u"PRAGMA user_version = 99"_s);
    }
    auto store = std::make_unique<HistoryStore>(m_path);
    QSignalSpy opened(store.get(), &HistoryStore::opened);
    store->open();
    QVERIFY(opened.wait(5000));
    QCOMPARE(opened.first().at(0).toBool(), false);
    QVERIFY2(opened.first().at(1).toString().contains(u"later"_s),
             qPrintable(opened.first().at(1).toString()));
    // Not taken for damaged: the file stays where it is, for the Quorrel that wrote it.
    QCOMPARE(QDir(QFileInfo(m_path).path()).entryList({u"*.damaged-*"_s}).size(), 0);
}

void TestHistoryStore::pausesOnAFullDiskAndGoesOn()
{
    auto store = openStore(m_path);
    store->setWaits(20, 50, 200);
    Peek peek(m_path);
    const qint64 pages = peek.value(u"PRAGMA page_count"_s);
    // Leaves room for two more pages, far less than 3000 long lines need, so a batch fails as it
    // would on a full disk. The limit is lifted again with 0.
    store->setMostPages(pages + 2);
    QSignalSpy problems(store.get(), &HistoryStore::problem);
    for (int i = 0; i < 3000; ++i)
        store->add(talk(u"bob"_s, u"a long line to fill the pages %1 "_s.arg(i).repeated(4)));
    QVERIFY(problems.wait(5000));
    QVERIFY2(problems.first().at(0).toString().contains(u"the disk is full"_s),
             qPrintable(problems.first().at(0).toString()));
    // Room again: the writing goes on by itself, and nothing was lost.
    store->setMostPages(0);
    QTRY_COMPARE_WITH_TIMEOUT(peek.value(u"SELECT count(*) FROM entries"_s), 3000, 10000);
    // An empty problem text is the sign that the trouble is over.
    QTRY_COMPARE(problems.last().at(0).toString(), QString());
    // Each text contains its own number, so 3000 entries with 3000 different texts means that none
    // was lost and none was written twice when the batches were tried again.
    QCOMPARE(peek.value(u"SELECT count(DISTINCT text) FROM entries"_s), 3000);
    QCOMPARE(peek.text(u"PRAGMA integrity_check"_s), u"ok"_s);
}

void TestHistoryStore::waitsForAnotherProgramsLock()
{
    auto store = openStore(m_path);
    store->setWaits(20, 50, 50);
    QSignalSpy problems(store.get(), &HistoryStore::problem);
    Peek peek(m_path);
    QSqlQuery lock(peek.db);
    // Holds the write lock until the COMMIT below. The store's batches fail meanwhile and must be
    // kept, not dropped: all ten entries are expected once the lock is gone.
    QVERIFY(lock.exec(u"BEGIN EXCLUSIVE"_s));
    for (int i = 0; i < 10; ++i)
        store->add(talk(u"bob"_s, u"wait %1"_s.arg(i)));
    QVERIFY(problems.wait(5000));
    QVERIFY2(problems.first().at(0).toString().contains(u"locked"_s),
             qPrintable(problems.first().at(0).toString()));
    QVERIFY(lock.exec(u"COMMIT"_s));
    QTRY_COMPARE(peek.value(u"SELECT count(*) FROM entries"_s), 10);
    QTRY_COMPARE(problems.last().at(0).toString(), QString());
}

void TestHistoryStore::aKillLosesAtMostTheLastBatch()
{
    // This function plays two parts. With the variable set it is the child process, whose loop
    // never ends, so it never reaches the code below; without it, it starts that child and kills
    // it.
    if (qEnvironmentVariableIsSet("HISTORY_WRITE_UNTIL_KILLED")) {
        // The writing process: batches as fast as it can, each one told once written.
        HistoryStore store(qEnvironmentVariable("HISTORY_WRITE_UNTIL_KILLED"));
        QSignalSpy opened(&store, &HistoryStore::opened);
        store.open();
        opened.wait(5000);
        for (int batch = 1;; ++batch) {
            for (int i = 0; i < 1000; ++i)
                store.add(talk(u"bob"_s, u"batch %1 line %2"_s.arg(batch).arg(i)));
            // The number may be printed only after the flush: told earlier, it could count entries
            // that the kill then takes away. The output goes to a pipe and is buffered, hence the
            // fflush() after each number.
            store.flush();
            std::printf("%d\n", batch * 1000);
            std::fflush(stdout);
        }
    }
    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HISTORY_WRITE_UNTIL_KILLED"_s, m_path);
    writer.setProcessEnvironment(env);
    // Starts this same program with the name of this one test, so the child runs nothing else.
    writer.start(QCoreApplication::applicationFilePath(), {u"aKillLosesAtMostTheLastBatch"_s});
    qint64 told = 0;
    while (told < 5000 && writer.waitForReadyRead(10000)) {
        // The child's other test output turns into 0. A number cut in two by the read gives pieces
        // no larger than itself, so told can fall short for a moment but never exceed what was
        // written.
        for (const QByteArray &line : writer.readAll().split('\n'))
            told = std::max(told, line.trimmed().toLongLong());
    }
    QVERIFY(told >= 5000);
    // The child gets no chance to clean up, so no destructor or last flush helps it. What it had
    // printed before is still read afterwards and raises told.
    writer.kill();
    writer.waitForFinished();
    for (const QByteArray &line : writer.readAll().split('\n'))
        told = std::max(told, line.trimmed().toLongLong());

    Peek peek(m_path);
    QCOMPARE(peek.text(u"PRAGMA integrity_check"_s), u"ok"_s);
    const qint64 kept = peek.value(u"SELECT count(*) FROM entries"_s);
    // Everything told written is there, and the batch under way whole or not at all.
    QVERIFY2(kept >= told, qPrintable(u"%1 < %2"_s.arg(kept).arg(told)));
    // With 7000 told, 7000 or 8000 may be there, but not 7400. That the highest id equals the
    // count shows that the ids have no gaps.
    QCOMPARE(kept % 1000, 0);
    QCOMPARE(peek.value(u"SELECT max(id) FROM entries"_s), kept);
    QSqlQuery check(peek.db);
    // A command to the full-text index in the form of an INSERT: it adds no row, and fails if the
    // index is inconsistent.
    QVERIFY2(check.exec(u"INSERT INTO entries_fts(entries_fts) VALUES('integrity-check')"_s),
             qPrintable(check.lastError().text()));
}

void TestHistoryStore::prunesWhatIsOlderThanKept()
{
    auto store = openStore(m_path);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < 300; ++i)
        store->add(talk(u"bob"_s, u"old lunch %1"_s.arg(i), u"Den"_s, now - 40 * dayMsec + i));
    for (int i = 0; i < 300; ++i)
        store->add(talk(u"bob"_s, u"new lunch %1"_s.arg(i), u"Den"_s, now - dayMsec + i));
    store->flush();
    // Keeps 30 days: ids 1 to 300 are about 40 days old and go, 301 to 600 are a day old and stay.
    // The flush() after it waits until the pruning is done.
    store->setRetention(30);
    store->flush();
    Peek peek(m_path);
    QCOMPARE(peek.value(u"SELECT count(*) FROM entries"_s), 300);
    QCOMPARE(peek.value(u"SELECT min(id) FROM entries"_s), 301);
    HistoryReader reader(m_path);
    QVERIFY(reader.open());
    // The words must leave the index along with the entries, or a search would still find what was
    // pruned.
    QCOMPARE(reader.search(SearchQuery::parse(u"old"_s)).entries.size(), 0);
    QCOMPARE(
        reader.search(SearchQuery::parse(u"lunch"_s), HistoryReader::newest, 1000).entries.size(),
        300);
    QSqlQuery check(peek.db);
    QVERIFY2(check.exec(u"INSERT INTO entries_fts(entries_fts) VALUES('integrity-check')"_s),
             qPrintable(check.lastError().text()));
}

void TestHistoryStore::clearsEverything()
{
    auto store = openStore(m_path);
    for (int i = 0; i < 2000; ++i)
        store->add(talk(u"bob"_s, u"something to forget %1"_s.arg(i)));
    store->flush();
    // Entries may still be in the -wal file, so both sizes count. The file information is made
    // anew at each call, since a QFileInfo remembers what it has read.
    auto size = [this] { return QFileInfo(m_path).size() + QFileInfo(m_path + u"-wal"_s).size(); };
    const qint64 full = size();
    QSignalSpy cleared(store.get(), &HistoryStore::cleared);
    store->clear();
    QVERIFY(cleared.wait(5000));
    Peek peek(m_path);
    QCOMPARE(peek.value(u"SELECT count(*) FROM entries"_s), 0);
    QSqlQuery check(peek.db);
    QVERIFY2(check.exec(u"INSERT INTO entries_fts(entries_fts) VALUES('integrity-check')"_s),
             qPrintable(check.lastError().text()));
    // Deleting rows alone leaves their pages free inside an SQLite file without making it smaller,
    // so this asks that the space was really given back.
    QVERIFY(size() < full / 4);
    // And it goes on from there.
    store->add(talk(u"bob"_s, u"a fresh start"_s));
    store->flush();
    HistoryReader reader(m_path);
    QVERIFY(reader.open());
    QCOMPARE(reader.last(10).size(), 1);
    QCOMPARE(reader.search(SearchQuery::parse(u"forget"_s)).entries.size(), 0);
    QCOMPARE(reader.search(SearchQuery::parse(u"fresh"_s)).entries.size(), 1);
}

// Provides an event loop without a display, which the signal spies need while they wait.
QTEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
