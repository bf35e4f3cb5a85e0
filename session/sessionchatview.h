#pragma once

#include "chatview.h"
#include "sessionview.h"

#include <QString>

#include <algorithm>
#include <deque>

class Conversations;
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
// view that shows the chat, with what was decided: its id (one above the last), and the whisper
// partner whose conversation it is in too (Conversations), whose conversation a whisper opens.
// The gateway's refusal of a line (1019) goes to the conversation of the partner whose whisper,
// sent from there, is the oldest still unanswered: each such whisper waits for its 1010 (which
// answers it) or a 1019, and no longer than the connection. Who is here goes to the list of users,
// a channel joined or left to it and to the log file. An assigned name goes on with how to show it:
// in the holding box after the user's own Connect, and after a connection made again by itself in
// the box that holds nothing if it changed, or not at all.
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
    // The conversations each entry is counted in, or none.
    void setConversations(Conversations *conversations) { m_conversations = conversations; }
    // Every entry shown is numbered, one above the last, as the history keeps it: the id of the
    // last one (0 before the first), and the number to go on from, which only grows.
    qint64 lastId() const { return m_lastId; }
    void goOnFrom(qint64 id) { m_lastId = std::max(m_lastId, id); }
    // A whisper sent from a partner's conversation went out: it waits for its answer.
    void whisperSent(const QString &partner) { m_unanswered.push_back(partner); }
    // The connection is new or gone: nothing sent before is answered on it.
    void forgetUnanswered() { m_unanswered.clear(); }

    void ShowTxt(const QString &strTxt, const EntryInfo &info) override;
    void nameAssigned(const QString &name) override;
    void beginArrival() override;
    void endArrival() override;
    void userPresent(QStringView user, QStringView product) override;
    void userJoined(QStringView user, QStringView product) override;
    void userLeft(QStringView user) override;
    void channelJoined(QStringView channel) override;
    void messageReceived(Message kind, QStringView user, QStringView text) override;
    void lineRefused() override;
    void channelLeft() override;

private:
    QString partnerOf(const QString &strTxt, const EntryInfo &info, bool refusal);

    IgnoreFilter &m_ignore;
    LogFile &m_logFile;
    UserListModel &m_users;
    const GatewayClient *m_client = nullptr;
    SessionView *m_view = nullptr;
    HistoryStore *m_history = nullptr;
    bool m_keepingHistory = false;
    Conversations *m_conversations = nullptr;
    qint64 m_lastId = 0;
    // The partners of the whispers sent from their conversations that no 1010 or 1019 has
    // answered yet, oldest first.
    std::deque<QString> m_unanswered;
    bool m_refusalNext = false;
    bool m_inArrival = false;
    // Whether the entry shown last names the user: the message told right after it is that
    // entry's.
    bool m_entryNamesUser = false;
};
