#pragma once

#include "log/linkfinder.h"

#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>
#include <QTextCursor>

#include <functional>
#include <optional>

class LogLayout;
class NewEntriesBar;

// The chat log's text box: a QPlainTextEdit whose document is laid out by a LogLayout, always
// left to right whatever an entry holds. Beyond the text box it tells what the user does that
// the log follows or stops following by (LogFollower listens), opens links, and draws the
// line under the last entry read.
//
// What was received cannot be changed from the keyboard: the box is read-only, and stays
// selectable by mouse and keyboard (the caret, Shift with the arrows, Ctrl+A, Ctrl+C, Page Up
// and Down). A printable key typed into it, and a paste, go to the typing target (the entry
// line), which takes the focus with them, so that nothing typed is lost either.
//
// A link opens on a click of the left button that moved less than the drag distance, on the
// link's own characters, while nothing is or was selected: a drag selects as before, and the
// click that ends a selection opens nothing. Hovering a link shows its target
// (linkHoverText); the context menu on one, from the mouse or from the keyboard at the caret,
// offers "Open Link" first, then "Copy Link Address".
class LogBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LogBox(QWidget *parent = nullptr);

    LogLayout *logLayout() const { return m_layout; }
    NewEntriesBar *newEntriesBar() const { return m_bar; }

    // The position of the character under a point of the viewport, or -1 where the point is
    // on no character (beside a line, past its end, below the last).
    int characterAt(QPoint point) const;
    std::optional<Link> linkAt(QPoint point) const;
    // The link the caret stands in, or just after.
    std::optional<Link> linkAtCaret() const;

    // Where what is typed into the log goes; none: nowhere.
    void setTypingTarget(QWidget *target) { m_typingTarget = target; }

    // What opens a link: by default the desktop's browser (QDesktopServices::openUrl).
    void setLinkOpener(std::function<void(const QUrl &)> open) { m_open = std::move(open); }

    // The number of the last block wholly in the view; -1 when there is none.
    int lastBlockInView() const;

    // Puts the view's first line at line (the scroll bar's value). A jump of more than a page
    // is made without scrolling the view's picture: to scroll it the text box would lay out
    // every block between where the view is and where it goes, a whole arrival's of them.
    void jumpTo(int line);

    // The line under the last entry read is drawn under the block the cursor is in; a null
    // cursor draws none.
    void setReadMarker(const QTextCursor &at);
    QTextCursor readMarker() const { return m_marker; }

    // The bar at the left edge of the mark of a line that names the user, in pixels.
    static constexpr int mentionBarWidth = 3;

signals:
    // A move of the user's: a key in the log, or the wheel or the scroll bar (then the scroll
    // bar's slider position is where the view goes).
    void userMoved();
    // Ctrl+End in the log.
    void endRequested();
    // A mouse button went down in the log, and up again (or its context menu closed).
    void mouseHeld();
    void mouseReleased();
    void resized();
    void paletteChanged();
    // The window the log is in is no longer the active one.
    void windowDeactivated();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void paintMentions();

    LogLayout *m_layout;
    NewEntriesBar *m_bar;
    std::function<void(const QUrl &)> m_open;
    QTextCursor m_marker;
    QPointer<QWidget> m_typingTarget;
    QPoint m_pressedAt;
    bool m_clickMayOpen = false;
    // The width the text was last laid out at.
    int m_laidOutWidth = -1;
};
