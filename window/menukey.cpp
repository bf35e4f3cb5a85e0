/*
 * Turns Shift+F10 in a watched control into a keyboard context-menu event, sent to that control at
 * the point menuPoint works out. The key press itself goes no further.
 */
#include "menukey.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

void MenuKey::watch(QWidget *control)
{
    control->installEventFilter(this);
}

QPoint MenuKey::menuPoint(const QWidget &control)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(&control)) {
        const QRect row = view->visualRect(view->currentIndex());
        // visualRect is in the viewport's coordinates, so the centre is mapped to the view.
        // Without a valid row the caret is tried next.
        if (row.isValid())
            return view->viewport()->mapTo(&control, row.center());
    }
    const QRect caret = control.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    if (caret.isValid() && control.rect().contains(caret.center()))
        return caret.center();
    return control.rect().center();
}

bool MenuKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers must be Shift exactly: Ctrl+Shift+F10 passes through.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            auto *control = static_cast<QWidget *>(watched);
            const QPoint at = menuPoint(*control);
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, control->mapToGlobal(at));
            QCoreApplication::sendEvent(control, &menu);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
