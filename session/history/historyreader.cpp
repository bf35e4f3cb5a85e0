/*
 * Answers each read of the history with SQL that pages by entry id, bound as a value, instead of
 * skipping rows. The plain reads go through read(), which adds the shared joins and turns rows
 * into entries; those that want the entries nearest below an id fetch them in falling order and
 * reverse the list. search() builds its own statements, because it goes on in steps, may have to
 * look at the texts itself, and puts entries not yet indexed in front of hits from the full-text
 * index. A statement that fails is not reported: it looks like one that found nothing.
 */
#include "history/historyreader.h"

#include "history/historydatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Each reader has a connection name of its own.
QString connectionName()
{
    // Atomic, because readers may be made on several threads at once and Qt keeps connection names
    // for the whole process: a second connection under a name in use would replace the first.
    static std::atomic<int> count = 0;
    return u"history-reader-%1"_s.arg(++count);
}

// The aliases e, c and n are what the callers' conditions and the filters refer to. The text
// begins with a blank because it is put straight after the column list.
const QString joined = u" FROM entries e JOIN conversations c ON c.id = e.conversation "
                       "JOIN networks n ON n.id = c.network"_s;

// The filters as SQL with a placeholder for each value the user gave, and the values.
struct Filters
{
    QString sql;
    QVariantList values;
};

// Each part begins with AND, so the result can only follow a condition that is already there. The
// values are added in the order of their placeholders, since they are bound by position alone.
Filters filtersOf(const SearchQuery &query)
{
    Filters f;
    if (!query.from.isEmpty()) {
        // NOCASE folds ASCII letters only: "Bob" finds "bob", but "É" does not find "é".
        f.sql += u" AND e.sender = ? COLLATE NOCASE"_s;
        f.values << query.from;
    }
    if (!query.channel.isEmpty()) {
        f.sql += u" AND e.conversation IN "
                 "(SELECT id FROM conversations WHERE name = ? COLLATE NOCASE)"_s;
        f.values << query.channel;
    }
    if (query.since) {
        f.sql += u" AND e.at >= ?"_s;
        f.values << *query.since;
    }
    if (query.until) {
        f.sql += u" AND e.at <= ?"_s;
        f.values << *query.until;
    }
    // No kinds set means no filter on them. The kinds and Mention widen each other: Talk with
    // Mention gives AND (e.kind IN (?, ?) OR (e.flags & ?) != 0), which also finds a whisper that
    // names the user.
    if (query.kinds) {
        QList<int> kinds;
        auto add = [&kinds](std::initializer_list<EntryKind> list) {
            for (EntryKind kind : list)
                kinds << int(kind);
        };
        if (query.kinds & SearchQuery::Talk)
            add({EntryKind::Talk, EntryKind::OwnLine});
        if (query.kinds & SearchQuery::Whisper)
            add({EntryKind::WhisperFrom, EntryKind::WhisperTo});
        if (query.kinds & SearchQuery::Emote)
            add({EntryKind::Emote});
        if (query.kinds & SearchQuery::Gateway)
            add({EntryKind::Raw, EntryKind::Presence, EntryKind::Broadcast,
                 EntryKind::ChannelJoined, EntryKind::ChannelRefused, EntryKind::Info,
                 EntryKind::Error, EntryKind::Notice});
        QStringList any;
        if (!kinds.isEmpty()) {
            QStringList marks;
            for (int kind : std::as_const(kinds)) {
                marks << u"?"_s;
                f.values << kind;
            }
            any << u"e.kind IN ("_s + marks.join(u", "_s) + u')';
        }
        if (query.kinds & SearchQuery::Mention) {
            any << u"(e.flags & ?) != 0"_s;
            f.values << int(HistoryEntry::NamesUser);
        }
        f.sql += u" AND ("_s + any.join(u" OR "_s) + u')';
    }
    return f;
}

// Adds to what is already bound, so calls must come in the order in which the placeholders stand
// in the statement.
void bindAll(QSqlQuery &query, const QVariantList &values)
{
    for (const QVariant &value : values)
        query.addBindValue(value);
}

} // namespace

HistoryReader::HistoryReader(const QString &path)
    : m_db(std::make_unique<HistoryDatabase>(path, connectionName()))
{
}

HistoryReader::~HistoryReader() = default;

