/*
 * Turns the frames a SeamPeer receives into calls on the window's view, changes to the window's
 * lists and signals, and turns the window's commands into frames for the session. Live events and
 * backlog pages go through the same sink, Events, so both move m_lastId, which the next attach
 * sends as the point to go on from. Facts come whole and are compared with the last ones, so that
 * signals tell only differences. Commands given while detached are dropped, but the focus and the
 * conversations looked at are kept and said again on attach.
 */
#include "sessionlink.h"

#include "seampeer.h"

using namespace Qt::StringLiterals;
using namespace SessionMessages;

namespace {

// A value that matches no case is shown as Talk.
ChatView::Message messageOf(SessionEvents::MessageKind kind)
{
    switch (kind) {
    case SessionEvents::MessageKind::WhisperFrom:
        return ChatView::Message::WhisperFrom;
    case SessionEvents::MessageKind::Talk:
        return ChatView::Message::Talk;
    case SessionEvents::MessageKind::Emote:
        return ChatView::Message::Emote;
    }
    return ChatView::Message::Talk;
}

} // namespace

// What an Events frame says, handed on to the window's view and the lists.
class SessionLink::Events : public SessionEvents::Sink
{
public:
    explicit Events(SessionLink &link) : m_link(link) {}

    void beginArrival() override
    {
        // The list's update is opened before the view's arrival and closed after it, so the view's
        // endArrival() runs while the list's update is still open.
        m_link.m_users.beginUpdate();
        if (m_link.m_view)
            m_link.m_view->beginArrival();
    }
    void endArrival() override
    {
        if (m_link.m_view)
            m_link.m_view->endArrival();
        m_link.m_users.endUpdate();
    }
    void entry(const SessionEvents::Entry &e) override
    {
        // Moved before the check for a view, so an entry that arrives while no view is set still
        // counts as seen and is not asked for again.
        m_link.m_lastId = e.id;
        SessionView *view = m_link.m_view;
        if (!view)
            return;
        view->showEntry(e.text, e.info, {e.fromUser, e.namesUser, e.id, e.partner});
        if (e.message)
            view->messageReceived(messageOf(e.messageKind), e.info.name(e.text),
                                  e.info.message(e.text), e.fromSelf, e.namesUser);
    }
    void message(SessionEvents::MessageKind kind, QStringView user, QStringView text, bool fromSelf,
                 bool namesUser) override
    {
        // A message told this way carries no id, so m_lastId stays where it is.
        if (m_link.m_view)
            m_link.m_view->messageReceived(messageOf(kind), user, text, fromSelf, namesUser);
    }
    void nameAssigned(const QString &name, quint8 box) override
    {
        // box is a raw byte from the frame, so a value above None is ignored before the cast.
        if (m_link.m_view && box <= quint8(SessionView::NameBox::None))
            m_link.m_view->nameAssigned(name, SessionView::NameBox(box));
    }
    void channelJoined(QStringView channel) override
    {
        if (m_link.m_view)
            m_link.m_view->channelJoined(channel);
    }
    void channelLeft() override
    {
        if (m_link.m_view)
            m_link.m_view->channelLeft();
    }
    void userAdded(QStringView name, QStringView product) override
    {
        // The user list is kept up to date even while there is no view.
        m_link.m_users.add(name, product);
    }
    void userRemoved(QStringView name) override { m_link.m_users.remove(name); }
    void usersCleared() override { m_link.m_users.clear(); }

private:
    // The link owns this sink through m_events, so the reference holds for as long as the sink
    // lives.
    SessionLink &m_link;
};

SessionLink::SessionLink(QObject *parent)
    : QObject(parent), m_users(this), m_ignored(this), m_conversations(this),
      m_events(std::make_unique<Events>(*this))
{
    // The session's own lists have the names tests find them by; these are the window's copies.
    m_users.setObjectName(u"windowUsers"_s);
    m_ignored.setObjectName(u"windowIgnoreList"_s);
    m_conversations.setObjectName(u"windowConversations"_s);
    // An edit goes out as the whole list of names. Without the flag, a list loaded from the
    // session would be sent straight back to it. An edit made while detached is not made up for by
    // attach().
    connect(&m_ignored, &IgnoreList::changed, this, [this] {
        if (!m_applyingIgnored && isAttached())
            m_peer->send(linesFrame(Kind::SetIgnored, m_ignored.names()));
    });
}

// Defined here because Events is complete only in this file, and unique_ptr needs the complete
// type to delete it.
SessionLink::~SessionLink() = default;

