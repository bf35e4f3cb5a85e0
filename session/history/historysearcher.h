#pragma once

#include "history/historyreader.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

// Searches the history on a thread of its own with a reader of its own, so that a search that
// reads much (a filter that few entries pass, in millions) never holds up the window. Each
// answer comes on the thread that asked, as a signal; a search asked for since makes an
// earlier one's answer not come, and the earlier one is not even begun if it still waits.
class HistorySearcher : public QObject
{
    Q_OBJECT

public:
    explicit HistorySearcher(const QString &path, QObject *parent = nullptr);
    ~HistorySearcher() override;

    // Asks for up to `count` entries the query finds older than `before`, newest first; the
    // answer comes as found() with the number returned here. The query must be valid.
    int search(const SearchQuery &query, qint64 before = HistoryReader::newest, int count = 100);
    // The latest search asked for: the only one whose answer is still to come.
    int latest() const { return m_latest.load(); }

signals:
    void found(int search, const HistoryReader::Page &page);
    // The history cannot be read (there is none yet, or it cannot be opened): said once for
    // each search.
    void unreadable(int search, const QString &problem);

private:
    class Worker;
    QThread *m_thread;
    Worker *m_worker;
    std::shared_ptr<std::atomic<int>> m_latestShared;
    std::atomic<int> &m_latest;
    int m_next = 0;
};
