#pragma once

#include <QByteArray>
#include <QString>

// What tests and benchmarks read off this process and the disk.

// The resident size of this process (the second field of /proc/self/statm, in pages), or -1.
qint64 residentBytes();

// The file descriptors this process holds open.
int openFileDescriptors();

// The whole content of a file; empty when it cannot be read.
QByteArray fileBytes(const QString &fileName);
