/*
 * Finds the window's parts at run time by object name and class. Each accessor either hands a
 * fixed name to part(), which takes the class name from the type's meta-object and lets lookUp()
 * search, or goes through client() or chatLog(). Nothing is cached, so every call walks the
 * window's object tree again, and the window has to outlive this object.
 */
#include "windowparts.h"

#include "desktop/desktopnotifier.h"
#include "desktop/taskbarmark.h"
#include "gatewayclient.h"
#include "history/windowhistory.h"
#include "ignorelist.h"
#include "log/chatlog.h"
#include "log/findbar.h"
#include "log/logzoom.h"
#include "logfile.h"
#include "names/namemenu.h"
#include "names/userlistpanel.h"
#include "statusline.h"
#include "userlistmodel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

QObject &WindowParts::lookUp(const char *className, const char *name) const
{
    const QString objectName = QString::fromLatin1(name);
    // The search is recursive and asks for plain QObjects, so it reaches nested widgets, menu
    // actions and parts that are no widgets. Names need not be unique, hence the class check on
    // each hit.
    const QList<QObject *> found = m_window.findChildren<QObject *>(objectName);
    for (QObject *object : found) {
        // Subclasses match too: a class derived from QPlainTextEdit and named txtChat is found as
        // a QPlainTextEdit.
        if (object->inherits(className))
            return *object;
    }
    // This aborts the whole test program, so callers never get a null part and need no check.
    qFatal("The window has no %s named %s", className, name);
}

template<typename T>
T &WindowParts::part(const char *name) const
{
    // The cast is unchecked and relies on lookUp() having compared the class. T needs its own
    // Q_OBJECT: without it the meta-object is the base's, and any object of that base with the
    // right name would pass.
    return *static_cast<T *>(&lookUp(T::staticMetaObject.className(), name));
}

QPlainTextEdit *WindowParts::txtChat() const
{
    return &part<QPlainTextEdit>("txtChat");
}

QLineEdit *WindowParts::txtSend() const
{
    return &part<QLineEdit>("txtSend");
}

QPushButton *WindowParts::cmdSend() const
{
    return &part<QPushButton>("cmdSend");
}

QMenu *WindowParts::mnuFile() const
{
    return &part<QMenu>("mnuFile");
}

QAction *WindowParts::mnuConnect() const
{
    return &part<QAction>("mnuConnect");
}

QAction *WindowParts::mnuAccount() const
{
    return &part<QAction>("mnuAccount");
}

QAction *WindowParts::mnuSep1() const
{
    return &part<QAction>("mnuSep1");
}

QAction *WindowParts::mnuExit() const
{
    return &part<QAction>("mnuExit");
}

QMenu *WindowParts::mnuView() const
{
    return &part<QMenu>("mnuView");
}

QAction *WindowParts::mnuUsers() const
{
    return &part<QAction>("mnuUsers");
}

QAction *WindowParts::mnuTimestamps() const
{
    return &part<QAction>("mnuTimestamps");
}

QAction *WindowParts::mnuColours() const
{
    return &part<QAction>("mnuColours");
}

QAction *WindowParts::mnuSep2() const
{
    // Qt's menu separators are actions as well, so they are found like any other item.
    return &part<QAction>("mnuSep2");
}

QAction *WindowParts::mnuFind() const
{
    return &part<QAction>("mnuFind");
}

QAction *WindowParts::mnuSearchHistory() const
{
    return &part<QAction>("mnuSearchHistory");
}

QAction *WindowParts::mnuHistory() const
{
    return &part<QAction>("mnuHistory");
}

WindowHistory &WindowParts::history() const
{
    return part<WindowHistory>("windowHistory");
}

QMenu *WindowParts::mnuSettings() const
{
    return &part<QMenu>("mnuSettings");
}

QAction *WindowParts::mnuLogFile() const
{
    return &part<QAction>("mnuLogFile");
}

