/*
 * Turns a right-click on a user's name in the log into a request for that name's menu. The filter
 * on the box's viewport passes the click's point to nameAt, which asks the log for the name there
 * and then checks the point against the name as drawn.
 */
#include "lognames.h"

#include "chatlog.h"

#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

LogNames::LogNames(QPlainTextEdit &box, const ChatLog &log) : QObject(&box), m_box(box), m_log(log)
{
    box.viewport()->installEventFilter(this);
}

bool LogNames::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        const auto *click = static_cast<QContextMenuEvent *>(event);
        const QString name = nameAt(click->pos());
        if (!name.isEmpty()) {
            emit nameMenuRequested(name, click->globalPos());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString LogNames::nameAt(QPoint viewportPos) const
{
    const std::optional<EntryName> entry = m_log.nameAt(viewportPos);
    if (!entry || entry->length <= 0)
        return {};
    // Between the name's first and last characters as drawn, on its line.
    QTextCursor start(m_box.document());
    start.setPosition(entry->position);
    QTextCursor end(m_box.document());
    end.setPosition(entry->position + entry->length);
    const QRect first = m_box.cursorRect(start);
    const QRect last = m_box.cursorRect(end);
    const int at = m_box.cursorForPosition(viewportPos).position();
    // A name on one line is tested by its pixels, as cursorForPosition gives a nearby position
    // even for a point beyond the text. A wrapped name has no single rectangle, so positions
    // decide: from 10 with length 4, 10 to 13 are inside.
    const bool inside = first.top() == last.top()
                            ? viewportPos.x() >= first.left() && viewportPos.x() < last.left() &&
                                  viewportPos.y() >= first.top() &&
                                  viewportPos.y() <= first.bottom()
                            : at >= start.position() && at < end.position();
    return inside ? entry->name : QString();
}
