/*
 * Builds the View and Settings menus and keeps their entries in public members for the window to
 * connect. On/off entries go through one local helper, which sets the tick from the settings and
 * writes every later toggle back. The other entries get only a text, an object name and, for some,
 * a shortcut; what they do is connected elsewhere. Entries appear in the order they are added
 * here, and the members are null until setup has run.
 */
#include "viewmenus.h"

#include "windowsettings.h"

#include <QMenuBar>

using namespace Qt::StringLiterals;

void ViewMenus::setup(QMenuBar &bar, WindowSettings &settings)
{
    // The inner handler refers to the caller's settings object, not to anything local, so it still
    // works after setup returns, for as long as that object lives.
    const auto choice = [&settings](QMenu *menu, const QString &name, const QString &text,
                                    WindowSettings::Choice remembered) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        action->setCheckable(true);
        // Set before the connection below, so showing the remembered state writes nothing. A
        // choice the user never touched stays out of the store and keeps following its default.
        action->setChecked(settings.isOn(remembered));
        // The action is both sender and context, so the connection ends with it. It listens to
        // toggled rather than triggered, so a change made by code through setChecked is remembered
        // as well.
        QObject::connect(action, &QAction::toggled, action,
                         [&settings, remembered](bool on) { settings.set(remembered, on); });
        return action;
    };
    mnuView = bar.addMenu(tr("&View"));
    mnuView->setObjectName(u"mnuView"_s);
    mnuUsers = choice(mnuView, u"mnuUsers"_s, tr("&Users"), WindowSettings::showUsers);
    mnuTimestamps =
        choice(mnuView, u"mnuTimestamps"_s, tr("&Timestamps"), WindowSettings::timestamps);
    mnuColours = choice(mnuView, u"mnuColours"_s, tr("&Colours"), WindowSettings::colours);
    mnuJoinsAndLeaves = choice(mnuView, u"mnuJoinsAndLeaves"_s, tr("&Joins and Leaves"),
                               WindowSettings::joinsAndLeaves);
    // This separator has a member and a name; the two further down have neither and can't be
    // reached that way.
    mnuSep2 = mnuView->addSeparator();
    mnuSep2->setObjectName(u"mnuSep2"_s);
    mnuFind = mnuView->addAction(tr("&Find…"));
    mnuFind->setObjectName(u"mnuFind"_s);
    mnuFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuSearchHistory = mnuView->addAction(tr("Search &History…"));
    mnuSearchHistory->setObjectName(u"mnuSearchHistory"_s);
    // It differs from Find only by Shift. Two enabled actions with the same keys in one window
    // would be ambiguous, and Qt would trigger neither.
    mnuSearchHistory->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    mnuView->addSeparator();
    // Ctrl+= as well: on most keyboards the plus needs Shift.
    mnuZoomIn = mnuView->addAction(tr("Zoom &In"));
    mnuZoomIn->setObjectName(u"mnuZoomIn"_s);
    // The first of the two is the primary shortcut, the one the menu shows beside the text.
    mnuZoomIn->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    mnuZoomOut = mnuView->addAction(tr("Zoom &Out"));
    mnuZoomOut->setObjectName(u"mnuZoomOut"_s);
    mnuZoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    mnuActualSize = mnuView->addAction(tr("&Actual Size"));
    mnuActualSize->setObjectName(u"mnuActualSize"_s);
    mnuActualSize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    mnuView->addSeparator();
    mnuNextTab = mnuView->addAction(tr("&Next Tab"));
    mnuNextTab->setObjectName(u"mnuNextTab"_s);
    mnuNextTab->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    mnuPreviousTab = mnuView->addAction(tr("&Previous Tab"));
    mnuPreviousTab->setObjectName(u"mnuPreviousTab"_s);
    mnuPreviousTab->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    // The mnemonic is b because C and T already belong to Colours and Timestamps in this menu.
    mnuCloseTab = mnuView->addAction(tr("Close Ta&b"));
    mnuCloseTab->setObjectName(u"mnuCloseTab"_s);
    mnuCloseTab->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    mnuSettings = bar.addMenu(tr("&Settings"));
    mnuSettings->setObjectName(u"mnuSettings"_s);
    mnuLogFile =
        choice(mnuSettings, u"mnuLogFile"_s, tr("Keep a &log file"), WindowSettings::keepLogFile);
    mnuAlerts = choice(mnuSettings, u"mnuAlerts"_s, tr("&Alert on a whisper or my name"),
                       WindowSettings::alerts);
    mnuNotifications = choice(mnuSettings, u"mnuNotifications"_s, tr("&Notifications"),
                              WindowSettings::notifications);
    mnuNotificationMessage =
        choice(mnuSettings, u"mnuNotificationMessage"_s, tr("Show the &Message in Notifications"),
               WindowSettings::notificationMessage);
    // The starting state must be set by hand: the connection below reports only later changes, and
    // the tick was already set inside the helper.
    mnuNotificationMessage->setEnabled(mnuNotifications->isChecked());
    // Only the enabled state follows. The tick of the message entry stays as it was, so turning
    // notifications off and on again brings back the same choice.
    QObject::connect(mnuNotifications, &QAction::toggled, mnuNotificationMessage,
                     &QAction::setEnabled);
    mnuIgnored = mnuSettings->addAction(tr("&Ignored Users…"));
    mnuIgnored->setObjectName(u"mnuIgnored"_s);
    mnuFont = mnuSettings->addAction(tr("&Font…"));
    mnuFont->setObjectName(u"mnuFont"_s);
    mnuHistory = mnuSettings->addAction(tr("&History…"));
    mnuHistory->setObjectName(u"mnuHistory"_s);
    // A submenu rather than an action, and still empty when setup returns.
    mnuSpellLanguage = mnuSettings->addMenu(tr("Spell Check &Language"));
    mnuSpellLanguage->setObjectName(u"mnuSpellLanguage"_s);
    mnuCloseToTray = choice(mnuSettings, u"mnuCloseToTray"_s, tr("Close to the &Tray"),
                            WindowSettings::closeToTray);
}
