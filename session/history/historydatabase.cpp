#include "history/historydatabase.h"

#include "history/historyschema.h"
#include "owneronly.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// SQLite's result codes, as the driver gives them.
constexpr int sqliteBusy = 5;
constexpr int sqliteLocked = 6;
constexpr int sqliteReadOnly = 8;
constexpr int sqliteIoError = 10;
constexpr int sqliteCorrupt = 11;
constexpr int sqliteFull = 13;
constexpr int sqliteCannotOpen = 14;
constexpr int sqliteNotADatabase = 26;

} // namespace

HistoryDatabase::HistoryDatabase(const QString &path, const QString &connectionName)
    : m_path(path), m_connectionName(connectionName)
{
}

HistoryDatabase::~HistoryDatabase()
{
    close();
}

void HistoryDatabase::close()
{
    // Tests the connection and not m_open, because an attempt that failed halfway has a connection
    // to remove while m_open is still false.
    if (!m_db.isValid())
        return;
    m_db.close();
    // The member must let go of the connection first: Qt expects no QSqlDatabase to refer to it
    // when it is removed.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_open = false;
}

HistoryDatabase::Failure HistoryDatabase::failureOf(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return Failure::None;
    // The driver gives the primary code, or an extended one whose low byte is the primary.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    // The extended code 266 is 0x10a and leaves 10, so Other; 517 is 0x205 and leaves 5, so Busy.
    // Text that is no number gives 0, which is Other too.
    switch (code) {
    case sqliteBusy:
    case sqliteLocked:
        return Failure::Busy;
    case sqliteFull:
        return Failure::Full;
    case sqliteCorrupt:
    case sqliteNotADatabase:
        return Failure::Damaged;
    case sqliteReadOnly:
    case sqliteCannotOpen:
        return Failure::ReadOnly;
    case sqliteIoError:
    default:
        return Failure::Other;
    }
}

QString HistoryDatabase::moveAside(const QString &path)
{
    QString aside =
        path + u".damaged-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    // The connection must be closed by now. QFile::rename does not overwrite, so a name already
    // taken also ends here, with the file left where it was.
    if (!QFile::rename(path, aside))
        return {};
    // The log and its index belong to the file that went. Left behind, they would lie beside the
    // new database under the names SQLite looks for, so one that cannot be moved is removed.
    for (const QString &suffix : {u"-wal"_s, u"-shm"_s}) {
        if (QFileInfo::exists(path + suffix) && !QFile::rename(path + suffix, aside + suffix))
            QFile::remove(path + suffix);
    }
    return aside;
}

sqlite3 *HistoryDatabase::handle() const
{
    if (!m_open)
        return nullptr;
    const QVariant handle = m_db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant holds the pointer itself, so its data is a pointer to that pointer. The driver
    // still owns the connection, and the result is void after close.
    return *static_cast<sqlite3 *const *>(handle.constData());
}

QSqlError HistoryDatabase::lastHandleError() const
{
    // For calls made on the handle directly. The extended code goes in as the native one, so
    // failureOf can sort this error like the driver's; a later call on the handle may replace it.
    sqlite3 *db = handle();
    if (!db)
        return QSqlError(u"the history is not open"_s, {}, QSqlError::ConnectionError);
    return QSqlError(QString::fromUtf8(sqlite3_errmsg(db)), {}, QSqlError::StatementError,
                     QString::number(sqlite3_extended_errcode(db)));
}

void HistoryDatabase::setBusyTimeout(int msec)
{
    QSqlQuery(m_db).exec(u"PRAGMA busy_timeout = "_s + QString::number(msec));
}

bool HistoryDatabase::open(Mode mode)
{
    m_problem = {};
    if (mode == Mode::Existing) {
        QString error;
        Failure failure = Failure::None;
        if (!QFileInfo::exists(m_path)) {
            m_problem =
                HistoryWords::of("HistoryDatabase",
                                 QT_TRANSLATE_NOOP("HistoryDatabase", "there is no history at %1"),
                                 QDir::toNativeSeparators(m_path));
            return false;
        }
        if (openAsIs(mode, &error, &failure))
            return true;
        close();
        m_problem = HistoryWords::of("HistoryDatabase",
                                     QT_TRANSLATE_NOOP("HistoryDatabase", "%1 cannot be read: %2"),
                                     QDir::toNativeSeparators(m_path), error);
        return false;
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    // mkpath makes the parents with the usual rights; only the last folder is made for the owner
    // alone.
    if (!QFileInfo(folder).isDir() &&
        (!QDir().mkpath(QFileInfo(folder).path()) ||
         !QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))) {
        m_problem = HistoryWords::of(
            "HistoryDatabase", QT_TRANSLATE_NOOP("HistoryDatabase", "the folder %1 cannot be made"),
            QDir::toNativeSeparators(folder));
        return false;
    }
    restrictToOwner(folder);
    if (!QFileInfo::exists(m_path)) {
        // Made empty first, so that SQLite finds it with the owner's rights alone (its
        // journals take the same).
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner)) {
            m_problem = HistoryWords::of(
                "HistoryDatabase", QT_TRANSLATE_NOOP("HistoryDatabase", "%1 cannot be made: %2"),
                QDir::toNativeSeparators(m_path), file.errorString());
            return false;
        }
    }
    restrictToOwner(m_path);

    QString error;
    Failure failure = Failure::None;
    if (openAsIs(mode, &error, &failure))
        return true;
    close();
    // Only damage lets the file be replaced: a locked or unreadable one may hold a whole history
    // and stays in place.
    if (failure != Failure::Damaged) {
        m_problem =
            failure == Failure::Busy
                ? HistoryWords::of(
                      "HistoryDatabase",
                      QT_TRANSLATE_NOOP("HistoryDatabase", "%1 is locked by another program"),
                      QDir::toNativeSeparators(m_path))
                : HistoryWords::of("HistoryDatabase",
                                   QT_TRANSLATE_NOOP("HistoryDatabase", "%1 cannot be opened: %2"),
                                   QDir::toNativeSeparators(m_path), error);
        return false;
    }
    const QString aside = moveAside(m_path);
    if (aside.isEmpty()) {
        m_problem = HistoryWords::of(
            "HistoryDatabase",
            QT_TRANSLATE_NOOP("HistoryDatabase", "%1 is damaged and cannot be moved aside"),
            QDir::toNativeSeparators(m_path));
        return false;
    }
    if (!openAsIs(mode, &error, &failure)) {
        close();
        m_problem = HistoryWords::of(
            "HistoryDatabase", QT_TRANSLATE_NOOP("HistoryDatabase", "%1 cannot be opened: %2"),
            QDir::toNativeSeparators(m_path), error);
        return false;
    }
    // This file was made by SQLite during the second attempt, not by the step above that creates
    // it with the owner's rights.
    restrictToOwner(m_path);
    // Here m_problem is filled although open succeeds, so a caller has to look at it after true as
    // well.
    m_problem = HistoryWords::of(
        "HistoryDatabase",
        QT_TRANSLATE_NOOP("HistoryDatabase",
                          "The history was damaged: it is kept as %1, and a new one begins"),
        QDir::toNativeSeparators(aside));
    return true;
}

