/*
 * Passes searches to a worker on its own thread and brings the answers back as signals. search()
 * numbers each request and stores the number as the latest; the worker compares it before
 * starting, and the owner's thread compares again before emitting. That number is the only state
 * both threads touch, so it is atomic.
 */
#include "history/historysearcher.h"

#include <QThread>

using namespace Qt::StringLiterals;

// Lives on the search thread and makes its reader there, at the first search, because a database
// connection may be used only on the thread that opened it. The reader is then kept for later
// searches.
class HistorySearcher::Worker : public QObject
{
public:
    Worker(const QString &path, std::shared_ptr<std::atomic<int>> latest)
        : m_path(path), m_latest(std::move(latest))
    {
    }

    void run(HistorySearcher *owner, int number, const SearchQuery &query, qint64 before, int count)
    {
        if (number != m_latest->load())
            return;
        // Told on the owner's thread; never once the owner is gone (the answer goes with it).
        if (!m_reader || !m_reader->isOpen()) {
            // A history made since the last try is found now.
            m_reader = std::make_unique<HistoryReader>(m_path);
            if (!m_reader->open()) {
                // For the search window, in the user's language.
                const QString problem = m_reader->shownProblem();
                // Compared again here, as a newer search may have been asked for while this answer
                // was under way.
                QMetaObject::invokeMethod(owner, [owner, number, problem] {
                    if (number == owner->latest())
                        emit owner->unreadable(number, problem);
                });
                return;
            }
        }
        HistoryReader::Page page = m_reader->search(query, before, count);
        QMetaObject::invokeMethod(owner, [owner, number, page = std::move(page)] {
            if (number == owner->latest())
                emit owner->found(number, page);
        });
    }

private:
    QString m_path;
    std::shared_ptr<std::atomic<int>> m_latest;
    std::unique_ptr<HistoryReader> m_reader;
};

HistorySearcher::HistorySearcher(const QString &path, QObject *parent)
    : QObject(parent), m_thread(new QThread(this)),
      m_latestShared(std::make_shared<std::atomic<int>>(0)), m_latest(*m_latestShared)
{
    m_thread->setObjectName(u"history search"_s);
    // Made without a parent, since Qt does not move an object that has one to another thread.
    m_worker = new Worker(path, m_latestShared);
    m_worker->moveToThread(m_thread);
    // The worker is deleted on its own thread as that ends, and its reader's connection with it.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

HistorySearcher::~HistorySearcher()
{
    // What waits is not begun; what runs ends with its search.
    m_latest.store(-1);
    // The wait keeps the owner alive until the worker is done using it.
    m_thread->quit();
    m_thread->wait();
}

int HistorySearcher::search(const SearchQuery &query, qint64 before, int count)
{
    const int number = ++m_next;
    m_latest.store(number);
    QMetaObject::invokeMethod(m_worker,
                              [worker = m_worker, owner = this, number, query, before, count] {
                                  worker->run(owner, number, query, before, count);
                              });
    return number;
}
