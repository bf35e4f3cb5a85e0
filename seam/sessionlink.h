#pragma once

#include "conversations.h"
#include "gatewayclient.h"
#include "ignorelist.h"
#include "seampeer.h"
#include "sendqueue.h"
#include "sessionevents.h"
#include "sessionmessages.h"
#include "sessionview.h"
#include "userlistmodel.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>

// A window's side of its session, which runs behind the seam: in a core, or in the window's
// own process (EmbeddedSession). It stands where the session would for the window: the same
// commands, the same facts with their signals, the same events to the window's SessionView,
// and the lists (who is here, the ignored users, the conversations) as copies the core keeps
// up to date. What the window edits in the ignore list goes to the core, which tells every
// window; so do the conversations it opens and closes, and those it looks at, which it says
// again each time it attaches.
//
// send() is answered by sendAnswered: at once when the session runs in this process, a moment
// later from a core. The entries shown are counted by their ids, so that after a lost
// attachment the next one asks for what came after the last: nothing missed, nothing twice.
class SessionLink : public QObject
{
    Q_OBJECT

public:
    using State = GatewayClient::State;

    explicit SessionLink(QObject *parent = nullptr);
    ~SessionLink() override;

    // The link to the session, ready (both hellos said): the window attaches and is told where
    // things stand. Until the next one, commands go nowhere.
    void attach(SeamPeer *peer);
    // The link was lost; the facts stand as they were last told.
    void detach();
    // A window started again goes on from the last entry it was shown before: the core shows
    // it what came after that id, as after a lost attachment. Before the first attach.
    void resumeAfter(qint64 id) { m_lastId = std::max(m_lastId, id); }
    bool isAttached() const { return m_peer && m_attached; }

    void setView(SessionView *view) { m_view = view; }

    void connectToGateway();
    void disconnectFromGateway();
    void close();
    // A typed line, in the conversation of a whisper partner where one is given (see
    // ChatSession::send), answered by sendAnswered.
    void send(const QString &typed, const QString &partner = {});
    void ShowTxt(const QString &strTxt, const EntryInfo &info = {});
    void accountChanged();
    void setLogFileEnabled(bool on);

    UserListModel &users() { return m_users; }
    IgnoreList &ignoreList() { return m_ignored; }
    const Conversations &conversations() const { return m_conversations; }
    void openConversation(const QString &partner);
    void closeConversation(const QString &partner);
    // The window starts or stops looking at a conversation ("" the channel's).
    void lookAt(const QString &partner, bool looking);
    // The answer to passwordAsked: the account's password, for the core to hold in memory.
    void givePassword(const QString &password);
    // The window's machine, said when it attaches, so that a message is notified of once on
    // each machine.
    void setMachine(const QString &machine) { m_machine = machine; }
    // The window has the focus, or no longer: while one has it, no window notifies.
    void setFocused(bool focused);

    State state() const { return State(m_facts.state); }
    bool wantsConnection() const { return m_facts.wantsConnection; }
    bool canSend() const { return isAttached() && m_facts.canSend; }
    QString host() const { return m_facts.host; }
    int port() const { return m_facts.port; }
    const QString &strName() const { return m_facts.name; }
    QString channel() const { return m_facts.channel; }
    bool nameOverdue() const { return m_facts.nameOverdue; }
    QString nameOverdueText() const { return m_facts.nameOverdueText; }
    QDeadlineTimer reconnectDue() const { return m_reconnectDue; }
    int reconnectAttempt() const { return m_facts.reconnectAttempt; }
    int waitingLines() const { return m_facts.waitingLines; }
    int hiddenLines() const { return m_facts.hiddenLines; }
    bool logFileEnabled() const { return m_facts.logFileEnabled; }
    // The window's own Connect made the connection.
    bool connectedHere() const { return m_facts.connectedHere; }
    // The newest entry's id this window has.
    qint64 lastId() const { return m_lastId; }

signals:
    void stateChanged(SessionLink::State state);
    void nameChanged(const QString &name);
    void channelChanged(const QString &channel);
    void nameOverdueChanged(bool overdue);
    void reconnectWaitStarted();
    void connectionFailed(int socketError);
    void waitingChanged(int lines);
    void hiddenChanged(int lines);
    void logProblem(const QString &text);
    void logFileChanged(bool on);
    void unsent(const QStringList &lines);
    void sendAnswered(const SendQueue::Added &added);
    // No keychain answers the core: it asks this window for the account's password.
    void passwordAsked();
    // The core chose this window to notify of a message for the user.
    void notifyAsked(ChatView::Message kind, const QString &user, const QString &text);

private:
    class Events;
    void handle(Kind kind, const QCborMap &message);
    void applyFacts(const SessionMessages::SessionFacts &facts);
    void showBacklog(const SessionMessages::Backlog &backlog);
    void command(Kind kind);
    void unreadable(Kind kind);

    QPointer<SeamPeer> m_peer;
    bool m_attached = false;
    SessionView *m_view = nullptr;
    UserListModel m_users;
    IgnoreList m_ignored;
    Conversations m_conversations;
    // What the window looks at, once for each time it said so.
    QStringList m_looking;
    QString m_machine;
    bool m_focused = false;
    bool m_applyingIgnored = false;
    SessionMessages::SessionFacts m_facts;
    QDeadlineTimer m_reconnectDue;
    qint64 m_lastId = 0;
    qint64 m_nextSeq = 1;
    std::unique_ptr<Events> m_events;
};
