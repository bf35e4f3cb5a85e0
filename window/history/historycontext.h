#pragma once

#include "history/historyentry.h"

#include <QWidget>

#include <memory>

class HistoryReader;
class QLabel;
class QPlainTextEdit;

// An entry of the history in its context: the entries of its channel or whisper partner
// around it, oldest at the top, the entry marked and in the middle of the view. Scrolling to
// either end brings the page of entries beyond it, the view held where it was.
class HistoryContext : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pageSize = 100;

    explicit HistoryContext(const QString &path, QWidget *parent = nullptr);
    ~HistoryContext() override;

    // Shows the entry with its neighbours; false if it cannot be read.
    bool showEntry(qint64 id);
    qint64 shownId() const { return m_anchor; }
    // The first and the last entry shown.
    qint64 oldestShown() const { return m_oldest; }
    qint64 newestShown() const { return m_newest; }

    // Brings the page before the oldest, or after the newest, entry shown; false when none is
    // left.
    bool showOlder();
    bool showNewer();

    static QString lineOf(const HistoryEntry &entry);

private:
    void atEdge(int value);
    void markAnchor();

    std::unique_ptr<HistoryReader> m_reader;
    QLabel *m_title;
    QPlainTextEdit *m_text;
    qint64 m_anchor = 0;
    qint64 m_oldest = 0;
    qint64 m_newest = 0;
    bool m_moreOlder = false;
    bool m_moreNewer = false;
    bool m_loadQueued = false;
};