void SessionLink::attach(SeamPeer *peer)
{
    // The earlier peer is let go first, so that nothing it still sends reaches this link.
    detach();
    m_peer = peer;
    // The handlers are connected before Attach is sent, so that no answer can come too early for
    // them.
    connect(peer, &SeamPeer::received, this, &SessionLink::handle);
    connect(peer, &SeamPeer::eventsReceived, this, [this](QByteArrayView payload) {
        if (!SessionEvents::readPayload(payload, *m_events))
            unreadable(Kind::Events);
    });
    m_attached = true;
    peer->send(attachFrame(m_lastId, m_machine));
    // Only a focus that is held needs saying, since the host takes a new window as unfocused.
    if (m_focused)
        peer->send(focusFrame(true));
    // One frame goes out for each time a partner was looked at: "bob" held twice is sent twice,
    // which gives the host the same count as here.
    for (const QString &partner : std::as_const(m_looking))
        peer->send(lookFrame(partner, true));
}

void SessionLink::detach()
{
    // Only the connections to this link are cut; the peer itself is neither closed nor deleted.
    if (m_peer)
        disconnect(m_peer, nullptr, this, nullptr);
    m_peer = nullptr;
    m_attached = false;
}

void SessionLink::command(Kind kind)
{
    if (isAttached())
        m_peer->send(frameOf(kind));
}

void SessionLink::connectToGateway()
{
    command(Kind::Connect);
}

void SessionLink::disconnectFromGateway()
{
    command(Kind::Disconnect);
}

void SessionLink::close()
{
    command(Kind::Close);
}

void SessionLink::send(const QString &typed, const QString &partner)
{
    // A line takes a number only when it is sent, starting at 1.
    if (isAttached())
        m_peer->send(sendFrame({m_nextSeq++, typed, partner}));
}

void SessionLink::openConversation(const QString &partner)
{
    // The empty partner stands for the channel's conversation, and readPartner() refuses it, so it
    // is not sent.
    if (isAttached() && !partner.isEmpty())
        m_peer->send(partnerFrame(Kind::OpenConversation, partner));
}

void SessionLink::closeConversation(const QString &partner)
{
    if (isAttached() && !partner.isEmpty())
        m_peer->send(partnerFrame(Kind::CloseConversation, partner));
}

void SessionLink::setFocused(bool focused)
{
    // The new focus is stored even while detached, for attach() to say later; a repeated value
    // sends nothing.
    if (std::exchange(m_focused, focused) != focused && isAttached())
        m_peer->send(focusFrame(focused));
}

void SessionLink::givePassword(const QString &password)
{
    if (isAttached())
        m_peer->send(passwordFrame(password));
}

void SessionLink::lookAt(const QString &partner, bool looking)
{
    // The list works as a count: after two starts for "bob", one stop leaves him looked at. A stop
    // without a start changes nothing and is not sent.
    if (looking) {
        m_looking << partner;
    } else {
        const qsizetype at = m_looking.indexOf(partner);
        if (at < 0)
            return;
        m_looking.removeAt(at);
    }
    if (isAttached())
        m_peer->send(lookFrame(partner, looking));
}

void SessionLink::ShowTxt(const QString &strTxt, const EntryInfo &info)
{
    if (isAttached())
        m_peer->send(showTxtFrame(strTxt, info));
}

void SessionLink::accountChanged()
{
    command(Kind::AccountChanged);
}

void SessionLink::setLogFileEnabled(bool on)
{
    if (isAttached())
        m_peer->send(logFileFrame(on));
}

// The number in the reason is the frame's Kind. m_peer is not checked here, so it must be set.
void SessionLink::unreadable(Kind kind)
{
    m_peer->drop(u"it sent a frame that cannot be read (%1)"_s.arg(int(kind)));
}