bool HistoryReader::open()
{
    return m_db->open(HistoryDatabase::Mode::Existing);
}

bool HistoryReader::isOpen() const
{
    return m_db->isOpen();
}

QString HistoryReader::problem() const
{
    return m_db->problem();
}

QString HistoryReader::shownProblem() const
{
    return m_db->shownProblem();
}

// `where` and `order` become part of the statement as they are, so they must be the code's own
// text; anything from outside goes in `values`, those of `where` before those of `order`.
QList<HistoryEntry> HistoryReader::read(const QString &where, const QString &order,
                                        const QVariantList &values)
{
    QList<HistoryEntry> entries;
    if (!m_db->isOpen())
        return entries;
    QSqlQuery query(m_db->db());
    // The rows are taken once, in order, so Qt need not keep the earlier ones in memory.
    query.setForwardOnly(true);
    query.prepare(u"SELECT "_s + HistoryDatabase::entryColumns(u"e"_s) + joined + u" WHERE "_s +
                  where + u' ' + order);
    bindAll(query, values);
    if (!query.exec())
        return entries;
    while (query.next())
        entries.append(HistoryDatabase::readEntry(query));
    return entries;
}

QList<HistoryEntry> HistoryReader::last(int count)
{
    return before(newest, count);
}

QList<HistoryEntry> HistoryReader::before(qint64 id, int count)
{
    // The falling order makes LIMIT keep the entries nearest the id. With ids 1 to 10, before(8,
    // 3) reads 7, 6, 5 and returns 5, 6, 7.
    QList<HistoryEntry> entries = read(u"e.id < ?"_s, u"ORDER BY e.id DESC LIMIT ?"_s, {id, count});
    std::reverse(entries.begin(), entries.end());
    return entries;
}

QList<HistoryEntry> HistoryReader::after(qint64 id, int count)
{
    return read(u"e.id > ?"_s, u"ORDER BY e.id LIMIT ?"_s, {id, count});
}

QList<HistoryEntry> HistoryReader::inConversation(qint64 anchor, qint64 from, int count, bool older)
{
    // If the anchor is no longer stored, the inner SELECT gives NULL, which equals nothing, and
    // the list is empty.
    const QString same = u"e.conversation = (SELECT conversation FROM entries WHERE id = ?)"_s;
    if (!older)
        return read(same + u" AND e.id > ?"_s, u"ORDER BY e.id LIMIT ?"_s, {anchor, from, count});
    QList<HistoryEntry> entries =
        read(same + u" AND e.id < ?"_s, u"ORDER BY e.id DESC LIMIT ?"_s, {anchor, from, count});
    std::reverse(entries.begin(), entries.end());
    return entries;
}

QList<HistoryEntry> HistoryReader::withPartner(const QString &partner, qint64 before, int count)
{
    QList<HistoryEntry> entries;
    if (!m_db->isOpen() || count <= 0)
        return entries;
    QList<qint64> conversations;
    {
        QSqlQuery q(m_db->db());
        q.setForwardOnly(true);
        // The collation is that of the index conversations_by_name, so the lookup can use it.
        q.prepare(u"SELECT id FROM conversations WHERE whisper = 1 AND name = ? COLLATE NOCASE"_s);
        q.addBindValue(partner);
        if (!q.exec())
            return entries;
        while (q.next())
            conversations << q.value(0).toLongLong();
    }
    // Each conversation's page through its own index, newest first, then the newest of them
    // all: one partner is one conversation on each gateway, and a few at most in all.
    for (qint64 conversation : std::as_const(conversations))
        entries += read(u"e.conversation = ? AND e.id < ?"_s, u"ORDER BY e.id DESC LIMIT ?"_s,
                        {conversation, before, count});
    // Every conversation gave up to `count` entries, so the newest of all are surely among them.
    // With a count of 3, pages 9, 7, 2 and 8, 5, 4 leave 9, 8, 7, returned as 7, 8, 9.
    std::sort(entries.begin(), entries.end(),
              [](const HistoryEntry &a, const HistoryEntry &b) { return a.id > b.id; });
    if (entries.size() > count)
        entries.resize(count);
    std::reverse(entries.begin(), entries.end());
    return entries;
}

std::optional<HistoryEntry> HistoryReader::entry(qint64 id)
{
    const QList<HistoryEntry> found = read(u"e.id = ?"_s, {}, {id});
    return found.isEmpty() ? std::nullopt : std::optional<HistoryEntry>(found.first());
}

