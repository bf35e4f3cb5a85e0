/*
 * Reads memory and descriptor figures from Linux's /proc, and measures how much a repeated run
 * adds to them once its connections are gone.
 */
#include "probes.h"

#include "loopbackserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTest>

#include <unistd.h>

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // Fields of "5000 1200 ..." with 4096-byte pages give 1200 * 4096 = 4915200 bytes.
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

int openFileDescriptors()
{
    // System takes in links to sockets and pipes, which Files alone would miss.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<LeftBehind> leftBehindBy(const std::function<bool(int count)> &run, int warmUp,
                                       int measured, const LoopbackServer &server)
{
    const auto allLetGo = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool closed = QTest::qWaitFor([&] { return server.open() == 0; }, 10000);
        // Closing may itself have queued deletions, so they are carried out once more before
        // anything is counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed;
    };
    if (!run(warmUp) || !allLetGo())
        return std::nullopt;
    // Taken after the warm-up, so lasting one-time allocations stay out of the difference.
    const int descriptors = openFileDescriptors();
    const qint64 resident = residentBytes();
    if (!run(measured) || !allLetGo())
        return std::nullopt;
    return LeftBehind{openFileDescriptors() - descriptors, residentBytes() - resident};
}
