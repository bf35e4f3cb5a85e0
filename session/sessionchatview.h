#pragma once

#include "chatview.h"
#include "sessionview.h"

#include <algorithm>

class GatewayClient;
class HistoryStore;
class IgnoreFilter;
class LogFile;
class UserListModel;

// The session's own view of what the receive path and the connection report. Each entry goes,
// in this order, through the ignore rule (what an ignored user says goes no further: not to
// the log file, not to the window, not to the alert), the mention rule (entryMarks: whether
// its name is the user's and whether it names the user) and the log file (every entry that
// is shown, written once an arrival has ended) and the history (while it is kept); then to the
// view that shows the chat, with what was decided. Who is here goes to the list of users, a channel
// joined or left to it and to the log file. An assigned name goes on with how to show it: in the
// holding box after the user's own Connect, and after a connection made again by itself in the box
// that holds nothing if it changed, or not at all.
class SessionChatView : public ChatView
{
public:
    SessionChatView(IgnoreFilter &ignore, LogFile &logFile, UserListModel &users);

    // The connection whose assigned name is the user's; it must be set before the first call.
    void setConnection(const GatewayClient &client) { m_client = &client; }
    // Whoever shows the chat, or none.
    void setView(SessionView *view) { m_view = view; }
    // The history that keeps every entry after the log file, while keeping; none: nothing kept.
    void setHistory(HistoryStore *store) { m_history = store; }
    void setKeepingHistory(bool on) { m_keepingHistory = on; }
    bool keepingHistory() const { return m_keepingHistory; }
    // Every entry shown is numbered, one above the last, as the history keeps it: the id of the
    // last one (0 before the first), and the number to go on from, which only grows.
    qint64 lastEntryId() const { return m_lastId; }
    void goOnFrom(qint64 id) { m_lastId = std::max(m_lastId, id); }

    void ShowTxt(const QString &strTxt, const EntryInfo &info) override;
    void nameAssigned(const QString &name) override;
    void beginArrival() override;
    void endArrival() override;
    void userPresent(QStringView user, QStringView product) override;
    void userJoined(QStringView user, QStringView product) override;
    void userLeft(QStringView user) override;
    void channelJoined(QStringView channel) override;
    void messageReceived(Message kind, QStringView user, QStringView text) override;
    void channelLeft() override;

private:
    IgnoreFilter &m_ignore;
    LogFile &m_logFile;
    UserListModel &m_users;
    const GatewayClient *m_client = nullptr;
    SessionView *m_view = nullptr;
    HistoryStore *m_history = nullptr;
    bool m_keepingHistory = false;
    qint64 m_lastId = 0;
    bool m_inArrival = false;
    // Whether the entry shown last names the user: the message told right after it is that
    // entry's.
    bool m_entryNamesUser = false;
};
