#pragma once

#include <QList>
#include <QObject>

class QWidget;

// F6 moves the focus on to the next of the window's areas and Shift+F6 back to the one before,
// around the ends, as in most programs with panes: a keyboard's way past controls that Tab
// would walk one by one. An area is a control that takes the focus and those that go with it
// (the entry line and its Send button); one not shown or not enabled is passed over. From a
// control in no area, F6 goes to the first and Shift+F6 to the last.
class FocusCycle : public QObject
{
    Q_OBJECT

public:
    explicit FocusCycle(QWidget &window);

    // Adds an area after those added before: target gets the focus, and focus in any of
    // members (or inside one) counts as in the area.
    void addArea(QWidget *target, const QList<QWidget *> &members = {});
    // The area whose target was from has to as its target from now on (the log of the tab
    // shown).
    void setTarget(QWidget *from, QWidget *to);

    void next() { move(1); }
    void previous() { move(-1); }

private:
    struct Area
    {
        QWidget *target;
        QList<QWidget *> members;
    };

    void move(int step);
    int current() const;

    QList<Area> m_areas;
};
