#include "viewmenus.h"

#include "windowsettings.h"

#include <QMenuBar>

void ViewMenus::setup(QMenuBar &bar, WindowSettings &settings)
{
    const auto choice = [&settings](QMenu *menu, const QString &text,
                                    WindowSettings::Choice remembered) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(settings.isOn(remembered));
        QObject::connect(action, &QAction::toggled, action,
                         [&settings, remembered](bool on) { settings.set(remembered, on); });
        return action;
    };
    mnuView = bar.addMenu(tr("&View"));
    mnuUsers = choice(mnuView, tr("&Users"), WindowSettings::showUsers);
    mnuTimestamps = choice(mnuView, tr("&Timestamps"), WindowSettings::timestamps);
    mnuColours = choice(mnuView, tr("&Colours"), WindowSettings::colours);
    mnuJoinsAndLeaves = choice(mnuView, tr("&Joins and Leaves"), WindowSettings::joinsAndLeaves);
    mnuSep2 = mnuView->addSeparator();
    mnuFind = mnuView->addAction(tr("&Find…"));
    mnuFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuView->addSeparator();
    // Ctrl+= as well: on most keyboards the plus needs Shift.
    mnuZoomIn = mnuView->addAction(tr("Zoom &In"));
    mnuZoomIn->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    mnuZoomOut = mnuView->addAction(tr("Zoom &Out"));
    mnuZoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    mnuActualSize = mnuView->addAction(tr("&Actual Size"));
    mnuActualSize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    mnuSettings = bar.addMenu(tr("&Settings"));
    mnuLogFile = choice(mnuSettings, tr("Keep a &log file"), WindowSettings::keepLogFile);
    mnuAlerts = choice(mnuSettings, tr("&Alert on a whisper or my name"), WindowSettings::alerts);
    mnuNotifications = choice(mnuSettings, tr("&Notifications"), WindowSettings::notifications);
    mnuNotificationMessage = choice(mnuSettings, tr("Show the &Message in Notifications"),
                                    WindowSettings::notificationMessage);
    mnuNotificationMessage->setEnabled(mnuNotifications->isChecked());
    QObject::connect(mnuNotifications, &QAction::toggled, mnuNotificationMessage,
                     &QAction::setEnabled);
    mnuIgnored = mnuSettings->addAction(tr("&Ignored Users…"));
    mnuFont = mnuSettings->addAction(tr("&Font…"));
}
