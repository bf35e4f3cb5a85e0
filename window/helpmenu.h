#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

class QAction;
class QDialog;
class QMenu;
class QMenuBar;
class QWidget;

// The Help menu: Keyboard Shortcuts, which lists every key the window answers (each menu
// item's shortcut, read from the menus themselves, and the keys of the log, the entry line,
// the find bar and the list), and About Quorrel, with the version, the licence and where the
// project lives.
class HelpMenu
{
    Q_DECLARE_TR_FUNCTIONS(HelpMenu)

public:
    // Adds the menu to the bar, after what it holds; window is where its dialogs open.
    void setup(QMenuBar &bar, QWidget *window);

    struct Key
    {
        QString keys;
        QString does;
    };
    // Every key: the shortcuts of the bar's items as they stand, then the others.
    static QList<Key> keys(const QMenuBar &bar);
    static QString aboutText();

    QMenu *mnuHelp = nullptr;
    QAction *mnuShortcuts = nullptr;
    QAction *mnuAbout = nullptr;

private:
    static QDialog *shortcutsDialog(const QMenuBar &bar, QWidget *window);
};