// Takes one of two ways. Without words to look up, it reads the entries themselves; with words, it
// first reads those above `indexed` and then asks the index for the rest. Both go down through the
// ids, so the page stays newest first across the change. A page that is not filled leaves next at
// 0.
HistoryReader::Page HistoryReader::search(const SearchQuery &query, qint64 before, int count)
{
    Page page;
    if (!m_db->isOpen() || !query.isValid() || count <= 0)
        return page;
    QSqlDatabase &db = m_db->db();
    const Filters filters = filtersOf(query);
    const bool everyEntry = query.terms().isEmpty();

    // Read once, so that both parts of the search divide the entries at the same id even if the
    // writer moves the mark meanwhile.
    qint64 indexed = 0;
    {
        QSqlQuery q(db);
        if (q.exec(u"SELECT value FROM state WHERE key = 'indexed'"_s) && q.next())
            indexed = q.value(0).toLongLong();
    }
    // Read in steps, newest first, each step's entries looked at by the query itself where
    // the index cannot tell alone. `upper` is where the next step begins (exclusive).
    qint64 upper = before;
    // Binds the leading values, the filters' values and the size, in that order, which each
    // statement below must follow. Returns the number of rows read, 0 if the statement fails, or
    // -1 once the page is full.
    auto step = [&](const QString &sql, const QVariantList &values, bool check, int size) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        bindAll(q, values);
        bindAll(q, filters.values);
        q.addBindValue(size);
        if (!q.exec())
            return 0;
        int rows = 0;
        while (q.next()) {
            ++rows;
            HistoryEntry entry = HistoryDatabase::readEntry(q);
            // Set before the check, so that rejected rows count as passed too; otherwise a step in
            // which nothing matches would be read again without end.
            upper = entry.id;
            if (check && !query.matches(entry.text))
                continue;
            page.entries.append(std::move(entry));
            if (page.entries.size() == count) {
                page.next = upper;
                return -1;
            }
        }
        return rows;
    };

    const QString select = u"SELECT "_s + HistoryDatabase::entryColumns(u"e"_s);
    if (everyEntry || !query.hasWords()) {
        // Filters alone: the entries themselves, newest first.
        const QString sql =
            select + joined + u" WHERE e.id < ?"_s + filters.sql + u" ORDER BY e.id DESC LIMIT ?"_s;
        for (;;) {
            // Fewer rows than asked for means that nothing older is left; -1 and a failure end the
            // loop in the same way.
            const int rows = step(sql, {upper}, !everyEntry, 1000);
            if (rows < 1000)
                return page;
        }
    }

    // The entries the words have not reached yet, read here, newest first.
    if (upper > indexed + 1) {
        const QString sql = select + joined + u" WHERE e.id > ? AND e.id < ?"_s + filters.sql +
                            u" ORDER BY e.id DESC LIMIT ?"_s;
        for (;;) {
            const int rows = step(sql, {indexed, upper}, true, 1000);
            if (rows < 0)
                return page;
            if (rows < 1000)
                break;
        }
        // The index takes over exactly below the entries just read. With indexed at 100, the loop
        // covers ids from 101 up and the index those below 101, so no entry comes twice or is left
        // out.
        upper = indexed + 1;
    }

    // Then the index, newest first; CROSS JOIN keeps it first, so that the newest hits are
    // found without reading the rest.
    const bool check = !query.indexAlone();
    const QString sql = select +
                        u" FROM entries_fts f CROSS JOIN entries e ON e.id = f.rowid "
                        "JOIN conversations c ON c.id = e.conversation "
                        "JOIN networks n ON n.id = c.network "
                        "WHERE entries_fts MATCH ? AND f.rowid < ?"_s +
                        filters.sql + u" ORDER BY f.rowid DESC LIMIT ?"_s;
    const QString expression = query.matchExpression();
    for (;;) {
        // When the texts are checked, nobody can tell how many hits will pass, so a fixed step is
        // read. Otherwise each hit counts and only the missing ones are asked for: 70 if a page of
        // 100 already has 30.
        const int size = check ? 500 : count - int(page.entries.size());
        const int rows = step(sql, {expression, upper}, check, size);
        if (rows < size)
            return page;
    }
}
