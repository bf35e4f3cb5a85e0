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
    return m_buffer.size() - m_read + QIODevice::bytesAvailable();
}

void LocalPipe::close()
{
    if (!isOpen())
        return;
    QIODevice::close();
    m_buffer.clear();
    m_read = 0;
    if (LocalPipe *other = m_other) {
        m_other = nullptr;
        other->m_other = nullptr;
        QMetaObject::invokeMethod(other, &LocalPipe::otherClosed, Qt::QueuedConnection);
    }
}

qint64 LocalPipe::readData(char *data, qint64 maxSize)
{
    const qint64 n = std::min<qint64>(maxSize, m_buffer.size() - m_read);
    std::memcpy(data, m_buffer.constData() + m_read, size_t(n));
    m_read += n;
    if (m_read == m_buffer.size()) {
        m_buffer.clear();
        m_read = 0;
    }
    if (n == 0 && m_otherClosed)
        return -1;
    return n;
}

qint64 LocalPipe::writeData(const char *data, qint64 size)
{
    if (!m_other)
        return -1;
    m_other->arrive(data, size);
    return size;
}

void LocalPipe::arrive(const char *data, qint64 size)
{
    // What was read already goes before the buffer grows again.
    if (m_read > 0 && m_read >= m_buffer.size() / 2) {
        m_buffer.remove(0, m_read);
        m_read = 0;
    }
    m_buffer.append(data, size);
    // Not again while a reader of this end is still within an announcement.
    if (m_announcing)
        return;
    m_announcing = true;
    QPointer<LocalPipe> alive(this);
    emit readyRead();
    if (alive)
        m_announcing = false;
}

void LocalPipe::otherClosed()
{
    m_otherClosed = true;
    // What the other end wrote before it closed is read first.
    if (bytesAvailable() > 0)
        emit readyRead();
    emit readChannelFinished();
}