bool HistoryDatabase::openAsIs(Mode mode, QString *error, Failure *failure)
{
    m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    m_db.setDatabaseName(m_path);
    if (!m_db.open()) {
        *error = m_db.lastError().text();
        *failure = failureOf(m_db.lastError());
        // The caller must not see None beside a false result, which happens when the connection
        // itself has no error to report.
        if (*failure == Failure::None)
            *failure = Failure::Other;
        return false;
    }
    QSqlQuery query(m_db);
    // The write-ahead log: readers never wait for the writer, and a kill loses at most the
    // transaction under way. NORMAL: each transaction is on the disk once it is checkpointed,
    // never half of one.
    const QString pragmas[] = {u"PRAGMA busy_timeout = 5000"_s, u"PRAGMA journal_mode = WAL"_s,
                               u"PRAGMA synchronous = NORMAL"_s, u"PRAGMA foreign_keys = OFF"_s};
    // The timeout comes first, so that the change of journal mode already waits up to five seconds
    // for a lock.
    for (const QString &pragma : pragmas) {
        if (!query.exec(pragma)) {
            *error = query.lastError().text();
            *failure = failureOf(query.lastError());
            return false;
        }
    }
    // A file that is not a database fails the first read of its schema.
    if (!query.exec(u"SELECT count(*) FROM sqlite_schema"_s)) {
        *error = query.lastError().text();
        *failure = failureOf(query.lastError());
        return false;
    }
    // Ends the read, so that the statement holds no lock on the schema while migrate changes it.
    query.finish();
    if (mode == Mode::Existing) {
        if (!query.exec(u"PRAGMA user_version"_s) || !query.next()) {
            *error = query.lastError().text();
            *failure = failureOf(query.lastError());
            return false;
        }
        // An existing history is not migrated in this mode, so an older version is refused just as
        // a newer one is.
        if (query.value(0).toInt() != HistorySchema::version) {
            *error = QStringLiteral("it is of another version (%1)").arg(query.value(0).toInt());
            *failure = Failure::Other;
            return false;
        }
        m_open = true;
        return true;
    }
    if (!HistorySchema::migrate(m_db, error)) {
        *failure = failureOf(m_db.lastError());
        if (*failure == Failure::None)
            *failure = Failure::Other;
        return false;
    }
    m_open = true;
    return true;
}

QString HistoryDatabase::entryColumns(const QString &table)
{
    // With "e" the list begins "e.id, e.at", with an empty name "id, at". The query has to define
    // the aliases n and c itself.
    const QString t = table.isEmpty() ? QString() : table + u'.';
    return t + u"id, "_s + t + u"at, n.host, n.port, n.account, c.name, c.whisper, "_s + t +
           u"kind, "_s + t + u"sender, "_s + t + u"text, "_s + t + u"flags"_s;
}

HistoryEntry HistoryDatabase::readEntry(const QSqlQuery &query)
{
    HistoryEntry entry;
    // The positions follow entryColumns, so a column added or moved there must be changed here
    // too. The query must already stand on a row.
    entry.id = query.value(0).toLongLong();
    entry.at = query.value(1).toLongLong();
    entry.host = query.value(2).toString();
    entry.port = query.value(3).toInt();
    entry.account = query.value(4).toString();
    entry.conversation = query.value(5).toString();
    entry.whisper = query.value(6).toBool();
    // The stored number is the enumerator's value, so renumbering EntryKind would change what old
    // rows mean.
    entry.kind = EntryKind(query.value(7).toInt());
    entry.sender = query.value(8).toString();
    entry.text = query.value(9).toString();
    entry.flags = query.value(10).toUInt();
    return entry;
}
