#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class IgnoreFilter;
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
// names Tab completes from the channel and the whispers (NameCompleter), the ignored users,
// remembered in the settings (IgnoreList, IgnoreSettings), whose lines are held back
// (IgnoreFilter), where the log shows a name (LogNames), the menu a right-click on a name opens
// (NameMenu), and the list of the ignored users (IgnoredUsersDialog).
class WindowNames : public QObject
{
    Q_OBJECT

public:
    // The ignored users are those of the settings file given; ownName gives the user's own.
    WindowNames(const QString &settingsFile, const UserListModel &users, QPlainTextEdit &box,
                const ChatLog &log, std::function<QString()> ownName, QWidget &window);
    ~WindowNames() override;

    NameCompleter &completer() const { return *m_completer; }
    IgnoreList &ignored() const { return *m_ignored; }
    IgnoreFilter &filter() const { return *m_filter; }
    LogNames &logNames() const { return *m_logNames; }
    NameMenu &menu() const { return *m_menu; }

    // Opens the list of the ignored users, or brings it up if it is open. It follows the list
    // while it is open, so it need not stop the chat.
    void showIgnoredUsers();

private:
    QWidget &m_window;
    std::unique_ptr<NameCompleter> m_completer;
    IgnoreList *m_ignored;
    IgnoreFilter *m_filter;
    LogNames *m_logNames;
    NameMenu *m_menu;
    QPointer<IgnoredUsersDialog> m_dialog;
};
