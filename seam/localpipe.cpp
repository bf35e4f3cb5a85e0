/*
 * Joins two devices in one process by putting what one end writes straight into the other end's
 * queue. Both ways of writing end in arrive, which queues the piece and raises readyRead before
 * the write returns; readData copies out of that queue, and takeShared empties it whole. Closing
 * cuts both ends apart at once, but tells the other end through the event loop.
 */
#include "localpipe.h"

#include <QMetaObject>

#include <algorithm>
#include <cstring>

std::pair<std::unique_ptr<LocalPipe>, std::unique_ptr<LocalPipe>> LocalPipe::pair()
{
    std::unique_ptr<LocalPipe> a(new LocalPipe);
    std::unique_ptr<LocalPipe> b(new LocalPipe);
    a->m_other = b.get();
    b->m_other = a.get();
    // Unbuffered, so that QIODevice holds back no bytes of its own, which takeShared would miss.
    a->open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    b->open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    return {std::move(a), std::move(b)};
}

LocalPipe::~LocalPipe()
{
    close();
}

qint64 LocalPipe::bytesAvailable() const
{
    return m_waiting + QIODevice::bytesAvailable();
}

void LocalPipe::close()
{
    if (!isOpen())
        return;
    QIODevice::close();
    m_pieces.clear();
    m_readOfFirst = 0;
    m_waiting = 0;
    if (LocalPipe *other = m_other) {
        m_other = nullptr;
        other->m_other = nullptr;
        // Queued, so that the other end's handlers do not run inside this close, which may come
        // from the destructor.
        QMetaObject::invokeMethod(other, &LocalPipe::otherClosed, Qt::QueuedConnection);
    }
}

qint64 LocalPipe::readData(char *data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize && !m_pieces.isEmpty()) {
        const QByteArray &first = m_pieces.constFirst();
        // With 10 bytes wanted and 5 of a first piece of 8 read already, this takes 3, and up to 7
        // from the next piece.
        const qint64 n = std::min<qint64>(maxSize - done, first.size() - m_readOfFirst);
        std::memcpy(data + done, first.constData() + m_readOfFirst, size_t(n));
        done += n;
        m_readOfFirst += n;
        if (m_readOfFirst == first.size()) {
            m_pieces.removeFirst();
            m_readOfFirst = 0;
        }
    }
    m_waiting -= done;
    // 0 says that nothing waits yet, -1 that nothing more will come.
    if (done == 0 && m_otherClosed)
        return -1;
    return done;
}

qint64 LocalPipe::writeData(const char *data, qint64 size)
{
    if (!m_other)
        return -1;
    m_other->arrive(QByteArray(data, size));
    return size;
}

bool LocalPipe::writeShared(const QByteArray &bytes)
{
    if (!m_other || !isWritable())
        return false;
    m_other->arrive(bytes);
    return true;
}

QList<QByteArray> LocalPipe::takeShared()
{
    QList<QByteArray> pieces = std::exchange(m_pieces, {});
    // What readData took of the first piece must not be handed out twice.
    if (!pieces.isEmpty() && m_readOfFirst > 0)
        pieces.first() = pieces.constFirst().sliced(m_readOfFirst);
    m_readOfFirst = 0;
    m_waiting = 0;
    return pieces;
}

void LocalPipe::arrive(QByteArray bytes)
{
    if (bytes.isEmpty())
        return;
    m_waiting += bytes.size();
    m_pieces.append(std::move(bytes));
    emit readyRead();
}

void LocalPipe::otherClosed()
{
    m_otherClosed = true;
    // What the other end wrote before it closed is read first.
    if (bytesAvailable() > 0)
        emit readyRead();
    emit readChannelFinished();
}
