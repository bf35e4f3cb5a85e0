/*
 * Feeds a table with the hits of a history search, one page at a time. setQuery() empties the
 * table and asks for the newest page; the searcher answers later by signal, and a view gets
 * further pages through canFetchMore() and fetchMore(). m_asked is the number of the search
 * awaited, or -1 for none, and m_next is where the next page starts, or 0 when there is none.
 * Answers with another number are dropped, so a slow search cannot add rows to a newer query.
 */
#include "history/historyresults.h"

#include "history/historysearcher.h"
#include "logtext.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

HistoryResults::HistoryResults(HistorySearcher &searcher, QObject *parent)
    : QAbstractTableModel(parent), m_searcher(searcher)
{
    connect(&m_searcher, &HistorySearcher::found, this,
            [this](int search, const HistoryReader::Page &page) {
                if (search != m_asked)
                    return;
                // Both members are set before the rows go in, because a view may ask
                // canFetchMore() as soon as it hears of them.
                m_asked = -1;
                m_next = page.next;
                if (!page.entries.isEmpty()) {
                    const int first = int(m_entries.size());
                    // The last row is inclusive: 100 entries after 200 rows are rows 200 to 299.
                    // An empty page would give a last row before the first, hence the check above.
                    beginInsertRows({}, first, first + int(page.entries.size()) - 1);
                    for (const HistoryEntry &entry : page.entries) {
                        // Hits are sought in the one-line text, the same that data() returns, so
                        // their positions fit the cell. Each is a QPoint with the start as x and
                        // the length as y.
                        Row row{messageOnOneLine(entry.text), {}};
                        for (const auto &[from, length] : m_query.hits(row.text))
                            row.hits.append(QPoint(int(from), int(length)));
                        // m_rows and m_entries grow together: a row number is an index into both.
                        m_rows.append(std::move(row));
                        m_entries.append(entry);
                    }
                    endInsertRows();
                }
                // Sent for an empty page too, so a listener learns that the search is over.
                emit pageCame(rowCount(), m_next != 0);
            });
    connect(&m_searcher, &HistorySearcher::unreadable, this,
            [this](int search, const QString &problem) {
                if (search != m_asked)
                    return;
                m_asked = -1;
                // With no next page set, canFetchMore() stays false and a failed search is not
                // repeated by scrolling.
                m_next = 0;
                emit unreadable(problem);
            });
}

// Setting m_asked to -1 disowns a search still under way. An invalid or empty query leaves the
// table empty and starts no search, so no pageCame() follows.
void HistoryResults::setQuery(const SearchQuery &query)
{
    beginResetModel();
    m_query = query;
    m_entries.clear();
    m_rows.clear();
    m_next = 0;
    m_asked = -1;
    endResetModel();
    if (query.isValid() && !query.isEmpty())
        ask(HistoryReader::newest);
}

void HistoryResults::ask(qint64 before)
{
    // The number is known only once search() returns, so an answer given within that call would
    // not be recognised.
    m_asked = m_searcher.search(m_query, before, pageSize);
}

int HistoryResults::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int HistoryResults::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QString HistoryResults::whenText(qint64 at)
{
    // The time is in milliseconds and is shown in the local time zone.
    return QDateTime::fromMSecsSinceEpoch(at).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QString HistoryResults::conversationText(const HistoryEntry &entry)
{
    if (entry.conversation.isEmpty())
        return tr("(no channel)");
    return shownOnOneLine(entry.conversation);
}

QVariant HistoryResults::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const HistoryEntry &entry = m_entries.at(index.row());
    if (role == IdRole)
        return entry.id;
    // Hits belong to the Text column alone; the others return an empty value, so nothing is marked
    // there.
    if (role == HitsRole)
        return index.column() == Text ? QVariant::fromValue(m_rows.at(index.row()).hits)
                                      : QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case When:
        return whenText(entry.at);
    case Conversation:
        return entry.whisper ? tr("%1 (whisper)").arg(conversationText(entry))
                             : conversationText(entry);
    case Sender:
        return shownOnOneLine(entry.sender);
    case Text:
        return m_rows.at(index.row()).text;
    default:
        return {};
    }
}

QVariant HistoryResults::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case When:
        return tr("When");
    case Conversation:
        return tr("Channel");
    case Sender:
        return tr("Who");
    case Text:
        return tr("Text");
    default:
        return {};
    }
}

bool HistoryResults::canFetchMore(const QModelIndex &parent) const
{
    // While a page is awaited this is false, so a view that keeps scrolling does not ask for the
    // same page twice.
    return !parent.isValid() && m_next != 0 && m_asked < 0;
}

void HistoryResults::fetchMore(const QModelIndex &parent)
{
    // Checked again here, since a caller may not have asked canFetchMore() first.
    if (canFetchMore(parent))
        ask(m_next);
}
