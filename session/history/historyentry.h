#pragma once

#include "entrykind.h"

#include <QString>

// One entry as the history keeps it: when it was shown (UTC, in milliseconds), on which
// gateway (host and port) and account, in which channel or with which whisper partner, its
// kind, its sender where it has one, and its text as the receive path built it, without the
// CR LF that ends it (the log's mapping of control and invisible characters is applied when
// it is shown or printed, never stored). An entry handed to the store may keep its CR LF: the
// writer leaves it out, so that the text need not be copied on the way.
struct HistoryEntry
{
    enum Flag : unsigned {
        NamesUser = 1, // its message names the user
        Imported = 2,  // read from a log file
    };

    qint64 id = 0; // given by the store; 0 before it is stored
    qint64 at = 0;
    QString host;
    int port = 0;
    QString account;
    // The channel, or the whisper partner of a whisper; empty before any channel.
    QString conversation;
    bool whisper = false;
    EntryKind kind = EntryKind::Notice;
    QString sender; // empty where the entry names no one
    QString text;
    unsigned flags = 0;

    bool namesUser() const { return flags & NamesUser; }
    friend bool operator==(const HistoryEntry &, const HistoryEntry &) = default;
};

// Where the sender and the message stand in an entry's text, worked out again from its kind
// and sender as the receive path lays each kind out, so that the history keeps neither.
EntryInfo entryLayout(EntryKind kind, const QString &sender, const QString &text);

// An entry's kind, sender and layout read back from its text alone, as a log file keeps it:
// `<From: x> ...`, `<To: x> ...`, `<x> ...`, `<x ...>`, `x is here using ...` and the other
// texts of the receive path; anything else is Raw. ownName, when known, makes `<ownName> ...`
// the user's own line.
struct InferredEntry
{
    EntryKind kind = EntryKind::Raw;
    QString sender;
};
InferredEntry inferEntry(const QString &text, const QString &ownName = {});
