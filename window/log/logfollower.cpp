#include "log/logfollower.h"

#include "log/logbox.h"
#include "log/newentriesbar.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextCursor>

LogFollower::LogFollower(LogBox *box) : QObject(box), m_box(box)
{
    QScrollBar *bar = box->verticalScrollBar();
    connect(box, &LogBox::userMoved, this, &LogFollower::userMoved);
    connect(box, &LogBox::endRequested, this, &LogFollower::follow);
    connect(box->newEntriesBar(), &NewEntriesBar::clicked, this, &LogFollower::follow);
    connect(box, &LogBox::mouseHeld, this, [this] {
        m_held = true;
        stopFollowing();
    });
    connect(box, &LogBox::mouseReleased, this, [this] {
        m_held = false;
        userMoved();
    });
    connect(box, &LogBox::resized, this, &LogFollower::keepAtEndLater);
    connect(bar, &QScrollBar::rangeChanged, this, &LogFollower::keepAtEndLater);
    // Entries come into view as the user scrolls down to them, or the log grows taller.
    connect(bar, &QScrollBar::valueChanged, this, &LogFollower::countUnread);
    connect(box, &LogBox::resized, this, &LogFollower::countUnread);
}

void LogFollower::follow()
{
    setFollowing(true);
    // The end in view first, in one jump: the caret set there then needs no scrolling. A
    // selection stays where it is.
    keepAtEnd();
    QTextCursor end = m_box->textCursor();
    if (end.hasSelection())
        return;
    end.movePosition(QTextCursor::End);
    m_box->setTextCursor(end);
}

void LogFollower::stopFollowing()
{
    setFollowing(false);
}

void LogFollower::arrived(int entries)
{
    if (m_following || entries <= 0)
        return;
    // The entries are the last blocks but the empty one after the last line break.
    const int first = m_box->document()->blockCount() - 1 - entries;
    if (m_unreadFrom < 0)
        m_unreadFrom = first;
    countUnread();
}

void LogFollower::countUnread()
{
    if (m_following || m_unreadFrom < 0)
        return;
    // An entry seen once is read, wherever the view goes after.
    if (m_box->isVisible())
        m_unreadFrom = std::max(m_unreadFrom, m_box->lastBlockInView() + 1);
    m_unread = std::max(0, m_box->document()->blockCount() - 1 - m_unreadFrom);
    m_box->newEntriesBar()->setCount(m_unread);
}

void LogFollower::keepAtEnd()
{
    if (!m_following)
        return;
    QScrollBar *bar = m_box->verticalScrollBar();
    m_box->jumpTo(bar->maximum());
    // The text box works out the range from what it has laid out so far, and may have laid
    // out more since: asked again, it counts the lines the end needs as they are now.
    QTextCursor end(m_box->document());
    end.movePosition(QTextCursor::End);
    if (m_box->isVisible() && m_box->cursorRect(end).bottom() >= m_box->viewport()->height()) {
        QAbstractTextDocumentLayout *layout = m_box->document()->documentLayout();
        emit layout->documentSizeChanged(layout->documentSize());
        m_box->jumpTo(bar->maximum());
    }
}

// The range changes while the text box works out its layout, over several steps as it lays
// out the blocks it shows; a value set in between would be taken back or go stale.
void LogFollower::keepAtEndLater()
{
    if (!m_following || std::exchange(m_keepQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_keepQueued = false;
            keepAtEnd();
        },
        Qt::QueuedConnection);
}

void LogFollower::userMoved()
{
    // A log that is not shown has no view to be away from the end.
    const QScrollBar *bar = m_box->verticalScrollBar();
    const bool atEnd = !m_box->isVisible() || bar->sliderPosition() >= bar->maximum();
    // At the end it follows, whatever is selected.
    setFollowing(!m_held && atEnd);
}

void LogFollower::setFollowing(bool following)
{
    if (following == m_following)
        return;
    m_following = following;
    m_unread = 0;
    m_unreadFrom = -1;
    m_box->newEntriesBar()->setCount(0);
    emit followingChanged(following);
}
