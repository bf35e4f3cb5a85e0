#pragma once

#include "history/historyentry.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// Reads the log files Quorrel wrote (LogFile: FOLDER/HOST/CHANNEL/YYYY-MM-DD.log, each line
// "YYYY-MM-DD HH:MM:SS " and the entry as the log showed it) back into entries, a day at a
// time, the newest day first, so that the store can give each day's entries ids below
// everything it holds and keep id order the order of time. Each file is read from the line
// up to which it was read before (a file that grew gives only its new lines). The host and
// the channel come from the folders' names (safeFileName read backwards; a name cut short
// stays as its folder has it), the kind and the sender from the text (inferEntry; a line of
// the gateway's own text, marked with LogFile::gatewayPrefix, is Raw and loses the mark), and a
// whisper belongs to its partner. Lines from `until` on are left: the history has them from
// the chat itself.
class LogImport
{
public:
    struct File
    {
        QString path;
        QString host;
        int port = 0;
        QString channel; // empty: "(no channel)"
    };
    struct Day
    {
        QDate date;
        QList<HistoryEntry> entries;             // in the order of their times
        QList<std::pair<QString, qint64>> files; // each file's path and its lines read in all
    };

    LogImport(const QString &folder, qint64 until);

    // Finds the files; false if the folder cannot be read.
    bool scan();
    qint64 fileCount() const { return m_fileCount; }
    qint64 filesDone() const { return m_filesDone; }
    bool atEnd() const { return m_days.isEmpty(); }
    // The newest day not yet read; linesRead tells how many lines of a file were read in
    // before.
    Day nextDay(const std::function<qint64(const QString &)> &linesRead);

    // A folder name as safeFileName wrote it, read back.
    static QString unsafeFileName(const QString &name);
    // A host folder read back into host and port.
    static std::pair<QString, int> hostOf(const QString &folder);

private:
    QString m_folder;
    qint64 m_until;
    QMap<QDate, QList<File>> m_days;
    qint64 m_fileCount = 0;
    qint64 m_filesDone = 0;
};
