/*
 * Adds two menus to the bar and ties each checkable entry to one remembered choice: the stored
 * value sets the check mark, and each later toggle is written back. The action pointers are null
 * until setup() has run, so code that connects to them has to come after it.
 */
#include "viewmenus.h"

#include "windowsettings.h"

#include <QMenuBar>

void ViewMenus::setup(QMenuBar &bar, WindowSettings &settings)
{
    const auto choice = [&settings](QMenu *menu, const QString &text,
                                    WindowSettings::Choice remembered) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        // Set before the connection below, so restoring the stored value is not itself written
        // back.
        action->setChecked(settings.isOn(remembered));
        QObject::connect(action, &QAction::toggled, action,
                         [&settings, remembered](bool on) { settings.set(remembered, on); });
        return action;
    };
    mnuView = bar.addMenu(tr("&View"));
    mnuUsers = choice(mnuView, tr("&Users"), WindowSettings::showUsers);
    mnuTimestamps = choice(mnuView, tr("&Timestamps"), WindowSettings::timestamps);
    mnuColours = choice(mnuView, tr("&Colours"), WindowSettings::colours);
    mnuSep2 = mnuView->addSeparator();
    mnuFind = mnuView->addAction(tr("&Find…"));
    mnuFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuSettings = bar.addMenu(tr("&Settings"));
    mnuLogFile = choice(mnuSettings, tr("Keep a &log file"), WindowSettings::keepLogFile);
    mnuAlerts = choice(mnuSettings, tr("&Alert on a whisper or my name"), WindowSettings::alerts);
    mnuNotifications = choice(mnuSettings, tr("&Notifications"), WindowSettings::notifications);
    mnuNotificationMessage = choice(mnuSettings, tr("Show the &Message in Notifications"),
                                    WindowSettings::notificationMessage);
    // toggled comes only on a change, so the starting state is set by hand: with notifications
    // stored as off, the connection alone would leave this entry enabled.
    mnuNotificationMessage->setEnabled(mnuNotifications->isChecked());
    QObject::connect(mnuNotifications, &QAction::toggled, mnuNotificationMessage,
                     &QAction::setEnabled);
    mnuIgnored = mnuSettings->addAction(tr("&Ignored Users…"));
}
