/*
 * Takes batches of entries from a queue that another thread fills, writes them to SQLite, and
 * keeps a full-text index and log imports going behind them. The writer's steps run on its own
 * thread; the queue, under its mutex, is what both sides share. wake() and writeNow() lead to
 * writeWaiting(), which writes until the queue is empty and then schedules work(), where indexing
 * and importing go on in small steps. A failed write is rolled back by handleFailure() and, unless
 * a damaged file could be replaced, pauses the writer until the retry timer fires. Chat entries
 * get ids from 1 upwards, older imported ones ids below 0.
 */
#include "history/historywriter.h"

#include "history/historydatabase.h"
#include "history/logimport.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <algorithm>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Rows per transaction in indexSome(): a larger step holds the file and the writer's event loop
// longer.
constexpr int indexStep = 2000;
constexpr int pruneStep = 5000;
// In milliseconds, 86,400,000. It is 64 bits wide for the product in prune(): 36,500 days make
// 3,153,600,000,000, far beyond an int.
constexpr qint64 day = 24 * 60 * 60 * 1000;

// Never NULL: the columns of names are NOT NULL, and a null text would be bound as NULL.
QString nonNull(const QString &text)
{
    return text.isNull() ? u""_s : text;
}

// The separator keeps the fields apart: without it port 66 with account "7x" and port 667 with
// account "x" would give one key for the same host.
QString key(const HistoryEntry &e)
{
    return e.host + u'\x1f' + QString::number(e.port) + u'\x1f' + e.account;
}

} // namespace

// Answers First only for the entry that ends an empty queue, so the writer is woken once and not
// for each entry. When the queue is full the new entry is counted and let go, and the older ones
// stay.
HistoryQueue::Added HistoryQueue::add(HistoryEntry entry)
{
    QMutexLocker lock(&m_mutex);
    if (m_size >= most) {
        ++m_dropped;
        return Added::Waiting;
    }
    if (m_batches.isEmpty() || m_batches.constLast().size() >= batchSize) {
        m_batches.emplaceBack();
        m_batches.last().reserve(batchSize);
    }
    QList<HistoryEntry> &batch = m_batches.last();
    batch.append(std::move(entry));
    if (++m_size == 1)
        return Added::First;
    return batch.size() == batchSize ? Added::BatchFull : Added::Waiting;
}

// The list becomes a batch of its own, so the lock is held for one move and not for an append per
// entry. What exceeds the room is cut from the end: with room for 300, a list of 1,000 keeps its
// first 300 and adds 700 to m_dropped.
HistoryQueue::Added HistoryQueue::add(QList<HistoryEntry> entries)
{
    if (entries.isEmpty())
        return Added::Waiting;
    QMutexLocker lock(&m_mutex);
    const qsizetype before = m_size;
    // putBack() does not heed the limit, so m_size can exceed it; the 0 keeps the room from going
    // negative.
    const qsizetype room = std::max<qsizetype>(0, most - m_size);
    if (entries.size() > room) {
        m_dropped += entries.size() - room;
        entries.resize(room);
        if (entries.isEmpty())
            return Added::Waiting;
    }
    m_size += entries.size();
    m_batches.append(std::move(entries));
    if (m_size >= batchSize)
        return Added::BatchFull;
    return before == 0 ? Added::First : Added::Waiting;
}

// Takes the oldest entries first, in order, up to atMost. With batches of 600 and 700 and atMost
// 1,000, the first is taken whole, 400 entries are moved out of the second, and its other 300 stay
// at the front of the queue.
QList<HistoryEntry> HistoryQueue::take(qsizetype atMost)
{
    QMutexLocker lock(&m_mutex);
    QList<HistoryEntry> taken;
    while (!m_batches.isEmpty() && taken.size() < atMost) {
        QList<HistoryEntry> &first = m_batches.first();
        const qsizetype wanted = atMost - taken.size();
        if (taken.isEmpty() && first.size() <= wanted) {
            // The whole batch, as it is: nothing is moved.
            taken = m_batches.takeFirst();
            continue;
        }
        const qsizetype n = std::min(wanted, first.size());
        taken.append(QList<HistoryEntry>(std::make_move_iterator(first.begin()),
                                         std::make_move_iterator(first.begin() + n)));
        first.remove(0, n);
        if (first.isEmpty())
            m_batches.removeFirst();
    }
    m_size -= taken.size();
    return taken;
}

