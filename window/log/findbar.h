#pragma once

#include "log/logsearch.h"

#include <QPointer>
#include <QTextCursor>
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The bar under the chat log that finds text in it: the log is searched as the user types,
// Enter or F3 goes on to the next hit and Shift+Enter or Shift+F3 back to the one before,
// around the ends of the log. The hit is selected and marked in the log, and while the search
// stands every other hit in view is marked more lightly, again as the log scrolls or grows;
// when there is none the bar says so and nothing is marked. Escape closes the bar and gives
// the focus back to the control that had it when the bar was last opened, with the caret at
// the hit and nothing selected, so that typing there never replaces a line.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(QPlainTextEdit *log, QWidget *parent = nullptr);

    // Finds in another log from now on (the tab shown): the hit in the one before is let go,
    // and an open bar searches the new one for its text.
    void setLog(QPlainTextEdit *log);
    QPlainTextEdit *log() const { return m_log; }

    // Shows the bar with its text selected and the focus in it.
    void open();
    void dismiss();
    // Search again from the hit, on or back; these open the bar if it is closed.
    void findNext();
    void findPrevious();

    // The hit shown, or a null cursor.
    QTextCursor hit() const { return m_hit; }
    bool isSearching() const { return m_search.isRunning(); }

    QLineEdit *txtFind;
    QToolButton *cmdPrevious;
    QToolButton *cmdNext;
    QLabel *lblResult;
    QToolButton *cmdClose;

signals:
    // A search has ended, with a hit or without.
    void searched();
    // A hit is about to be selected and brought into view.
    void aboutToShowHit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void search(int from, LogSearch::Direction direction);
    void showHit(const QTextCursor &hit, bool wrapped);
    void showNoHit();
    void say(const QString &text);
    void fitResult();
    void mark(const QTextCursor &hit);
    // Marks the hits in view, the current one more strongly, or none.
    void markInView();
    void watchLog();

    QPlainTextEdit *m_log;
    QList<QMetaObject::Connection> m_watching;
    LogSearch m_search;
    QTextCursor m_hit;
    QPointer<QWidget> m_focusBefore;
    QTimer *m_remark;
};
