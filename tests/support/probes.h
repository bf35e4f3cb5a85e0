#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class LoopbackServer;

// What tests and benchmarks read off this process and the disk.

// Under AddressSanitizer freed memory sits in quarantine (256 MiB at most) before it is reused,
// which a figure of resident memory has to allow for.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 quarantineBytes = 256ll << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr qint64 quarantineBytes = 256ll << 20;
#else
constexpr qint64 quarantineBytes = 0;
#endif
#else
constexpr qint64 quarantineBytes = 0;
#endif

// The resident size of this process (the second field of /proc/self/statm, in pages), or -1.
qint64 residentBytes();

// The file descriptors this process holds open.
int openFileDescriptors();

// The whole content of a file; empty when it cannot be read.
QByteArray fileBytes(const QString &fileName);

// What a loop of connections to server leaves behind in this process. run(count) goes through
// count turns of the loop and says whether they went as they should; it runs twice, first as a
// warm-up for what the first connections set up for good, then measured. Before each figure
// is read, every connection is let go of on both sides: the server holds none open and what
// waited to be deleted is gone. None when a run failed or a connection stayed.
struct LeftBehind
{
    int descriptors = 0;
    qint64 residentBytes = 0;
};
std::optional<LeftBehind> leftBehindBy(const std::function<bool(int count)> &run, int warmUp,
                                       int measured, const LoopbackServer &server);