void SessionLink::handle(Kind kind, const QCborMap &message)
{
    switch (kind) {
    case Kind::Events:
        if (!SessionEvents::read(message, *m_events))
            unreadable(kind);
        return;
    case Kind::Facts: {
        const std::optional<SessionFacts> facts = SessionFacts::fromMap(message);
        if (!facts)
            return unreadable(kind);
        applyFacts(*facts);
        return;
    }
    case Kind::Users: {
        const auto users = readUsers(message);
        if (!users)
            return unreadable(kind);
        // The frame was read whole beforehand, so a bad one leaves the old list standing.
        m_users.beginUpdate();
        m_users.clear();
        for (const User &user : *users)
            m_users.add(user.name, user.product);
        m_users.endUpdate();
        return;
    }
    case Kind::Backlog: {
        const auto backlog = readBacklog(message);
        if (!backlog)
            return unreadable(kind);
        showBacklog(*backlog);
        return;
    }
    case Kind::SendAnswer: {
        const auto answer = readSendAnswer(message);
        if (!answer)
            return unreadable(kind);
        SendQueue::Added added;
        added.queued = answer->queued;
        added.line = answer->line;
        added.command = answer->command;
        added.refusal = answer->refusal;
        emit sendAnswered(added);
        return;
    }
    case Kind::Unsent: {
        const auto lines = readLines(message);
        if (!lines)
            return unreadable(kind);
        emit unsent(*lines);
        return;
    }
    case Kind::AskPassword:
        emit passwordAsked();
        return;
    case Kind::Notify: {
        const std::optional<Notification> n = readNotify(message);
        if (!n)
            return unreadable(kind);
        const auto messageKind = SessionEvents::MessageKind(n->kind);
        emit notifyAsked(
            messageKind == SessionEvents::MessageKind::WhisperFrom ? ChatView::Message::WhisperFrom
            : messageKind == SessionEvents::MessageKind::Emote     ? ChatView::Message::Emote
                                                                   : ChatView::Message::Talk,
            n->user, n->text);
        return;
    }
    case Kind::Conversations: {
        const auto all = readConversations(message);
        if (!all)
            return unreadable(kind);
        m_conversations.assign(*all);
        return;
    }
    case Kind::ConversationChanges: {
        const auto changes = readConversationChanges(message);
        if (!changes || !m_conversations.update(*changes))
            return unreadable(kind);
        return;
    }
    case Kind::Ignored: {
        const auto names = readLines(message);
        if (!names)
            return unreadable(kind);
        // The flag covers only what load() emits before it returns; a change signalled later would
        // be sent to the session.
        m_applyingIgnored = true;
        m_ignored.load(*names);
        m_applyingIgnored = false;
        return;
    }
    default:
        // A new kind meant for windows needs a case above, or its first frame ends the link.
        m_peer->drop(u"it sent a frame that only a window sends (%1)"_s.arg(int(kind)));
        return;
    }
}

void SessionLink::showBacklog(const Backlog &backlog)
{
    // A core that kept less than this window has seen (one started again after it lost its
    // last entries) numbers its next entries from its own newest on.
    if (backlog.newest < m_lastId)
        m_lastId = backlog.newest;
    // Tested after m_lastId is corrected, so an empty page still counts: with 500 seen and a
    // newest of 300, the next attach asks from 300.
    if (backlog.entries.isEmpty())
        return;
    // Ids rise within a page, so m_lastId ends at the page's last entry.
    m_events->beginArrival();
    for (const SessionEvents::Entry &entry : backlog.entries)
        m_events->entry(entry);
    m_events->endArrival();
}

void SessionLink::applyFacts(const SessionFacts &facts)
{
    // m_facts is replaced before the first signal, so a slot that asks the link finds all the new
    // facts, whichever signal called it.
    const SessionFacts was = std::exchange(m_facts, facts);
    m_reconnectDue = facts.reconnectInMsec >= 0 ? QDeadlineTimer(facts.reconnectInMsec)
                                                : QDeadlineTimer(QDeadlineTimer::Forever);
    // In the order the session tells them: a failure before the state it leaves behind.
    if (facts.failures != was.failures)
        emit connectionFailed(facts.lastFailure);
    // Also goes out when the state is the same but one of the other three changed, so slots can be
    // told the same state twice.
    if (facts.state != was.state || facts.wantsConnection != was.wantsConnection ||
        facts.canSend != was.canSend || facts.connectedHere != was.connectedHere)
        emit stateChanged(state());
    if (facts.name != was.name)
        emit nameChanged(facts.name);
    if (facts.channel != was.channel)
        emit channelChanged(facts.channel);
    if (facts.nameOverdue != was.nameOverdue)
        emit nameOverdueChanged(facts.nameOverdue);
    // Compared as a count, so a new wait is noticed even if nothing else differs; a step from 2 to
    // 4 still gives one signal. failures works the same way.
    if (facts.waitsStarted != was.waitsStarted)
        emit reconnectWaitStarted();
    if (facts.waitingLines != was.waitingLines)
        emit waitingChanged(facts.waitingLines);
    if (facts.hiddenLines != was.hiddenLines)
        emit hiddenChanged(facts.hiddenLines);
    // This also goes out with an empty text, when a problem has cleared.
    if (facts.logProblem != was.logProblem)
        emit logProblem(facts.logProblem);
    if (facts.logFileEnabled != was.logFileEnabled)
        emit logFileChanged(facts.logFileEnabled);
}
