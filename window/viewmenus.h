#pragma once

#include <QCoreApplication>

class QAction;
class QMenu;
class QMenuBar;
class WindowSettings;

// The View menu, which shows and hides parts of the window, and the Settings menu, which holds
// what the window does on its own. Each choice starts as the window's settings remember it and
// is remembered again as the user changes it. The window wires what each does.
class ViewMenus
{
    Q_DECLARE_TR_FUNCTIONS(ViewMenus)

public:
    // Adds both menus to the bar, after what it holds; settings outlives them.
    void setup(QMenuBar &bar, WindowSettings &settings);

    QMenu *mnuView = nullptr;
    QAction *mnuUsers = nullptr;
    QAction *mnuTimestamps = nullptr;
    QAction *mnuColours = nullptr;
    QAction *mnuJoinsAndLeaves = nullptr;
    QAction *mnuSep2 = nullptr;
    QAction *mnuFind = nullptr;
    QAction *mnuSearchHistory = nullptr; // opens Search History
    QAction *mnuZoomIn = nullptr;
    QAction *mnuZoomOut = nullptr;
    QAction *mnuActualSize = nullptr;
    // The tabs of the conversations: the next, the one before, and closing a partner's.
    QAction *mnuNextTab = nullptr;
    QAction *mnuPreviousTab = nullptr;
    QAction *mnuCloseTab = nullptr;
    QMenu *mnuSettings = nullptr;
    QAction *mnuLogFile = nullptr;
    QAction *mnuAlerts = nullptr;
    QAction *mnuNotifications = nullptr;
    // Only of use while notifications are on, and disabled otherwise.
    QAction *mnuNotificationMessage = nullptr;
    QAction *mnuIgnored = nullptr; // opens the list of ignored users
    QAction *mnuFont = nullptr;    // opens the font dialog for the log
    QAction *mnuHistory = nullptr; // opens the history's settings
    // The dictionaries installed, filled as it opens.
    QMenu *mnuSpellLanguage = nullptr;
    // Only while the desktop has a tray, and disabled otherwise.
    QAction *mnuCloseToTray = nullptr;
};
