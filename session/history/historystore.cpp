/*
 * Gathers entries on the owner's thread and passes them, with its requests, to a writer living on
 * another one. add() fills m_gathered without a lock; handOver() moves that list into the shared
 * queue and calls the writer only when the queue's answer asks for it. Other requests are posted
 * to the writer's event loop, where they run in the order they were made, and its signals come
 * back the same way. m_gathered and m_open have no lock, so the store belongs to one thread.
 */
#include "history/historystore.h"

#include "history/historywriter.h"

#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

QString HistoryStore::pathFor(const QString &dataFolder)
{
    return dataFolder + u"/history.sqlite"_s;
}

HistoryStore::HistoryStore(const QString &path, QObject *parent)
    : QObject(parent), m_path(path), m_queue(std::make_shared<HistoryQueue>())
{
    m_handOver = new QTimer(this);
    m_handOver->setSingleShot(true);
    m_handOver->setInterval(0);
    connect(m_handOver, &QTimer::timeout, this, &HistoryStore::handOver);
    m_thread = new QThread(this);
    m_thread->setObjectName(u"history"_s);
    // Has no parent, since an object with one cannot be moved to another thread; the thread's
    // finished signal deletes it instead.
    m_writer = new HistoryWriter(path, m_queue);
    m_writer->setOwner(this);
    m_writer->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    connect(m_writer, &HistoryWriter::opened, this,
            [this](bool ok, const QString &problem, const QString &shownProblem) {
                m_open = ok;
                emit opened(ok, problem, shownProblem);
            });
    connect(m_writer, &HistoryWriter::problem, this, &HistoryStore::problem);
    connect(m_writer, &HistoryWriter::written, this, &HistoryStore::written);
    connect(m_writer, &HistoryWriter::cleared, this, &HistoryStore::cleared);
    connect(m_writer, &HistoryWriter::importProgress, this, &HistoryStore::importProgress);
    connect(m_writer, &HistoryWriter::importFinished, this, &HistoryStore::importFinished);
    m_thread->start();
}

HistoryStore::~HistoryStore()
{
    // What waits is written before the thread ends.
    handOver();
    // Blocks until the last write was tried and the file closed; a call still queued when the loop
    // quits would not run.
    QMetaObject::invokeMethod(m_writer, &HistoryWriter::stop, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void HistoryStore::open()
{
    QMetaObject::invokeMethod(m_writer, &HistoryWriter::start);
}

void HistoryStore::add(HistoryEntry entry)
{
    if (m_gathered.isEmpty())
        m_gathered.reserve(HistoryQueue::batchSize);
    m_gathered.append(std::move(entry));
    if (m_gathered.size() >= HistoryQueue::batchSize)
        handOver();
    else if (!m_handOver->isActive())
        m_handOver->start();
}

void HistoryStore::handOver()
{
    m_handOver->stop();
    // The exchange leaves m_gathered empty for the next round. An empty list is answered with
    // Waiting, so it costs the writer no call.
    switch (m_queue->add(std::exchange(m_gathered, {}))) {
    case HistoryQueue::Added::First:
        QMetaObject::invokeMethod(m_writer, &HistoryWriter::wake);
        break;
    case HistoryQueue::Added::BatchFull:
        QMetaObject::invokeMethod(m_writer, &HistoryWriter::writeNow);
        break;
    case HistoryQueue::Added::Waiting:
        break;
    }
}

void HistoryStore::setRetention(int days)
{
    QMetaObject::invokeMethod(m_writer, [writer = m_writer, days] { writer->setRetention(days); });
}

void HistoryStore::clear()
{
    // Entries left here would reach the queue after the writer had emptied it, and so outlive the
    // clearing.
    m_gathered.clear();
    QMetaObject::invokeMethod(m_writer, &HistoryWriter::clear);
}

void HistoryStore::importLogs(const QString &folder, Import how)
{
    QMetaObject::invokeMethod(m_writer, [writer = m_writer, folder, how] {
        // FirstStart passes true and true, OwnLogs false and true, OtherLogs false and false.
        writer->importLogs(folder, how == Import::FirstStart, how != Import::OtherLogs);
    });
}

void HistoryStore::flush()
{
    handOver();
    QMetaObject::invokeMethod(m_writer, &HistoryWriter::flushNow, Qt::BlockingQueuedConnection);
}

void HistoryStore::setWaits(int batchMsec, int retryMsec, int busyMsec)
{
    QMetaObject::invokeMethod(
        m_writer, [=, writer = m_writer] { writer->setWaits(batchMsec, retryMsec, busyMsec); },
        Qt::BlockingQueuedConnection);
}

void HistoryStore::setMostPages(qint64 pages)
{
    QMetaObject::invokeMethod(
        m_writer, [writer = m_writer, pages] { writer->setMostPages(pages); },
        Qt::BlockingQueuedConnection);
}