QAction *WindowParts::mnuAlerts() const
{
    return &part<QAction>("mnuAlerts");
}

QAction *WindowParts::mnuNotifications() const
{
    return &part<QAction>("mnuNotifications");
}

QAction *WindowParts::mnuNotificationMessage() const
{
    return &part<QAction>("mnuNotificationMessage");
}

QAction *WindowParts::mnuIgnored() const
{
    return &part<QAction>("mnuIgnored");
}

StatusLine *WindowParts::statusLine() const
{
    // The object name differs from the accessor's. The compiler does not check these strings, so a
    // renamed object shows only when the lookup fails.
    return &part<StatusLine>("lblStatus");
}

FindBar *WindowParts::findBar() const
{
    return &part<FindBar>("fraFind");
}

UserListPanel *WindowParts::userPanel() const
{
    return &part<UserListPanel>("fraUsers");
}

GatewayClient &WindowParts::client() const
{
    // The accessors for the chat view, the socket and the settings all depend on this one lookup.
    return part<GatewayClient>("client");
}

ChatView &WindowParts::chatView() const
{
    // No lookup of its own: this is the client, seen through the ChatView interface.
    return client();
}

Winsock &WindowParts::socket() const
{
    // Not for a window attached to a core, which has no socket of its own; TestBot::endProgram()
    // skips the call there.
    return client().socket();
}

AccountSettings &WindowParts::settings() const
{
    return client().settings();
}

ChatLog &WindowParts::chatLog() const
{
    return part<ChatLog>("chatLog");
}

QString WindowParts::logText() const
{
    // Asks the log part rather than the txtChat widget.
    return chatLog().text();
}

UserListModel &WindowParts::users() const
{
    // The model behind the names; the panel is fraUsers and the menu item mnuUsers, each looked up
    // separately.
    return part<UserListModel>("users");
}

LogFile &WindowParts::logFile() const
{
    return part<LogFile>("logFile");
}

IgnoreList &WindowParts::ignoreList() const
{
    return part<IgnoreList>("ignoreList");
}

NameMenu &WindowParts::nameMenu() const
{
    return part<NameMenu>("nameMenu");
}

DesktopNotifier *WindowParts::notifier() const
{
    return &part<DesktopNotifier>("notifier");
}

QAction *WindowParts::mnuJoinsAndLeaves() const
{
    return &part<QAction>("mnuJoinsAndLeaves");
}

QAction *WindowParts::mnuZoomIn() const
{
    return &part<QAction>("mnuZoomIn");
}

QAction *WindowParts::mnuZoomOut() const
{
    return &part<QAction>("mnuZoomOut");
}

QAction *WindowParts::mnuActualSize() const
{
    return &part<QAction>("mnuActualSize");
}

QAction *WindowParts::mnuNextTab() const
{
    return &part<QAction>("mnuNextTab");
}

QAction *WindowParts::mnuPreviousTab() const
{
    return &part<QAction>("mnuPreviousTab");
}

QAction *WindowParts::mnuCloseTab() const
{
    return &part<QAction>("mnuCloseTab");
}

QAction *WindowParts::mnuFont() const
{
    return &part<QAction>("mnuFont");
}

QAction *WindowParts::mnuShortcuts() const
{
    return &part<QAction>("mnuShortcuts");
}

QAction *WindowParts::mnuAbout() const
{
    return &part<QAction>("mnuAbout");
}

QMenu *WindowParts::mnuHelp() const
{
    return &part<QMenu>("mnuHelp");
}

LogZoom &WindowParts::zoom() const
{
    return part<LogZoom>("logZoom");
}

QAction *WindowParts::mnuCloseToTray() const
{
    return &part<QAction>("mnuCloseToTray");
}

TaskbarMark &WindowParts::taskbarMark() const
{
    // TestBot's constructors call this as soon as frmBot is built, so the window has to create the
    // mark in its own constructor.
    return part<TaskbarMark>("taskbarMark");
}
