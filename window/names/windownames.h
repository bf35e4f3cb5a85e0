#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class IgnoreList;
class IgnoredUsersDialog;
class ChatLog;
class LogNames;
class NameCompleter;
class NameMenu;
class QPlainTextEdit;
class QWidget;
class UserListModel;

// What the window does with users' names, made and joined up here for the window to wire: the
// names Tab completes from the channel and the whispers (NameCompleter), where the log shows a
// name (LogNames), the menu a right-click on a name opens (NameMenu, whose Ignore adds to the
// session's ignored users), and the list of the ignored users (IgnoredUsersDialog).
class WindowNames : public QObject
{
    Q_OBJECT

public:
    // ignored and users are the session's; ownName gives the user's own name.
    WindowNames(IgnoreList &ignored, const UserListModel &users, QPlainTextEdit &box,
                const ChatLog &log, std::function<QString()> ownName, QWidget &window);
    ~WindowNames() override;

    NameCompleter &completer() const { return *m_completer; }
    LogNames &logNames() const { return *m_logNames; }
    NameMenu &menu() const { return *m_menu; }

    // The menu on the names of another log too (a whisper partner's tab).
    void watchLog(QPlainTextEdit &box, const ChatLog &log);
    // The log whose latest speakers come first when a completion begins: the tab shown.
    void setRecentLog(const ChatLog &log) { m_recentLog = &log; }

    // Opens the list of the ignored users, or brings it up if it is open. It follows the list
    // while it is open, so it need not stop the chat.
    void showIgnoredUsers();

private:
    QWidget &m_window;
    std::unique_ptr<NameCompleter> m_completer;
    IgnoreList &m_ignored;
    LogNames *m_logNames;
    NameMenu *m_menu;
    const ChatLog *m_recentLog;
    QPointer<IgnoredUsersDialog> m_dialog;
};
