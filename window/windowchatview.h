#pragma once

#include "chatview.h"

#include <functional>

class ChatLog;
class IgnoreFilter;
class LogFile;
class MessageAlert;
class NameCompleter;
class PresenceFilter;
class UserListModel;

// What the window shows of the chat: the entries go to the log (and with it the log file), who
// is here to the list of users, a message that may be meant for the user to the alert. The
// entries of one arrival reach the log in one edit, and in one more before a name box. It keeps
// nothing of the connection; the name and the channel are the connection's owner's.
//
// With a filter, what an ignored user says is neither shown, nor written to the log file, nor
// alerted. With a completer, the names whispered with are known to it from then on (who spoke
// last it reads from the log itself).
class WindowChatView : public ChatView
{
public:
    struct Hooks
    {
        // Shows the assigned name and returns once the box is closed.
        std::function<void(const QString &)> nameBox;
        // Shows a name assigned anew and returns at once.
        std::function<void(const QString &)> changedName;
        // The user's own assigned name, for the alert.
        std::function<QString()> ownName;
    };

    WindowChatView(ChatLog &log, LogFile &logFile, UserListModel &users, MessageAlert &alert,
                   Hooks hooks);

    void setIgnoreFilter(IgnoreFilter *filter) { m_ignore = filter; }
    void setCompleter(NameCompleter *completer) { m_completer = completer; }
    // With a filter, joins and leaves it keeps out go to the log file only.
    void setPresenceFilter(PresenceFilter *filter) { m_presence = filter; }
    // What is told of every entry the log shows, after the log and its file have it: the entry
    // (with its CR LF), its info and whether it names the user. The history keeps them.
    using Keeper = std::function<void(const QString &, const EntryInfo &, bool namesUser)>;
    void setKeeper(Keeper keeper) { m_keeper = std::move(keeper); }

    void ShowTxt(const QString &strTxt, const EntryInfo &info) override;
    // Brings the log up to date first, so the box never hides entries that came before it.
    void ShowNameBox(const QString &name) override;
    void showChangedName(const QString &name) override;
    void beginArrival() override;
    void endArrival() override;
    void userPresent(QStringView user, QStringView product) override;
    void userJoined(QStringView user, QStringView product) override;
    void userLeft(QStringView user) override;
    void channelJoined(QStringView channel) override;
    void messageReceived(Message kind, QStringView user, QStringView text) override;
    void channelLeft() override;

private:
    ChatLog &m_log;
    LogFile &m_logFile;
    UserListModel &m_users;
    MessageAlert &m_alert;
    Hooks m_hooks;
    IgnoreFilter *m_ignore = nullptr;
    NameCompleter *m_completer = nullptr;
    PresenceFilter *m_presence = nullptr;
    Keeper m_keeper;
    bool m_inArrival = false;
    // Whether the entry shown last names the user: the message told right after it is that
    // entry's.
    bool m_entryNamesUser = false;
};
