/*
 * By default the mark is QApplication::alert with its duration left at 0, meaning no timeout.
 */
#include "taskbarmark.h"

#include <QApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

TaskbarMark::TaskbarMark(QWidget &window)
    : QObject(&window), m_window(window),
      m_mark([](QWidget *marked) { QApplication::alert(marked); })
{
    setObjectName(u"taskbarMark"_s);
}
