#pragma once

#include "history/historyreader.h"
#include "history/searchquery.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPoint>

class HistorySearcher;

// The entries a search of the history finds, newest first, a page at a time: the first as
// soon as the query is set, each further one when a view scrolls to the end (fetchMore). Each
// row is an entry's date and time, its channel or whisper partner, its sender and its text as
// one line of the log shows it; the text's hits (HitsRole) are where the query's terms stand.
class HistoryResults : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { When, Conversation, Sender, Text, Columns };
    enum Role {
        // QList<QPoint>: each hit in the text column's text as (from, length).
        HitsRole = Qt::UserRole + 1,
        IdRole,
    };
    static constexpr int pageSize = 100;

    explicit HistoryResults(HistorySearcher &searcher, QObject *parent = nullptr);

    // Searches anew; an invalid or empty query empties the results and searches nothing.
    void setQuery(const SearchQuery &query);
    const SearchQuery &query() const { return m_query; }
    const HistoryEntry &entryAt(int row) const { return m_entries.at(row); }
    // A page asked for and not yet come.
    bool isSearching() const { return m_asked >= 0; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    // The texts of an entry's columns, as the rows show them.
    static QString whenText(qint64 at);
    static QString conversationText(const HistoryEntry &entry);

signals:
    // A page came (or none could be read): the rows so far, and whether more may follow.
    void pageCame(int rows, bool more);
    void unreadable(const QString &problem);

private:
    struct Row
    {
        QString text;
        QList<QPoint> hits;
    };
    void ask(qint64 before);

    HistorySearcher &m_searcher;
    SearchQuery m_query;
    QList<HistoryEntry> m_entries;
    QList<Row> m_rows;
    qint64 m_next = 0;
    int m_asked = -1;
};
