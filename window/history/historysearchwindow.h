#pragma once

#include <QWidget>

class HistoryContext;
class HistoryResults;
class HistorySearcher;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimer;
class QTreeView;
class SearchQuery;

// View > Search History: a field read as SearchQuery reads it (words, prefix*, "phrases",
// -left out, and the filters from:, in:, kind:, since:, until:), and beside it the same
// filters as controls (who, channel or whisper partner, kind, from and to dates), which win
// over the field's own. Results come as one types, newest first, a page more as the list is
// scrolled to its end. A query that cannot be read is told in one line under the field. Enter
// on a result, or a double click, shows it in its context (HistoryContext).
class HistorySearchWindow : public QWidget
{
    Q_OBJECT

public:
    // How long typing may pause before the search runs.
    static constexpr int typingPauseMsec = 150;

    explicit HistorySearchWindow(const QString &path, QWidget *parent = nullptr);
    ~HistorySearchWindow() override;

    // Opens the window with the field ready for typing.
    void open();
    // The query that the field and the filters make now.
    SearchQuery query() const;
    HistoryResults &results() const { return *m_results; }
    // Searches now for what the field and the filters say, without waiting for the typing to
    // pause.
    void search();
    // Shows the result of a row in its context; the viewer, once one was shown.
    void showInContext(int row);
    HistoryContext *context() const { return m_context; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCount(int rows, bool more);

    HistorySearcher *m_searcher;
    HistoryResults *m_results;
    QString m_path;
    QLineEdit *m_field;
    QLabel *m_error;
    QLineEdit *m_who;
    QLineEdit *m_where;
    QComboBox *m_kind;
    QCheckBox *m_fromOn;
    QDateEdit *m_from;
    QCheckBox *m_toOn;
    QDateEdit *m_to;
    QTreeView *m_list;
    QLabel *m_count;
    QTimer *m_typing;
    HistoryContext *m_context = nullptr;
};
