#pragma once

#include "history/historyentry.h"
#include "history/searchquery.h"

#include <QList>
#include <QString>

#include <limits>
#include <memory>

class HistoryDatabase;

// Reads the history on the thread that makes it, with a connection of its own; the writer
// may write meanwhile (readers never wait for it). Every page is read by ids, never skipped
// to: ids grow with time, so "before" and "after" an id are the older and newer entries, and
// each list comes oldest first unless it says otherwise.
class HistoryReader
{
public:
    static constexpr qint64 newest = std::numeric_limits<qint64>::max();

    explicit HistoryReader(const QString &path);
    ~HistoryReader();

    // False, with the reason, when there is no history to read or it cannot be read: in
    // English (problem) and in the user's language (shownProblem).
    bool open();
    bool isOpen() const;
    QString problem() const;
    QString shownProblem() const;

    // The last `count` entries.
    QList<HistoryEntry> last(int count);
    // Up to `count` entries after the id, oldest first: what a view that has seen up to the
    // id has not seen.
    QList<HistoryEntry> after(qint64 id, int count);
    // Up to `count` entries just before the id.
    QList<HistoryEntry> before(qint64 id, int count);
    // The entries of the same channel or whisper partner as the entry `anchor`, up to `count`
    // of them just before (older) or just after (newer) the id `from`.
    QList<HistoryEntry> inConversation(qint64 anchor, qint64 from, int count, bool older);
    // Up to `count` whispers with a partner (from them or to them, on any gateway, whatever
    // the case of the name) just before the id, oldest first.
    QList<HistoryEntry> withPartner(const QString &partner, qint64 before, int count);
    std::optional<HistoryEntry> entry(qint64 id);

    struct Page
    {
        QList<HistoryEntry> entries; // newest first
        // Where the next page goes on from (its `before`); 0 when there are no more.
        qint64 next = 0;
    };
    // Up to `count` entries that the query finds, newest first, older than `before`. The
    // query must be valid.
    Page search(const SearchQuery &query, qint64 before = newest, int count = 100);

private:
    QList<HistoryEntry> read(const QString &where, const QString &order,
                             const QVariantList &values);

    std::unique_ptr<HistoryDatabase> m_db;
};
