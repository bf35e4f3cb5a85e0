#pragma once

#include "conversations.h"
#include "gatewayclient.h"
#include "ignorefilter.h"
#include "ignorelist.h"
#include "logfile.h"
#include "sessionchatview.h"
#include "userlistmodel.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class AccountSettings;
class ConversationKeeper;
class HistoryStore;
class SessionView;

// One chat without a screen: the connection (GatewayClient, with the socket and the handlers
// of its events, the login, the pacing, the reconnect and the rejoin), the session's own view
// of what arrives (SessionChatView: ignore, then mention, then the log file), the list of who
// is here and the ignored users, kept in [Ignore] of the account's settings file. Nothing in it
// waits for whoever shows it: it runs the same with a window, with another view, or with none.
//
// What shows it (the window) reaches it only through what follows, so that a process boundary
// could stand between the two.
//
// Commands in: connectToGateway, disconnectFromGateway, close (Exit), send (a typed line, in
// the channel or to a whisper partner), ShowTxt (the window's own words for the log),
// accountChanged (after the account was edited), setLogFileEnabled, openHistory and
// setKeepingHistory, and for the conversations openConversation, closeConversation and
// lookAt; and the lists, which the session owns and the window shows and edits: users() (who
// is here), ignoreList() (add and remove a name) and conversations() (the channel's and each
// whisper partner's, with what is unread in each and its read marker, kept in
// [Conversations] for the next start).
//
// Events out, in order with the entries, through the SessionView given to setView: each entry
// with what was decided of it, the arrivals, the messages that may be meant for the user, each
// assigned name with how to show it, and the channel joined and left.
//
// Facts, each readable at any time and told by its signal when it changes, so that a view on
// the other side of a boundary could keep them from the signals alone: state (stateChanged),
// the address (with the state), strName (nameChanged), channel (channelChanged), nameOverdue
// (nameOverdueChanged), the reconnect's wait (reconnectWaitStarted), why a connection failed
// (connectionFailed), the lines waiting to go (waitingChanged), the lines of ignored users
// hidden (hiddenChanged), a problem with the log file (logProblem), and the typed lines that
// never went (unsent). Only send answers at once (the queue's answer); everything else the
// window learns it is told.
class ChatSession : public QObject
{
    Q_OBJECT

public:
    using State = GatewayClient::State;

    // The account and its settings file (AccountSettings::fileName) outlive the session; the
    // log files go to logDirectory, by default the default profile's (Profile::logDirectory).
    explicit ChatSession(AccountSettings &settings, const QString &logDirectory = {},
                         QObject *parent = nullptr);
    ~ChatSession() override;

    // Whoever shows the chat from now on, or none.
    void setView(SessionView *view) { m_view.setView(view); }

    void connectToGateway() { m_client.connectToGateway(); }
    // Closes the connection, or ends a wait for one; what waited to be sent is shown as not sent.
    void disconnectFromGateway() { m_client.disconnectFromGateway(); }
    // For Exit: closes the connection and ends a wait, with nothing more shown.
    void close() { m_client.close(); }
    // Queues a typed line while canSend(): the queue's answer says whether it was taken, as
    // what line, whether it is a command (then it is not echoed), or why it was refused.
    SendQueue::Added send(const QString &typed) { return m_client.send(typed); }
    // A line typed in a conversation: in a partner's, a whisper to them ("/w PARTNER text", in
    // pieces that each begin so where it is long), unless it begins with "/" and so goes as it
    // was typed; in the channel's (an empty partner) as send() has it.
    SendQueue::Added send(const QString &typed, const QString &partner);
    // An entry of the window's own, shown and kept as any other.
    void ShowTxt(const QString &strTxt, const EntryInfo &info = {});
    // The account was edited: reconnecting turned off ends a wait for it.
    void accountChanged() { m_client.reconnectSettingChanged(); }
    // A reconnect that waits for its attempt makes it now (the password came, say).
    void retryConnection() { m_client.retryNow(); }
    void setLogFileEnabled(bool on) { m_logFile.setEnabled(on); }
    // Keeps the history in the file at path (the profile's) from now on: every entry after the
    // log file while keepingHistory() (as [History] of the settings says, until told otherwise),
    // pruned as it says, and at its first start the log folder read in. Without it nothing is
    // kept. Once.
    void openHistory(const QString &path);
    // The history, once opened: for its problems, its import and its clearing.
    HistoryStore *history() const { return m_history.get(); }
    bool keepingHistory() const { return m_view.keepingHistory(); }
    void setKeepingHistory(bool on) { m_view.setKeepingHistory(on); }

    UserListModel &users() { return m_users; }
    IgnoreList &ignoreList() { return m_ignored; }
    const Conversations &conversations() const { return m_conversations; }

    // Opens a whisper partner's conversation (it opens by itself when a whisper comes from them
    // or goes to them), or closes it; what the history keeps of it stays.
    void openConversation(const QString &partner) { m_conversations.open(partner); }
    void closeConversation(const QString &partner) { m_conversations.close(partner); }
    // Whoever shows the chat starts or stops looking at a conversation (an empty partner: the
    // channel's): see Conversations::look.
    void lookAt(const QString &partner, bool looking) { m_conversations.look(partner, looking); }
    // Held, nothing more is read from the gateway (Winsock::setReadingHeld): for whoever shows
    // the session while it cannot keep up.
    void holdReading(bool held) { m_client.socket().setReadingHeld(held); }
    bool isReadingHeld() const { return m_client.socket().isReadingHeld(); }
    // The id of the newest entry shown, 0 before the first (EntryMarks::id), as the history
    // numbers its entries.
    qint64 lastEntryId() const { return m_view.lastId(); }

    State state() const { return m_client.state(); }
    // From the user's Connect until the user's Disconnect, whatever became of the connection.
    bool wantsConnection() const { return m_client.wantsConnection(); }
    bool canSend() const { return m_client.canSend(); }
    QString host() const { return m_client.host(); }
    int port() const { return m_client.port(); }
    const QString &strName() const { return m_client.strName(); }
    QString channel() const { return m_client.channel(); }
    bool nameOverdue() const { return m_client.nameOverdue(); }
    QString nameOverdueText() const { return m_client.nameOverdueText(); }
    // When the next attempt of a waiting reconnect is due, and which attempt it is.
    QDeadlineTimer reconnectDue() const;
    int reconnectAttempt() const;
    int waitingLines() const { return m_client.sendQueue().waiting(); }
    int hiddenLines() const { return m_filter.hidden(); }

signals:
    void stateChanged(ChatSession::State state);
    void nameChanged(const QString &name);
    void channelChanged(const QString &channel);
    void nameOverdueChanged(bool overdue);
    void reconnectWaitStarted();
    // An attempt failed, or the connection broke, with the socket's error number (Winsock's).
    void connectionFailed(int socketError);
    void waitingChanged(int lines);
    void hiddenChanged(int lines);
    // Why the log file is not being kept; an empty text when it is kept again.
    void logProblem(const QString &text);
    // Lines that were typed and never went, oldest first, after they were shown as not sent.
    void unsent(const QStringList &lines);

private:
    IgnoreList m_ignored;
    IgnoreFilter m_filter;
    Conversations m_conversations;
    // Writes the open partners; it goes before the conversations.
    std::unique_ptr<ConversationKeeper> m_keptConversations;
    UserListModel m_users;
    LogFile m_logFile;
    QString m_logDirectory;
    // Before the view, which writes to it, and after it in going.
    std::unique_ptr<HistoryStore> m_history;
    SessionChatView m_view;
    GatewayClient m_client;
};
