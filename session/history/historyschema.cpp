/*
 * Creates the tables and brings a database to the current version one step at a time. migrate()
 * reads the version in the file and runs the entry of steps[] for each one still to come, in a
 * transaction that also raises the number. A step only lists its statements and hands them to
 * run(), which leaves undoing to migrate(). The caller's `error` is written without a test, so it
 * must not be null.
 */
#include "history/historyschema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Stops at the first statement that fails; those before it have taken effect and go only with the
// rollback in migrate().
bool run(QSqlDatabase &db, const QStringList &statements, QString *error)
{
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

// Version 1: the first tables.
bool toVersion1(QSqlDatabase &db, QString *error)
{
    // The index keeps no texts, so FTS5 must be given the old text to take an entry's words out;
    // hence the trigger passes it. Its WHEN spares entries whose words were never put in, as
    // removing those would spoil the index: with indexed at 100, deleting entry 100 changes the
    // index and deleting 101 does not.
    return run(db,
               {
                   u"CREATE TABLE networks(id INTEGER PRIMARY KEY, host TEXT NOT NULL, "
                   "port INTEGER NOT NULL, account TEXT NOT NULL, UNIQUE(host, port, account))"_s,
                   u"CREATE TABLE conversations(id INTEGER PRIMARY KEY, "
                   "network INTEGER NOT NULL REFERENCES networks(id), name TEXT NOT NULL, "
                   "whisper INTEGER NOT NULL, UNIQUE(network, name, whisper))"_s,
                   u"CREATE INDEX conversations_by_name ON conversations(name COLLATE NOCASE)"_s,
                   u"CREATE TABLE entries(id INTEGER PRIMARY KEY, at INTEGER NOT NULL, "
                   "conversation INTEGER NOT NULL, kind INTEGER NOT NULL, sender TEXT, "
                   "text TEXT NOT NULL, flags INTEGER NOT NULL)"_s,
                   u"CREATE INDEX entries_by_conversation ON entries(conversation, id)"_s,
                   // The texts stay in entries alone (content=); only positions are kept,
                   // for phrases, and no sizes (columnsize=0): hits come newest first, never
                   // ranked.
                   u"CREATE VIRTUAL TABLE entries_fts USING fts5(text, content=entries, "
                   "content_rowid=id, detail=full, columnsize=0, "
                   "tokenize='unicode61 remove_diacritics 2')"_s,
                   u"CREATE TABLE state(key TEXT PRIMARY KEY, value) WITHOUT ROWID"_s,
                   u"INSERT INTO state VALUES('indexed', 0)"_s,
                   u"CREATE TABLE imported(path TEXT PRIMARY KEY, lines INTEGER NOT NULL) "
                   "WITHOUT ROWID"_s,
                   // An entry whose words are in the index leaves it with them.
                   u"CREATE TRIGGER entries_unindex AFTER DELETE ON entries "
                   "WHEN old.id <= (SELECT value FROM state WHERE key = 'indexed') BEGIN "
                   "INSERT INTO entries_fts(entries_fts, rowid, text) "
                   "VALUES('delete', old.id, old.text); END"_s,
               },
               error);
}

// steps[v] leads from version v to v + 1, so a new step goes at the end, and the assertion below
// holds the count to `version`.
const std::function<bool(QSqlDatabase &, QString *)> steps[] = {toVersion1};
static_assert(std::size(steps) == HistorySchema::version);

} // namespace

bool HistorySchema::migrate(QSqlDatabase &db, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(u"PRAGMA user_version"_s) || !query.next()) {
        *error = query.lastError().text();
        return false;
    }
    const int found = query.value(0).toInt();
    // Ends the read, so that no open statement stands in the way of the transactions below.
    query.finish();
    if (found > version) {
        *error =
            QStringLiteral("the history was written by a later Quorrel (version %1)").arg(found);
        return false;
    }
    // A new file has found = 0, so steps[0] runs and the number becomes 1; a file already at
    // `version` skips the loop.
    for (int v = found; v < version; ++v) {
        if (!db.transaction()) {
            *error = db.lastError().text();
            return false;
        }
        if (!steps[v](db, error) ||
            !query.exec(u"PRAGMA user_version = "_s + QString::number(v + 1)) || !db.commit()) {
            // A failed step has left its reason in `error`, which is kept, being more exact than
            // the connection's.
            if (error->isEmpty())
                *error = db.lastError().text();
            db.rollback();
            return false;
        }
    }
    return true;
}
