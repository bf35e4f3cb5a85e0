/*
 * Keeps the areas in the order they were added and moves the focus round them: move() asks
 * current() where the focus is, then steps on to a target that can take it.
 */
#include "focuscycle.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

FocusCycle::FocusCycle(QWidget &window) : QObject(&window)
{
    auto *forward = new QShortcut(QKeySequence(Qt::Key_F6), &window);
    auto *back = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), &window);
    connect(forward, &QShortcut::activated, this, &FocusCycle::next);
    connect(back, &QShortcut::activated, this, &FocusCycle::previous);
}

void FocusCycle::addArea(QWidget *target, const QList<QWidget *> &members)
{
    m_areas.append({target, members});
}

void FocusCycle::setTarget(QWidget *from, QWidget *to)
{
    for (Area &area : m_areas) {
        if (area.target == from)
            area.target = to;
    }
}

// The first area that holds the focus wins; -1 stands for no focus in this program or focus
// outside the areas.
int FocusCycle::current() const
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return -1;
    const auto holds = [focus](const QWidget *w) { return w == focus || w->isAncestorOf(focus); };
    for (int i = 0; i < m_areas.size(); ++i) {
        const Area &area = m_areas[i];
        if (holds(area.target) || std::any_of(area.members.begin(), area.members.end(), holds))
            return i;
    }
    return -1;
}

void FocusCycle::move(int step)
{
    const int count = int(m_areas.size());
    if (count == 0)
        return;
    // Outside the areas, at is set one step short of the goal: of three, forward starts at 2 and
    // lands on 0, back starts at 0 and lands on 2.
    int at = current();
    if (at < 0)
        at = step > 0 ? count - 1 : 0;
    for (int tried = 0; tried < count; ++tried) {
        // Adding count keeps the remainder from going negative when stepping back from 0.
        at = (at + step + count) % count;
        QWidget *target = m_areas[at].target;
        if (target->isVisible() && target->isEnabled()) {
            target->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}
