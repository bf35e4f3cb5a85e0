#pragma once

#include <QByteArray>
#include <QString>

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
