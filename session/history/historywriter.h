#pragma once

#include "history/historyentry.h"
#include "history/historywords.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class HistoryDatabase;
class LogImport;
class QSqlError;
class QSqlQuery;
struct sqlite3_stmt;

// The entries handed to the writer and not yet taken by it: the one thing the owner's thread
// and the writer's share. The owner adds; the writer takes a batch at a time. While the
// writer cannot write (a full disk, a lock), it puts its batch back and what comes waits
// here, up to `most` entries; after that the newest are let go and counted. They wait in
// batches of their own, so that however many wait, adding one never moves the others (in a
// flood a list of them all would be moved whole, under the lock, whenever it grew).
class HistoryQueue
{
public:
    static constexpr qsizetype batchSize = 1000;
    static constexpr qsizetype most = 200'000;

    enum class Added { Waiting, First, BatchFull };
    Added add(HistoryEntry entry);
    // Several at once, in order, under one lock: what the owner gathered since it last handed
    // any over. First: none waited before; BatchFull: a whole batch waits now.
    Added add(QList<HistoryEntry> entries);
    QList<HistoryEntry> take(qsizetype at_most = batchSize);
    void putBack(QList<HistoryEntry> batch);
    qsizetype size() const;
    // How many were let go since the last call.
    qsizetype takeDropped();

private:
    mutable QMutex m_mutex;
    QList<QList<HistoryEntry>> m_batches;
    qsizetype m_size = 0;
    qsizetype m_dropped = 0;
};

// Writes the history, on a thread of its own with a connection of its own. Entries come in
// batches: at most 250 ms after the first of a batch, or as soon as 1,000 wait, each batch
// in one transaction, so that a kill loses at most the batch under way and never leaves half
// of one. The words follow in the time between batches (a flood writes its entries first).
// A full disk or a lock held by another program pauses the writing, says so (problem) and
// tries again every few seconds; a damaged file is moved aside and a new one begun.
class HistoryWriter : public QObject
{
    Q_OBJECT

public:
    HistoryWriter(const QString &path, std::shared_ptr<HistoryQueue> queue);
    ~HistoryWriter() override;

    // How long a batch waits for more after its first entry, and how long to wait before
    // trying again after a full disk or a lock: shorter in tests.
    void setWaits(int batchMsec, int retryMsec, int busyMsec);
    // The most pages the file may have, for tests that fill the disk; 0: no bound.
    void setMostPages(qint64 pages);
    // The object on the thread that adds the entries: each batch written goes back to that
    // thread to be freed there, for its texts were made there.
    void setOwner(QObject *owner) { m_owner = owner; }

public slots:
    void start();
    // Entries wait: the batch's time begins.
    void wake();
    // A whole batch waits: it is written now.
    void writeNow();
    // Writes what waits now, the words too, and answers with done().
    void flushNow();
    // Days to keep, 0 for ever: older entries go now and once a day.
    void setRetention(int days);
    void clear();
    // Reads a folder of log files in (a file or a day already read in is not read again),
    // between batches, with progress; `automatic`: the first start's import, which happens
    // once; `ownLogs`: the profile's own logs, whose lines from the history's beginning on the
    // history has already.
    void importLogs(const QString &folder, bool automatic, bool ownLogs);
    void stop();

signals:
    // Each problem comes as the log keeps it, in English, and as the user reads it
    // (HistoryWords).
    void opened(bool ok, const QString &problem, const QString &shownProblem);
    // What keeps the history from being written, for the log and the status line; empty once
    // it is written again.
    void problem(const QString &text, const QString &shown);
    void written(qint64 lastId);
    void done();
    void cleared();
    void importProgress(qint64 read, qint64 total);
    void importFinished(qint64 entries, const QString &problem, const QString &shownProblem);

private:
    // A conversation as the cache of their ids knows it.
    struct ConversationKey
    {
        QString host;
        int port = 0;
        QString account;
        QString name;
        bool whisper = false;
        friend bool operator==(const ConversationKey &, const ConversationKey &) = default;
        friend size_t qHash(const ConversationKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.host, key.port, key.account, key.name, key.whisper);
        }
    };
    struct Finalize
    {
        void operator()(sqlite3_stmt *statement) const;
    };

    bool openDatabase();
    void closeDatabase();
    // The statement that inserts an entry, prepared once for the connection.
    sqlite3_stmt *insertStatement();
    void writeWaiting();
    bool writeBatch(const QList<HistoryEntry> &batch, HistoryWords *error);
    // Indexes up to `most` entries; whether any are left.
    bool indexSome(int most);
    void importSome();
    void prune();
    void paused(const HistoryWords &why, int retryMsec);
    // Rolls back and says what keeps the history from being written; a damaged file is moved
    // aside and a new one opened, and then the error stays empty.
    bool handleFailure(const QSqlQuery &query, HistoryWords *error);
    bool handleFailure(const QSqlError &sqlError, HistoryWords *error);
    std::optional<qint64> conversationId(const HistoryEntry &entry, QSqlError *error);
    void scheduleWork();
    void work();

    QString m_path;
    QObject *m_owner = nullptr;
    std::shared_ptr<HistoryQueue> m_queue;
    std::unique_ptr<HistoryDatabase> m_db;
    std::unique_ptr<LogImport> m_import;
    QTimer m_batchTimer;
    QTimer m_retryTimer;
    QTimer m_pruneTimer;
    QTimer m_workTimer;
    int m_batchMsec = 250;
    int m_retryMsec = 5000;
    int m_busyMsec = 2000;
    qint64 m_mostPages = 0;
    int m_retentionDays = 0;
    qint64 m_nextId = 1;
    qint64 m_indexed = 0;
    qint64 m_importedEntries = 0;
    bool m_importAutomatic = false;
    bool m_paused = false;
    bool m_problemShown = false;
    QHash<QString, qint64> m_networks;
    QHash<ConversationKey, qint64> m_conversations;
    // The conversation of the entry written last, which the next one is most often in: told
    // by comparing, without a key made of copies.
    ConversationKey m_lastConversation;
    qint64 m_lastConversationId = 0;
    std::unique_ptr<sqlite3_stmt, Finalize> m_insertEntry;
};
