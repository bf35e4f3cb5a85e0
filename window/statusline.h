#pragma once

#include <QLabel>
#include <QString>

// The line under the window's controls. It shows, in words and in this order, the state of
// the connection, how many typed lines wait to go out, and a problem worth knowing about
// (such as a log file that cannot be written), then the history's. Each part is set by whoever
// knows it; a part that is empty or zero is left out. Between the lines waiting and a problem: how
// many lines from ignored users were hidden in the channel since it was joined, then how many joins
// and leaves the log kept out.
//
// A text longer than the line is shortened in the middle, where an ellipsis keeps both its
// start (the connection) and its end (a problem's reason) readable, and the whole of it is
// then the tooltip. text() is always the whole text, and so is the accessible description that
// screen readers say after the line's name, "Status". However long the text, the line asks for
// no more width than an ellipsis: a long text never makes the window's smallest size wider.
class StatusLine : public QLabel
{
    Q_OBJECT

public:
    explicit StatusLine(QWidget *parent = nullptr);

    QString connection() const { return m_connection; }
    void setConnection(const QString &text);

    int waiting() const { return m_waiting; }
    void setWaiting(int lines);

    int hiddenLines() const { return m_hiddenLines; }
    void setHiddenLines(int lines);

    // How many joins and leaves the log kept out since the channel was joined.
    int hiddenPresence() const { return m_hiddenPresence; }
    void setHiddenPresence(int entries);

    // Whether and how the window is attached to a core; empty for a window that runs its own
    // session.
    QString attachment() const { return m_attachment; }
    void setAttachment(const QString &text);

    QString problem() const { return m_problem; }
    void setProblem(const QString &text);

    // How the history stands, when it is worth a word: log files being read in, or what keeps
    // it from being written. Last in the line.
    QString history() const { return m_history; }
    void setHistory(const QString &text);

    // The text as the line shows it at its present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void compose();
    QRect textArea() const;
    void updateToolTip();

    QString m_connection;
    int m_waiting = 0;
    int m_hiddenLines = 0;
    int m_hiddenPresence = 0;
    QString m_problem;
    QString m_attachment;
    QString m_history;
};
