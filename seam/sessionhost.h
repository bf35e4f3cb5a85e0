#pragma once

#include "entryring.h"
#include "sessionevents.h"
#include "sessionmessages.h"
#include "sessionview.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <memory>
#include <vector>

class ChatSession;
class PasswordKeychain;
class HistoryReader;
class SeamPeer;

// Serves one session to the windows attached to it, each over a link of its own (SeamPeer):
// a core's windows through its socket, or the one window of a session that runs in the
// window's own process through a pipe. It is the session's view: what the session tells goes
// to every window in one Events frame an arrival, each entry with the id the session numbers
// it by, as its history keeps it. It keeps the last ringSize entries, and reads older ones
// from the history, so that a window that attaches is shown what it has not seen: the last
// firstAttach entries on its first attach, after its last id on another (up to ringSize), and
// pages of older ones as it asks. The session's facts go to each
// window whole whenever one changes, after the events that came before the change.
//
// A window's commands go through the session as the user's own would: a typed line through
// the one send queue (its echo reaches every window), Connect, Disconnect, the account edited,
// the log file, the ignore list, the conversations opened and closed. The name box shows only
// in the window whose Connect made the connection. The conversations are the session's: each
// window is told them whole whenever one changes, and a conversation is looked at while any
// window says it looks at it (a window that goes looks at nothing any more), so that a read
// marker moves in every window. A message for the user is notified of once on each machine
// with a window attached (of the windows that name their machine), by the first window of that
// machine, and not at all while a window has the focus (each window shows the same log).
//
// A window that falls behind (SeamPeer::isBehind) holds the session's reading from the gateway
// until it has caught up, so that a flood is held back by TCP, as for a window that runs its
// own session, instead of piling up for it; one that takes nothing for behindMsec meanwhile is
// dropped, and the session reads on.
class SessionHost : public QObject, public SessionView
{
    Q_OBJECT

public:
    static constexpr int ringSize = 10'000;
    static constexpr int firstAttach = 200;

    explicit SessionHost(ChatSession &session, QObject *parent = nullptr);
    ~SessionHost() override;

    // A window whose hello was said in this version. It is served from its Attach on, and
    // forgotten when its link ends.
    void addWindow(SeamPeer *window);
    // Windows attached now.
    int windowCount() const;
    // The id of the newest entry, as the session numbers them; 0 before the first.
    qint64 newestId() const;
    // How long a window that fell behind has to catch up before it is dropped.
    void setBehindMsec(int msec) { m_behindDeadline.setInterval(msec); }
    // Where this keychain cannot give the account's password, the first window attached is
    // asked for it (and the next, should that one go without answering); the answer is held
    // in memory only, and a connection that waits is tried again with it at once.
    void askForPassword(PasswordKeychain *keychain);

    void beginArrival() override;
    void endArrival() override;
    void showEntry(const QString &entry, const EntryInfo &info, EntryMarks marks) override;
    void messageReceived(ChatView::Message kind, QStringView user, QStringView text, bool fromSelf,
                         bool namesUser) override;
    void nameAssigned(const QString &name, NameBox box) override;
    void channelJoined(QStringView channel) override;
    void channelLeft() override;

signals:
    // A window asked for the password answered; the keychain holds it for this run.
    void passwordGiven();

private:
    struct Window
    {
        QPointer<SeamPeer> peer;
        bool attached = false;
        SessionMessages::SessionFacts told;
        // The conversations it looks at ("" the channel's), once for each time it said so.
        QStringList looking;
        // Its machine, as it said when it attached (empty: it notifies of what it is shown
        // itself, as a window that runs its own session does), and whether it has the focus.
        QString machine;
        bool focused = false;
        // The messages it is to notify of once the events before them have gone.
        QList<SessionMessages::Notification> toNotify;
    };

    void handle(SeamPeer *peer, Kind kind, const QCborMap &message);
    void attach(Window &window, qint64 since);
    QList<SessionEvents::Entry> kept(qint64 after, qint64 before, int most);
    void sendBacklog(Window &window, const QList<SessionEvents::Entry> &entries, bool older);
    HistoryReader *historyReader();
    void send(const QByteArray &frame);
    void flush();
    // Events outside an arrival go at once; an arrival's at its end.
    void flushOutsideArrival();
    void factsChanged();
    void sendFacts();
    void conversationChanged(qsizetype index);
    void conversationsChanged();
    void sendConversations();
    void sendNotifications();
    void look(Window &window, const QString &partner, bool looking);
    SessionMessages::SessionFacts facts() const;
    void sendToAttached(const QCborMap &frame);
    void watchUsers();
    Window *windowOf(SeamPeer *peer);
    void forget(SeamPeer *peer);
    // Holds the session's reading while any window is behind, and lets it go once none is.
    void watchBehind();
    void dropTheBehind();
    void askForPasswordIfWanted();

    // The session may go before its host (a window that runs its own goes so).
    QPointer<ChatSession> m_sessionAlive;
    ChatSession &m_session;
    std::vector<Window> m_windows;
    // The window whose Connect made the connection, while it is attached.
    QPointer<SeamPeer> m_connector;
    SessionEvents::Packer m_packer;
    EntryRing m_ring{ringSize};
    // An arrival's entries take the time it began.
    qint64 m_arrivalAt = 0;
    std::unique_ptr<HistoryReader> m_reader;
    QString m_readerPath;
    bool m_inArrival = false;
    bool m_factsDirty = false;
    bool m_conversationsDirty = false;
    // The places of those that changed since they were last told, or all of them.
    QList<qsizetype> m_changedConversations;
    bool m_conversationsWhole = false;
    // The model's reset that follows is a merge's, whose changes were told.
    bool m_usersMerged = false;
    QString m_logProblem;
    bool m_logFileOn = false;
    int m_waitsStarted = 0;
    int m_failures = 0;
    int m_lastFailure = 0;
    QTimer m_behindDeadline;
    QPointer<PasswordKeychain> m_keychain;
    // The window asked for the password, until it answers or goes.
    QPointer<SeamPeer> m_askedForPassword;
};
