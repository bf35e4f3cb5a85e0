#pragma once

#include "history/historyentry.h"
#include "history/historywords.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class QSqlError;
class QSqlQuery;
struct sqlite3;

// One connection to a history file, for the thread that opens it (Qt's connections belong
// to one thread). Opening makes the folder (0700) and the file (0600) where they are missing,
// turns on the write-ahead log and brings the tables up to date. A file that is not a
// database, or damaged, is moved aside (its name ending in .damaged-YYYYMMDD-HHMMSS) and a new
// one is made in its place; the reason is kept for the user (problem()).
class HistoryDatabase
{
public:
    enum class Failure { None, Busy, Full, Damaged, ReadOnly, Other };

    HistoryDatabase(const QString &path, const QString &connectionName);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase &) = delete;
    HistoryDatabase &operator=(const HistoryDatabase &) = delete;

    // Create: the writer's, which makes what is missing, brings the tables up to date and
    // moves a damaged file aside. Existing: a reader's, which opens a file only as it is.
    enum class Mode { Create, Existing };
    // Opens the file; false, with the reason in problem(), if it cannot be used at all.
    bool open(Mode mode = Mode::Create);
    bool isOpen() const { return m_open; }
    // What went wrong, or what was done about it (a damaged file moved aside), for the log (in
    // English) and the status line (shownProblem, in the user's language); empty when the file
    // opened as it was.
    const QString &problem() const { return m_problem.logged; }
    const QString &shownProblem() const { return m_problem.shown; }
    const QString &path() const { return m_path; }
    QSqlDatabase &db() { return m_db; }
    // The driver's own connection, for the statements that run for every entry written, which
    // SQLite's interface binds without the cost of Qt's values; null while closed.
    sqlite3 *handle() const;
    // The error of the last call on handle(), as Qt SQL would give it (failureOf reads it).
    QSqlError lastHandleError() const;

    // How long a statement waits for another program's lock before it fails as Busy.
    void setBusyTimeout(int msec);
    static Failure failureOf(const QSqlError &error);
    // Moves a damaged file and its journal aside; the name it now has, or empty.
    static QString moveAside(const QString &path);

    // The columns every read of entries selects, in the order readEntry() takes them.
    static QString entryColumns(const QString &table);
    static HistoryEntry readEntry(const QSqlQuery &query);

private:
    bool openAsIs(Mode mode, QString *error, Failure *failure);
    void close();

    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_db;
    bool m_open = false;
    HistoryWords m_problem;
};
