#pragma once

#include <QString>

class AccountSettings;
class ChatLog;
class ChatView;
class DesktopNotifier;
class FindBar;
class GatewayClient;
class IgnoreList;
class LogFile;
class LogZoom;
class NameMenu;
class QAction;
class QLineEdit;
class QMenu;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class StatusLine;
class TaskbarMark;
class UserListModel;
class UserListPanel;
class WindowHistory;
class Winsock;

// The window's parts as tests and benchmarks reach them, found by their object names: the
// controls by the names the program first gave them (txtChat, txtSend, cmdSend, mnuFile,
// mnuConnect, mnuSep1, mnuExit), the menus' items by theirs, and the parts without a widget
// (the connection's owner, the log, the list of users, ...) by the names the window gives them.
// None of it is public in frmBot. Each is looked up when asked for, so a benchmark takes what
// it needs before it starts the clock; a part that is missing ends the test with its name.
class WindowParts
{
public:
    explicit WindowParts(const QWidget &window) : m_window(window) {}

    QPlainTextEdit *txtChat() const;
    QLineEdit *txtSend() const;
    QPushButton *cmdSend() const;
    QMenu *mnuFile() const;
    QAction *mnuConnect() const;
    QAction *mnuAccount() const;
    QAction *mnuSep1() const;
    QAction *mnuExit() const;

    // The View menu and its items.
    QMenu *mnuView() const;
    QAction *mnuUsers() const;
    QAction *mnuTimestamps() const;
    QAction *mnuColours() const;
    QAction *mnuSep2() const;
    QAction *mnuFind() const;
    QAction *mnuSearchHistory() const;
    QAction *mnuJoinsAndLeaves() const;
    QAction *mnuZoomIn() const;
    QAction *mnuZoomOut() const;
    QAction *mnuActualSize() const;
    QAction *mnuNextTab() const;
    QAction *mnuPreviousTab() const;
    QAction *mnuCloseTab() const;
    // The Settings menu and its items.
    QMenu *mnuSettings() const;
    QAction *mnuLogFile() const;
    QAction *mnuAlerts() const;
    QAction *mnuNotifications() const;
    QAction *mnuNotificationMessage() const;
    QAction *mnuIgnored() const;
    QAction *mnuFont() const;
    QAction *mnuHistory() const;
    QAction *mnuCloseToTray() const;
    // The Help menu and its items.
    QMenu *mnuHelp() const;
    QAction *mnuShortcuts() const;
    QAction *mnuAbout() const;

    StatusLine *statusLine() const;
    FindBar *findBar() const;
    UserListPanel *userPanel() const;

    // The connection's owner, which the receive path reports to, and its socket and settings.
    GatewayClient &client() const;
    ChatView &chatView() const;
    Winsock &socket() const;
    AccountSettings &settings() const;

    ChatLog &chatLog() const;
    LogZoom &zoom() const;
    // The chat log as text, each line break read as the CR LF that made it.
    QString logText() const;
    UserListModel &users() const;
    LogFile &logFile() const;
    IgnoreList &ignoreList() const;
    // The history: its store, its part of the log, its search.
    WindowHistory &history() const;
    NameMenu &nameMenu() const;
    DesktopNotifier *notifier() const;
    // Where the window marks itself in the taskbar.
    TaskbarMark &taskbarMark() const;

private:
    QObject &lookUp(const char *className, const char *name) const;
    template<typename T>
    T &part(const char *name) const;

    const QWidget &m_window;
};
