/*
 * Listens for context-menu events on the log box and its viewport, and turns one that falls on a
 * user's name into nameMenuRequested, consuming the event so that the box's own menu stays closed.
 * A mouse menu is looked up by its point, a keyboard menu by the caret. Either way ChatLog
 * supplies the entry's name, and the place is then checked against the name's extent.
 */
#include "log/lognames.h"

#include "log/chatlog.h"

#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

LogNames::LogNames(QPlainTextEdit &box, const ChatLog &log) : QObject(&box), m_box(box), m_log(log)
{
    // A click's menu comes to the viewport, the keyboard's to the box.
    box.viewport()->installEventFilter(this);
    box.installEventFilter(this);
}

bool LogNames::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        const auto *menu = static_cast<QContextMenuEvent *>(event);
        const bool byKeyboard = menu->reason() == QContextMenuEvent::Keyboard;
        // An event whose reason does not belong to the widget watched is passed on, so menu->pos()
        // is read only in viewport coordinates.
        if (byKeyboard != (watched == &m_box))
            return QObject::eventFilter(watched, event);
        const QString name = byKeyboard ? nameAtCaret() : nameAt(menu->pos());
        if (!name.isEmpty()) {
            emit nameMenuRequested(name, menu->globalPos());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString LogNames::nameAtCaret() const
{
    const int caret = m_box.textCursor().position();
    const std::optional<EntryName> entry = m_log.nameAt(caret);
    // Both ends count: a name at 10 of length 4 takes carets 10 to 14.
    if (!entry || caret < entry->position || caret > entry->position + entry->length)
        return {};
    return entry->name;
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
    // A name wrapped over two lines has no single rectangle, so character positions decide there.
    const bool inside = first.top() == last.top()
                            ? viewportPos.x() >= first.left() && viewportPos.x() < last.left() &&
                                  viewportPos.y() >= first.top() &&
                                  viewportPos.y() <= first.bottom()
                            : at >= start.position() && at < end.position();
    return inside ? entry->name : QString();
}