// Puts a batch that could not be written back at the front, ahead of what came in meanwhile, so
// that entries are still written in order. The limit is not applied: these entries were accepted
// once already.
void HistoryQueue::putBack(QList<HistoryEntry> batch)
{
    if (batch.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    m_size += batch.size();
    m_batches.prepend(std::move(batch));
}

qsizetype HistoryQueue::size() const
{
    QMutexLocker lock(&m_mutex);
    return m_size;
}

// Reading sets the count back to 0, so each loss is reported once.
qsizetype HistoryQueue::takeDropped()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_dropped, 0);
}

// Runs on the creating thread, before the move to the writer's own, so it starts no timer. The
// timers are members with a parent: they are destroyed before the QObject base, and have left its
// list of children by the time that deletes what remains.
HistoryWriter::HistoryWriter(const QString &path, std::shared_ptr<HistoryQueue> queue)
    : m_path(path), m_queue(std::move(queue))
{
    // Children, so that they move to the writer's thread with it.
    for (QTimer *timer : {&m_batchTimer, &m_retryTimer, &m_workTimer, &m_pruneTimer})
        timer->setParent(this);
    for (QTimer *timer : {&m_batchTimer, &m_retryTimer, &m_workTimer})
        timer->setSingleShot(true);
    connect(&m_batchTimer, &QTimer::timeout, this, &HistoryWriter::writeWaiting);
    // The way out of a pause: the flag must go first, or writeWaiting() would return at once.
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        m_paused = false;
        writeWaiting();
    });
    connect(&m_workTimer, &QTimer::timeout, this, &HistoryWriter::work);
    m_pruneTimer.setInterval(int(day));
    connect(&m_pruneTimer, &QTimer::timeout, this, &HistoryWriter::prune);
}

HistoryWriter::~HistoryWriter() = default;

// busyMsec is handed to SQLite by openDatabase() only, so it counts from the next opening; the
// other two count from the next start of their timers.
void HistoryWriter::setWaits(int batchMsec, int retryMsec, int busyMsec)
{
    m_batchMsec = batchMsec;
    m_retryMsec = retryMsec;
    m_busyMsec = busyMsec;
}

