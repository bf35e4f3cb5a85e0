#pragma once

#include <QString>

class QSqlDatabase;

// The history's tables, and how a database of an earlier version is brought up to this one.
// The version stands in the database itself (PRAGMA user_version): 0 is a new, empty file.
// Each version after the first has one step, run in order, each in the transaction that also
// sets the version it reaches, so that a step stopped half way is not counted as done.
//
//   networks       a gateway (host, port) with the account logged in on it
//   conversations  a channel, or a whisper partner, on a network ('' before any channel)
//   entries        one entry: id, at (UTC ms), conversation, kind, sender (or NULL), text,
//                  flags (1 names the user, 2 read from a log file)
//   entries_fts    the words of the entries' texts (FTS5 over entries, content kept there)
//   state          what the store keeps of itself: "indexed", the last id the words are in
//   imported       each log file read in: its path and how many of its lines were read
//
// Entries are stored with ids that grow; a log file read in goes below all of them, its
// entries in the order of their times, so that id order is the order of time throughout. The
// words follow the entries behind them ("indexed"): entries written faster than the words
// could be found wait for the index, and a search reads them itself meanwhile.
namespace HistorySchema {

inline constexpr int version = 1;

// Brings the database up to `version`. False, with the reason, if it cannot, or if the file
// is of a later version than this program knows.
bool migrate(QSqlDatabase &db, QString *error);

} // namespace HistorySchema
