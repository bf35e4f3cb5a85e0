#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Marks the window in the desktop's taskbar until it is next active (QApplication::alert). The
// mark goes through one function, which a test swaps for one that records it: everything on
// the way to it stays the program's own.
class TaskbarMark : public QObject
{
    Q_OBJECT

public:
    using Mark = std::function<void(QWidget *window)>;

    // A child of window, named "taskbarMark".
    explicit TaskbarMark(QWidget &window);

    void mark() { m_mark(&m_window); }
    void setMark(Mark mark) { m_mark = std::move(mark); }

private:
    QWidget &m_window;
    Mark m_mark;
};
