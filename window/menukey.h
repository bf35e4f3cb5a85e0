#pragma once

#include <QObject>

class QWidget;

// Shift+F10 opens a control's context menu, as the context-menu key does: the control gets the
// keyboard's own context-menu event, at its text caret, or in an item view at its current row.
class MenuKey : public QObject
{
    Q_OBJECT

public:
    explicit MenuKey(QObject *parent = nullptr) : QObject(parent) {}

    // Shift+F10 in control opens its menu.
    void watch(QWidget *control);

    // Where a menu asked for from the keyboard opens in control: its caret, its current row, or
    // its middle; in control's own coordinates.
    static QPoint menuPoint(const QWidget &control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