// The number is remembered as well as applied, so that openDatabase() can set it on each new
// connection; before the file is open it is only remembered.
void HistoryWriter::setMostPages(qint64 pages)
{
    m_mostPages = pages;
    if (m_db && m_db->isOpen())
        QSqlQuery(m_db->db())
            .exec(u"PRAGMA max_page_count = "_s +
                  QString::number(pages > 0 ? pages : 1'073'741'823));
}

void HistoryWriter::Finalize::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

void HistoryWriter::closeDatabase()
{
    // Before the connection it belongs to is closed.
    m_insertEntry.reset();
    m_db.reset();
}

// Prepared at the first batch after an opening and reused until closeDatabase(). Null means there
// is no handle or the statement could not be prepared; writeBatch() then asks the database for the
// error.
sqlite3_stmt *HistoryWriter::insertStatement()
{
    if (m_insertEntry)
        return m_insertEntry.get();
    sqlite3 *db = m_db ? m_db->handle() : nullptr;
    if (!db)
        return nullptr;
    sqlite3_stmt *statement = nullptr;
    constexpr char sql[] = "INSERT INTO entries(id, at, conversation, kind, sender, text, flags) "
                           "VALUES(?, ?, ?, ?, ?, ?, ?)";
    // sizeof counts the terminating zero, which spares SQLite a copy of the text. PERSISTENT tells
    // it that the statement will be kept for long.
    if (sqlite3_prepare_v3(db, sql, int(sizeof sql), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK)
        return nullptr;
    m_insertEntry.reset(statement);
    return statement;
}

// Used for the first opening and again after a damaged file was moved aside. The cached ids belong
// to the file they were read from, so they are dropped before anything else. Must run on the
// writer's thread, whose id is part of the connection's name.
bool HistoryWriter::openDatabase()
{
    m_networks.clear();
    m_conversations.clear();
    m_lastConversationId = 0;
    // The assignment below builds the new object before it destroys the old one, and both would
    // use the same connection name; so the old one goes first.
    closeDatabase();
    m_db = std::make_unique<HistoryDatabase>(
        m_path, u"history-writer-%1"_s.arg(quintptr(QThread::currentThreadId())));
    if (!m_db->open())
        return false;
    m_db->setBusyTimeout(m_busyMsec);
    if (m_mostPages > 0)
        setMostPages(m_mostPages);
    QSqlQuery query(m_db->db());
    // OR IGNORE leaves a time that is already there, so it stays that of the first opening;
    // importLogs() reads it as the moment the history began.
    query.exec(u"INSERT OR IGNORE INTO state VALUES('created', "_s +
               QString::number(QDateTime::currentMSecsSinceEpoch()) + u')');
    // Ids below 0 are imported entries. A file with only ids -5 to -1 gives 0, and an empty table
    // gives NULL, which reads as 0; in both cases the next id is 1.
    if (query.exec(u"SELECT max(max(id), 0) FROM entries"_s) && query.next())
        m_nextId = query.value(0).toLongLong() + 1;
    if (query.exec(u"SELECT value FROM state WHERE key = 'indexed'"_s) && query.next())
        m_indexed = query.value(0).toLongLong();
    return true;
}

// After a failure m_db stays set, as its problem texts are read here; that is why other methods
// test isOpen() as well as the pointer.
void HistoryWriter::start()
{
    const bool ok = openDatabase();
    emit opened(ok, m_db->problem(), m_db->shownProblem());
    if (!ok)
        return;
    prune();
    m_pruneTimer.start();
    scheduleWork();
}

// Makes one last attempt to write, even during a pause, then closes the file on the thread that
// opened it. That attempt may start the timers again; their slots find no m_db and return.
void HistoryWriter::stop()
{
    m_batchTimer.stop();
    m_retryTimer.stop();
    m_workTimer.stop();
    m_pruneTimer.stop();
    if (m_db && m_db->isOpen()) {
        m_paused = false;
        writeWaiting();
    }
    m_import.reset();
    closeDatabase();
}

// A timer already running is left alone: restarting it for each call would let a steady trickle of
// entries put off the write again and again. During a pause the retry timer does the writing.
void HistoryWriter::wake()
{
    if (!m_paused && !m_batchTimer.isActive())
        m_batchTimer.start(m_batchMsec);
}

void HistoryWriter::writeNow()
{
    writeWaiting();
}

// Entries are written before the indexing loop, so that their words are included. The loop also
// ends on a failure, as indexSome() then returns false; a pause already in force is not broken.
void HistoryWriter::flushNow()
{
    if (!m_paused)
        writeWaiting();
    while (!m_paused && m_db && m_db->isOpen() && indexSome(indexStep)) {
    }
    emit done();
}

// Writes batch after batch until the queue is empty or one fails. After a success that follows a
// reported problem, a problem() with empty texts says that it is over.
void HistoryWriter::writeWaiting()
{
    m_batchTimer.stop();
    if (!m_db || !m_db->isOpen() || m_paused)
        return;
    bool wrote = false;
    for (QList<HistoryEntry> batch = m_queue->take(); !batch.isEmpty(); batch = m_queue->take()) {
        HistoryWords error;
        if (!writeBatch(batch, &error)) {
            // Nothing of the batch is in the file, since its transaction was rolled back; the
            // whole of it can be written again with no entry doubled.
            m_queue->putBack(std::move(batch));
            // An empty error means that a damaged file was replaced and a new attempt is already
            // scheduled, so there is nothing to pause for.
            if (!error.isEmpty())
                paused(error, m_retryMsec);
            return;
        }
        wrote = true;
        // Freed on the thread that made them: a free across threads takes the allocator's lock
        // from under the window, which allocates all the while in a flood.
        if (m_owner)
            QMetaObject::invokeMethod(m_owner, [spent = std::move(batch)] {});
    }
    if (const qsizetype dropped = m_queue->takeDropped(); dropped > 0) {
        m_problemShown = true;
        emit problem(dropped == 1 ? u"1 entry was not kept in the history while it could not be "
                                    "written"_s
                                  : u"%1 entries were not kept in the history while it could not "
                                    "be written"_s.arg(dropped),
                     tr("%n entries were not kept in the history while it could not be written",
                        nullptr, int(dropped)));
    } else if (wrote && m_problemShown) {
        m_problemShown = false;
        emit problem({}, {});
    }
    if (wrote)
        emit written(m_nextId - 1);
    // Reached with an empty queue too, so that after a pause indexing and imports resume even if
    // no entry came in.
    scheduleWork();
}

bool HistoryWriter::handleFailure(const QSqlQuery &query, HistoryWords *error)
{
    return handleFailure(query.lastError(), error);
}

// Rolls back, then words the failure or, for a damaged file, tries to begin a new one. An empty
// error afterwards means that the new file is open and the caller must not pause. The result is
// false in each case, so that callers can return it directly.
bool HistoryWriter::handleFailure(const QSqlError &sqlError, HistoryWords *error)
{
    m_db->db().rollback();
    // Rows added in the transaction are gone with it. If a conversation had just been given id 7,
    // a cached 7 would now point to no row, or later to another conversation.
    m_networks.clear();
    m_conversations.clear();
    m_lastConversationId = 0;
    switch (HistoryDatabase::failureOf(sqlError)) {
    case HistoryDatabase::Failure::Full:
        *error = HistoryWords::of(
            "HistoryWriter",
            QT_TRANSLATE_NOOP("HistoryWriter",
                              "History paused: the disk is full; it goes on once there is room"));
        break;
    case HistoryDatabase::Failure::Busy:
        *error = HistoryWords::of(
            "HistoryWriter",
            QT_TRANSLATE_NOOP("HistoryWriter", "History paused: %1 is locked by another program"),
            m_path);
        break;
    case HistoryDatabase::Failure::Damaged: {
        // The connection is closed before the file is moved, as it would otherwise go on using the
        // file set aside.
        closeDatabase();
        const QString aside = HistoryDatabase::moveAside(m_path);
        if (openDatabase()) {
            m_problemShown = true;
            const HistoryWords damaged = HistoryWords::of(
                "HistoryWriter",
                QT_TRANSLATE_NOOP(
                    "HistoryWriter",
                    "The history was damaged: it is kept as %1, and a new one begins"),
                aside);
            emit problem(damaged.logged, damaged.shown);
            *error = {};
            // Written again at once, into the new file.
            QTimer::singleShot(0, this, &HistoryWriter::writeWaiting);
            // The new attempt waits for the event loop because writeWaiting() still holds the
            // failed batch and puts it back only after this returns.
            return false;
        }
        *error = {u"History paused: %1"_s.arg(m_db->problem()),
                  tr("History paused: %1").arg(m_db->shownProblem())};
        break;
    }
    default:
        *error = HistoryWords::of("HistoryWriter",
                                  QT_TRANSLATE_NOOP("HistoryWriter", "History paused: %1"),
                                  sqlError.text());
        break;
    }
    return false;
}

// Looks in three places, cheapest first: the conversation of the entry before, the map of known
// ones, then the tables, where a missing row is added. It runs inside the caller's transaction, so
// a new id holds only if that commits. On failure the result is empty and error is set.
std::optional<qint64> HistoryWriter::conversationId(const HistoryEntry &entry, QSqlError *error)
{
    QSqlQuery query(m_db->db());
    auto failed = [&query, error]() -> std::optional<qint64> {
        *error = query.lastError();
        return std::nullopt;
    };
    const ConversationKey &last = m_lastConversation;
    // The number and the flag are compared before the strings, and a match returns without
    // building a key; a run of entries from one conversation ends here.
    if (m_lastConversationId > 0 && entry.port == last.port && entry.whisper == last.whisper &&
        entry.conversation == last.name && entry.host == last.host && entry.account == last.account)
        return m_lastConversationId;
    const ConversationKey conversationKey{entry.host, entry.port, entry.account, entry.conversation,
                                          entry.whisper};
    if (auto found = m_conversations.constFind(conversationKey); found != m_conversations.cend()) {
        m_lastConversation = conversationKey;
        m_lastConversationId = *found;
        return *found;
    }
    const QString networkKey = key(entry);
    auto network = m_networks.constFind(networkKey);
    if (network == m_networks.cend()) {
        query.prepare(u"INSERT OR IGNORE INTO networks(host, port, account) VALUES(?, ?, ?)"_s);
        query.addBindValue(nonNull(entry.host));
        query.addBindValue(entry.port);
        query.addBindValue(nonNull(entry.account));
        if (!query.exec())
            return failed();
        // Asked for by a query because an ignored INSERT gives no new id. nonNull() matters here
        // as well: in SQL, host = NULL is true for no row.
        query.prepare(u"SELECT id FROM networks WHERE host = ? AND port = ? AND account = ?"_s);
        query.addBindValue(nonNull(entry.host));
        query.addBindValue(entry.port);
        query.addBindValue(nonNull(entry.account));
        if (!query.exec() || !query.next())
            return failed();
        network = m_networks.insert(networkKey, query.value(0).toLongLong());
    }
    query.prepare(u"INSERT OR IGNORE INTO conversations(network, name, whisper) VALUES(?, ?, ?)"_s);
    query.addBindValue(*network);
    query.addBindValue(nonNull(entry.conversation));
    query.addBindValue(int(entry.whisper));
    if (!query.exec())
        return failed();
    query.prepare(u"SELECT id FROM conversations WHERE network = ? AND name = ? AND whisper = ?"_s);
    query.addBindValue(*network);
    query.addBindValue(nonNull(entry.conversation));
    query.addBindValue(int(entry.whisper));
    if (!query.exec() || !query.next())
        return failed();
    // Only the map is filled here; the next entry of this conversation finds it there and makes it
    // the last one.
    return *m_conversations.insert(conversationKey, query.value(0).toLongLong());
}

// Writes the batch in one transaction, all or nothing. Ids are counted in a local variable and
// m_nextId follows only after the commit, so a failed batch leaves the numbering as it was.
bool HistoryWriter::writeBatch(const QList<HistoryEntry> &batch, HistoryWords *error)
{
    QSqlDatabase &db = m_db->db();
    if (!db.transaction())
        return handleFailure(db.lastError(), error);
    sqlite3_stmt *insert = insertStatement();
    if (!insert)
        return handleFailure(m_db->lastHandleError(), error);
    qint64 id = m_nextId;
    for (const HistoryEntry &entry : batch) {
        QSqlError failure;
        const std::optional<qint64> conversation = conversationId(entry, &failure);
        if (!conversation)
            return handleFailure(failure, error);
        // Bound as they are, and stepped before they go.
        const QByteArray sender = entry.sender.toUtf8();
        // The CR LF that ends an entry as the log was given it is no part of what is kept.
        QStringView shown = entry.text;
        // Only one CR LF is cut: "a\r\n\r\n" is kept as "a\r\n".
        if (shown.endsWith(u"\r\n"))
            shown.chop(2);
        const QByteArray text = shown.toUtf8();
        // An entry numbered by the session keeps its number, which its windows know it by;
        // ids only grow.
        if (entry.id >= id)
            id = entry.id;
        // With the next id at 10, an entry numbered 15 is stored as 15 and one without a number
        // after it as 16; one numbered 12 after that would get 17, as its own is already passed.
        sqlite3_bind_int64(insert, 1, id);
        sqlite3_bind_int64(insert, 2, entry.at);
        sqlite3_bind_int64(insert, 3, *conversation);
        sqlite3_bind_int(insert, 4, int(entry.kind));
        if (sender.isEmpty())
            sqlite3_bind_null(insert, 5);
        else
            sqlite3_bind_text(insert, 5, sender.constData(), int(sender.size()), SQLITE_STATIC);
        // Never NULL: an empty text is bound as one.
        sqlite3_bind_text(insert, 6, text.constData() ? text.constData() : "", int(text.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int64(insert, 7, entry.flags);
        const bool done = sqlite3_step(insert) == SQLITE_DONE;
        // Read before the reset and the rollback, which are calls on the same connection and could
        // replace its last error.
        const QSqlError stepError = done ? QSqlError() : m_db->lastHandleError();
        // A statement that was stepped takes no new values until it is reset; it must also be
        // finished before the transaction ends.
        sqlite3_reset(insert);
        if (!done)
            return handleFailure(stepError, error);
        ++id;
    }
    if (!db.commit())
        return handleFailure(db.lastError(), error);
    m_nextId = id;
    return true;
}

// Adds the words of the next entries, at most that many ids, and returns whether more are left.
// With m_indexed 4,000, m_nextId 7,001 and a step of 2,000 it goes up to 6,000 and returns true;
// the next call reaches 7,000 and returns false. A failure returns false too, which ends the
// callers' loops.
bool HistoryWriter::indexSome(int most)
{
    if (m_indexed >= m_nextId - 1)
        return false;
    const qint64 upTo = std::min(m_indexed + most, m_nextId - 1);
    QSqlDatabase &db = m_db->db();
    QSqlQuery query(db);
    HistoryWords error;
    if (!db.transaction()) {
        handleFailure(db.lastError(), &error);
        if (!error.isEmpty())
            paused(error, m_retryMsec);
        return false;
    }
    query.prepare(u"INSERT INTO entries_fts(rowid, text) SELECT id, text FROM entries "
                  "WHERE id > ? AND id <= ?"_s);
    query.addBindValue(m_indexed);
    query.addBindValue(upTo);
    // The mark is moved in the same transaction as the words: after a crash no range is indexed
    // twice or left out.
    QSqlQuery mark(db);
    mark.prepare(u"UPDATE state SET value = ? WHERE key = 'indexed'"_s);
    mark.addBindValue(upTo);
    if (!query.exec()) {
        handleFailure(query, &error);
    } else if (!mark.exec()) {
        handleFailure(mark, &error);
    } else if (!db.commit()) {
        handleFailure(db.lastError(), &error);
    } else {
        m_indexed = upTo;
        return m_indexed < m_nextId - 1;
    }
    if (!error.isEmpty())
        paused(error, m_retryMsec);
    return false;
}

// Called after the rollback. Until the retry timer fires, writing, indexing, pruning and importing
// stand still while entries gather in the queue.
void HistoryWriter::paused(const HistoryWords &why, int retryMsec)
{
    m_paused = true;
    m_problemShown = true;
    emit problem(why.logged, why.shown);
    m_retryTimer.start(retryMsec);
}

// A timer of 0 lets calls already posted to this thread, such as a clear or a stop, run between
// two steps.
void HistoryWriter::scheduleWork()
{
    if (!m_workTimer.isActive())
        m_workTimer.start(0);
}

void HistoryWriter::work()
{
    if (!m_db || !m_db->isOpen() || m_paused)
        return;
    // Entries come first: a flood writes its rows, and the words wait for a quieter moment.
    if (m_queue->size() >= HistoryQueue::batchSize) {
        writeWaiting();
        return;
    }
    // An import gets its turn only once the index has caught up with the chat's entries.
    if (indexSome(indexStep)) {
        scheduleWork();
        return;
    }
    // m_paused is tested again because indexSome() may have just set it.
    if (m_import && !m_paused)
        importSome();
}

// A negative number counts as 0, for ever. Before the file is open the value is only stored, and
// start() prunes with it.
void HistoryWriter::setRetention(int days)
{
    m_retentionDays = std::max(0, days);
    if (m_db && m_db->isOpen())
        prune();
}

void HistoryWriter::prune()
{
    if (m_retentionDays <= 0 || m_paused)
        return;
    const qint64 before = QDateTime::currentMSecsSinceEpoch() - m_retentionDays * day;
    QSqlDatabase &db = m_db->db();
    // Id order is the order of time: the oldest are the lowest ids, a step at a time, so
    // that no step holds the file long.
    for (;;) {
        QSqlQuery query(db);
        // The time is tested outside the subquery, so a step looks at the lowest 5,000 ids only
        // and not through the whole table.
        query.prepare(u"DELETE FROM entries WHERE id IN "
                      "(SELECT id FROM entries ORDER BY id LIMIT ?) AND at < ?"_s);
        query.addBindValue(pruneStep);
        query.addBindValue(before);
        if (!query.exec()) {
            HistoryWords error;
            handleFailure(query, &error);
            if (!error.isEmpty())
                paused(error, m_retryMsec);
            return;
        }
        // Fewer rows than a full step mean that a newer entry or the end of the table was reached.
        // With 12,000 old entries the steps remove 5,000, 5,000 and 2,000, and the third is the
        // last.
        if (query.numRowsAffected() < pruneStep)
            return;
    }
}

// Empties the queue, ends a running import, which would fill the history again, and deletes the
// rows in one transaction. The 'logs-imported' mark in state stays, so the next start does not
// bring the old logs back by itself.
void HistoryWriter::clear()
{
    m_queue->take(std::numeric_limits<qsizetype>::max());
    if (!m_db || !m_db->isOpen()) {
        emit cleared();
        return;
    }
    m_import.reset();
    QSqlDatabase &db = m_db->db();
    QSqlQuery query(db);
    const QString statements[] = {
        u"INSERT INTO entries_fts(entries_fts) VALUES('delete-all')"_s,
        // The entries leave the index all at once above, not one by one.
        u"UPDATE state SET value = -9223372036854775807 WHERE key = 'indexed'"_s,
        u"DELETE FROM entries"_s,
        u"DELETE FROM conversations"_s,
        u"DELETE FROM networks"_s,
        u"DELETE FROM imported"_s,
        u"UPDATE state SET value = 0 WHERE key = 'indexed'"_s,
    };
    HistoryWords error;
    if (!db.transaction())
        handleFailure(db.lastError(), &error);
    for (const QString &statement : statements) {
        if (!error.isEmpty())
            break;
        if (!query.exec(statement))
            handleFailure(query, &error);
    }
    if (error.isEmpty() && !db.commit())
        handleFailure(db.lastError(), &error);
    if (!error.isEmpty()) {
        m_problemShown = true;
        emit problem(u"The history was not cleared: %1"_s.arg(error.logged),
                     tr("The history was not cleared: %1").arg(error.shown));
        return;
    }
    // The rows behind these ids are gone and numbering begins again at 1; a cached id would tie
    // new entries to a deleted conversation.
    m_networks.clear();
    m_conversations.clear();
    m_lastConversationId = 0;
    m_nextId = 1;
    m_indexed = 0;
    // The space goes back to the disk; what secure_delete did not overwrite goes with it.
    query.exec(u"VACUUM"_s);
    // VACUUM cannot run inside a transaction, hence after the commit. The checkpoint then moves
    // the write-ahead log into the file and cuts it to nothing, as it can still hold pages with
    // deleted text.
    query.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    emit cleared();
}

// Only prepares the import: the folder is scanned here, and work() then reads it a day at a time.
// An import still running is replaced by the new one.
void HistoryWriter::importLogs(const QString &folder, bool automatic, bool ownLogs)
{
    if (!m_db || !m_db->isOpen()) {
        const HistoryWords notOpen = HistoryWords::of(
            "HistoryWriter", QT_TRANSLATE_NOOP("HistoryWriter", "the history is not open"));
        emit importFinished(0, notOpen.logged, notOpen.shown);
        return;
    }
    QSqlQuery query(m_db->db());
    if (automatic && query.exec(u"SELECT 1 FROM state WHERE key = 'logs-imported'"_s) &&
        query.next()) {
        emit importFinished(0, {}, {});
        return;
    }
    // With no bound a foreign folder is read whole. For the profile's own logs the bound is the
    // time the history began, or now if that cannot be read.
    qint64 until = std::numeric_limits<qint64>::max();
    if (ownLogs) {
        until = QDateTime::currentMSecsSinceEpoch();
        if (query.exec(u"SELECT value FROM state WHERE key = 'created'"_s) && query.next())
            until = query.value(0).toLongLong();
    }
    m_import = std::make_unique<LogImport>(folder, until);
    m_importAutomatic = automatic;
    if (!m_import->scan()) {
        m_import.reset();
        // A first start without a readable log folder counts as done and reports no problem, so it
        // is not tried again at each start.
        if (automatic)
            query.exec(u"INSERT OR REPLACE INTO state VALUES('logs-imported', 1)"_s);
        const HistoryWords unread =
            automatic
                ? HistoryWords{}
                : HistoryWords::of("HistoryWriter",
                                   QT_TRANSLATE_NOOP("HistoryWriter", "%1 cannot be read"), folder);
        emit importFinished(0, unread.logged, unread.shown);
        return;
    }
    m_importedEntries = 0;
    emit importProgress(0, m_import->fileCount());
    scheduleWork();
}

// Imports one day in one transaction: its entries, the words of those placed below the history,
// and the number of lines read from each file. The next day waits for another turn of work().
void HistoryWriter::importSome()
{
    QSqlDatabase &db = m_db->db();
    if (m_import->atEnd()) {
        // Set only at the end, so an import cut short by the end of the program is taken up at the
        // next start; the line counts in imported tell what was already read.
        if (m_importAutomatic)
            QSqlQuery(db).exec(u"INSERT OR REPLACE INTO state VALUES('logs-imported', 1)"_s);
        m_import.reset();
        emit importFinished(m_importedEntries, {}, {});
        return;
    }
    QSqlQuery read(db);
    read.prepare(u"SELECT lines FROM imported WHERE path = ?"_s);
    // Tells the import how many lines of a file were read before; 0 for a file not seen yet.
    const LogImport::Day dayRead = m_import->nextDay([&read](const QString &path) -> qint64 {
        read.bindValue(0, path);
        return read.exec() && read.next() ? read.value(0).toLongLong() : 0;
    });
    read.finish();

    HistoryWords error;
    QSqlQuery query(db);
    qint64 lowest = 0;
    if (query.exec(u"SELECT min(min(id), 0) FROM entries"_s) && query.next())
        lowest = query.value(0).toLongLong();
    // Lines newer than everything the history holds (a file that grew since it was read, a
    // folder from elsewhere) go after it, as the chat's own entries do, so that id order stays
    // the order of time; the rest go below it.
    std::optional<qint64> newestAt;
    if (query.exec(u"SELECT at FROM entries ORDER BY id DESC LIMIT 1"_s) && query.next())
        newestAt = query.value(0).toLongLong();
    query.finish();
    // The binary search relies on the day's entries being in order of time. An entry as old as the
    // newest one held counts as below. In an empty history all of them go below 0, leaving the ids
    // from 1 to the chat.
    const qsizetype belowCount =
        newestAt ? std::partition_point(dayRead.entries.cbegin(), dayRead.entries.cend(),
                                        [&](const HistoryEntry &e) { return e.at <= *newestAt; }) -
                       dayRead.entries.cbegin()
                 : dayRead.entries.size();
    if (!db.transaction())
        handleFailure(db.lastError(), &error);
    QSqlQuery insert(db);
    insert.prepare(u"INSERT INTO entries(id, at, conversation, kind, sender, text, flags) "
                   "VALUES(?, ?, ?, ?, ?, ?, ?)"_s);
    QSqlQuery words(db);
    words.prepare(u"INSERT INTO entries_fts(rowid, text) VALUES(?, ?)"_s);
    // With the lowest id at 0, three entries below get -3, -2 and -1; if two older ones follow,
    // lowest is -3 and they get -5 and -4. Within a day, too, ids thus grow with time.
    qint64 id = lowest - belowCount;
    qint64 nextId = m_nextId;
    for (qsizetype i = 0; i < dayRead.entries.size(); ++i) {
        const HistoryEntry &entry = dayRead.entries[i];
        if (!error.isEmpty())
            break;
        // Above the history, the words follow as they do for the chat's entries.
        const bool above = i >= belowCount;
        // Takes over from the count below 0; the increment at the end of the loop has no effect on
        // these entries.
        if (above)
            id = nextId++;
        QSqlError failure;
        const std::optional<qint64> conversation = conversationId(entry, &failure);
        if (!conversation) {
            handleFailure(failure, &error);
            break;
        }
        insert.bindValue(0, id);
        insert.bindValue(1, entry.at);
        insert.bindValue(2, *conversation);
        insert.bindValue(3, int(entry.kind));
        insert.bindValue(4, entry.sender.isEmpty() ? QVariant() : QVariant(entry.sender));
        insert.bindValue(5, nonNull(entry.text));
        insert.bindValue(6, entry.flags);
        words.bindValue(0, id);
        words.bindValue(1, nonNull(entry.text));
        // indexSome() sees only ids above m_indexed, which is never below 0 here, so the words of
        // entries placed below must be added at once.
        if (!insert.exec())
            handleFailure(insert, &error);
        else if (!above && !words.exec())
            handleFailure(words, &error);
        ++id;
    }
    // Marked in the transaction that holds the entries, so a file's line count and its rows are
    // kept or lost together.
    QSqlQuery mark(db);
    mark.prepare(u"INSERT OR REPLACE INTO imported(path, lines) VALUES(?, ?)"_s);
    for (const auto &[path, lines] : dayRead.files) {
        if (!error.isEmpty())
            break;
        mark.bindValue(0, path);
        mark.bindValue(1, lines);
        if (!mark.exec())
            handleFailure(mark, &error);
    }
    if (error.isEmpty() && !db.commit())
        handleFailure(db.lastError(), &error);
    if (!error.isEmpty()) {
        // The day is read again once the history can be written: its files were not marked.
        m_import.reset();
        emit importFinished(m_importedEntries, error.logged, error.shown);
        paused(error, m_retryMsec);
        return;
    }
    // Only entries placed above the history raise the highest id; for older ones there is nothing
    // for written() to tell.
    if (nextId != m_nextId) {
        m_nextId = nextId;
        emit written(m_nextId - 1);
    }
    m_importedEntries += dayRead.entries.size();
    emit importProgress(m_import->filesDone(), m_import->fileCount());
    scheduleWork();
}
