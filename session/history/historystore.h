#pragma once

#include "history/historyentry.h"

#include <QObject>
#include <QString>

#include <memory>

class HistoryQueue;
class HistoryWriter;
class QThread;
class QTimer;

// The history of one profile, as its owner (the session) sees it: entries are handed in with
// add(), which only queues them, and a writer on a thread of its own (HistoryWriter) writes
// them in batches and keeps their words in the index. Reading is HistoryReader's, on any
// thread, with the file's path.
//
// What goes wrong is said in problem(): the file could not be opened (nothing is kept then,
// and the chat goes on), it was damaged and a new one begun, the disk is full or another
// program holds the lock (writing pauses and goes on by itself; the entries wait meanwhile).
class HistoryStore : public QObject
{
    Q_OBJECT

public:
    // The file of a profile's history, in its data folder beside its log folder.
    static QString pathFor(const QString &dataFolder);

    explicit HistoryStore(const QString &path, QObject *parent = nullptr);
    ~HistoryStore() override;

    const QString &path() const { return m_path; }
    // Opens the file on the writer's thread; opened() tells how it went.
    void open();
    bool isOpen() const { return m_open; }

    // Queues an entry for the writer: cheap, and never waits for the disk. Entries gather here
    // and go to the writer's queue a batch at a time, or at the event loop's next turn, so
    // that a flood takes the queue's lock once a thousand entries, not once each.
    void add(HistoryEntry entry);
    // Days to keep (0: for ever); older entries go now and once a day.
    void setRetention(int days);
    // Removes every entry; cleared() once done.
    void clear();
    // Reads a folder of log files in, in the background. FirstStart: the profile's own log
    // folder at the first start with a history, which happens once. OwnLogs: the profile's own
    // log folder again; both leave what was logged since the history began, which the history
    // has from the chat itself. OtherLogs: a folder of logs from elsewhere, read in whole.
    enum class Import { FirstStart, OwnLogs, OtherLogs };
    void importLogs(const QString &folder, Import how = Import::OwnLogs);
    // Writes what waits and the words it holds now, and returns once that is done: for the
    // end of a run, the command line and tests.
    void flush();

    // Tests: shorter waits, and a file that may grow only so far (a full disk).
    void setWaits(int batchMsec, int retryMsec, int busyMsec);
    void setMostPages(qint64 pages);

signals:
    // Each problem as the log keeps it, in English, and as the user reads it (HistoryWords).
    void opened(bool ok, const QString &problem, const QString &shownProblem);
    void problem(const QString &text, const QString &shown);
    void written(qint64 lastId);
    void cleared();
    void importProgress(qint64 filesRead, qint64 files);
    void importFinished(qint64 entries, const QString &problem, const QString &shownProblem);

private:
    void handOver();

    QString m_path;
    QList<HistoryEntry> m_gathered;
    QTimer *m_handOver = nullptr;
    std::shared_ptr<HistoryQueue> m_queue;
    QThread *m_thread = nullptr;
    HistoryWriter *m_writer = nullptr;
    bool m_open = false;
};
