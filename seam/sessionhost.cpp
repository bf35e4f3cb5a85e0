/*
 * Stands between one chat session and the windows linked to it by peers. As the session's view it
 * packs entries, messages and user changes into one packer, and flush sends each frame, encoded
 * once, to the attached windows. Between beginArrival and endArrival these events, the facts and
 * the conversation changes gather; outside an arrival they go out at once. Packed events go ahead
 * of facts, conversations and notifications, so a window hears of things in order. The other way,
 * handle checks a window's command and turns it into calls on the session. An open window that
 * falls behind holds the session's reading until it catches up or a deadline drops it.
 */
#include "sessionhost.h"

#include "chatsession.h"
#include "coresettings.h"
#include "frame.h"
#include "history/historyreader.h"
#include "history/historystore.h"
#include "passwordkeychain.h"
#include "seampeer.h"
#include "userlistmodel.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;
using namespace SessionMessages;

namespace {

SessionEvents::MessageKind messageKindOf(ChatView::Message kind)
{
    // No default here, so a compiler can warn when ChatView::Message gains a kind; the return
    // after the switch serves values outside the enumerators.
    switch (kind) {
    case ChatView::Message::WhisperFrom:
        return SessionEvents::MessageKind::WhisperFrom;
    case ChatView::Message::Talk:
        return SessionEvents::MessageKind::Talk;
    case ChatView::Message::Emote:
        return SessionEvents::MessageKind::Emote;
    }
    return SessionEvents::MessageKind::Talk;
}

} // namespace

// m_sessionAlive and m_session name the same object: the first is what the destructor, watchBehind
// and newestId ask before they call the second, since the session may go before its host.
SessionHost::SessionHost(ChatSession &session, QObject *parent)
    : QObject(parent), m_sessionAlive(&session), m_session(session)
{
    m_session.setView(this);
    connect(&m_session, &ChatSession::stateChanged, this, &SessionHost::factsChanged);
    connect(&m_session, &ChatSession::nameChanged, this, &SessionHost::factsChanged);
    connect(&m_session, &ChatSession::channelChanged, this, &SessionHost::factsChanged);
    connect(&m_session, &ChatSession::nameOverdueChanged, this, &SessionHost::factsChanged);
    connect(&m_session, &ChatSession::waitingChanged, this, &SessionHost::factsChanged);
    connect(&m_session, &ChatSession::hiddenChanged, this, &SessionHost::factsChanged);
    connect(&m_session, &ChatSession::reconnectWaitStarted, this, [this] {
        ++m_waitsStarted;
        factsChanged();
    });
    // Counted as well as kept, because sendFacts skips facts equal to those last told: two
    // failures in a row with the same number would look like one, but m_failures going from 1 to 2
    // makes them differ. m_waitsStarted does the same for waits.
    connect(&m_session, &ChatSession::connectionFailed, this, [this](int number) {
        ++m_failures;
        m_lastFailure = number;
        factsChanged();
    });
    connect(&m_session, &ChatSession::logProblem, this, [this](const QString &text) {
        m_logProblem = text;
        factsChanged();
    });
    // Sent at once, even inside an arrival. The flush puts the events packed so far ahead of it,
    // as this frame does not pass through the packer.
    connect(&m_session, &ChatSession::unsent, this, [this](const QStringList &lines) {
        flush();
        sendToAttached(linesFrame(Kind::Unsent, lines));
    });
    connect(&m_session.ignoreList(), &IgnoreList::changed, this, [this] {
        flush();
        sendToAttached(linesFrame(Kind::Ignored, m_session.ignoreList().names()));
    });
    m_behindDeadline.setSingleShot(true);
    m_behindDeadline.setInterval(CoreSettings::defaultBehindMsec);
    connect(&m_behindDeadline, &QTimer::timeout, this, &SessionHost::dropTheBehind);
    watchUsers();
    const Conversations &conversations = m_session.conversations();
    connect(&conversations, &Conversations::opened, this, &SessionHost::conversationChanged);
    connect(&conversations, &Conversations::changed, this, &SessionHost::conversationChanged);
    // Places gathered in m_changedConversations may now be off by one, so the whole list goes in
    // their stead and sendConversations throws them away.
    connect(&conversations, &Conversations::closed, this,
            [this](qsizetype, const QString &partner) {
                // The places after it moved: the windows are told all of them.
                m_conversationsWhole = true;
                // Its lookers went with it: a window's word that it stops is no longer theirs.
                for (Window &window : m_windows)
                    window.looking.removeIf([&partner](const QString &p) {
                        // Takes out each copy of the partner: look adds one for every look, so a
                        // window may hold the same name twice.
                        return p.compare(partner, Qt::CaseInsensitive) == 0;
                    });
                conversationsChanged();
            });
}

SessionHost::~SessionHost()
{
    if (m_sessionAlive)
        m_session.setView(nullptr);
    // QObject would end these connections itself, but only after this class's members are gone; a
    // peer that ended in between would have forget run on a destroyed m_windows.
    for (Window &window : m_windows) {
        if (window.peer)
            disconnect(window.peer, nullptr, this, nullptr);
    }
}

void SessionHost::addWindow(SeamPeer *window)
{
    // Only here are windows that left taken out: a handler may hold one while its link ends.
    std::erase_if(m_windows, [](const Window &w) { return !w.peer; });
    // Begins unattached: until its Attach is handled, the window is passed over by the loops that
    // send and not counted by windowCount, and any other command gets it dropped.
    m_windows.push_back({window, false, {}, {}, {}, false, {}});
    connect(window, &SeamPeer::received, this,
            [this, window](Kind kind, const QCborMap &message) { handle(window, kind, message); });
    connect(window, &SeamPeer::ended, this, [this, window] { forget(window); });
    // A window that has read what waited for it may be the last one behind, so the hold on the
    // session's reading is looked at again.
    connect(window, &SeamPeer::caughtUp, this, &SessionHost::watchBehind);
}

int SessionHost::windowCount() const
{
    return int(std::count_if(m_windows.begin(), m_windows.end(),
                             [](const Window &w) { return w.peer && w.attached; }));
}

// The pointer leads into m_windows and holds until addWindow next changes the list. Null for a
// peer that was forgotten.
SessionHost::Window *SessionHost::windowOf(SeamPeer *peer)
{
    const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                    [peer](const Window &w) { return w.peer == peer; });
    return found == m_windows.end() ? nullptr : &*found;
}

// Empties the window's place but leaves it in m_windows, since a send in one of the loops over the
// list may be what ended the link. Then it gives back what the window held: its looks, its part as
// connector, its share in holding the reading, and the question for the password.
void SessionHost::forget(SeamPeer *peer)
{
    if (Window *window = windowOf(peer)) {
        window->attached = false;
        window->peer = nullptr;
        // Taken out of the window before the session is called. One lookAt(false) goes for each
        // look still held, to match the lookAt(true) that look made.
        const QStringList looking = std::exchange(window->looking, {});
        for (const QString &partner : looking)
            m_session.lookAt(partner, false);
    }
    if (m_connector == peer)
        m_connector = nullptr;
    watchBehind();
    // The window left without an answer, so the question passes to another attached one, or waits
    // for the next attach.
    if (m_askedForPassword == peer) {
        m_askedForPassword = nullptr;
        askForPasswordIfWanted();
    }
}

void SessionHost::askForPassword(PasswordKeychain *keychain)
{
    m_keychain = keychain;
    connect(keychain, &PasswordKeychain::settled, this, &SessionHost::askForPasswordIfWanted);
    askForPasswordIfWanted();
}

// Asks one window at a time: the first that is attached and open. While the one asked stays open
// and has not answered, nobody else is asked. With no window to ask, nothing is noted, and attach
// calls this again.
void SessionHost::askForPasswordIfWanted()
{
    if (!m_keychain || !m_keychain->wantsPassword() ||
        (m_askedForPassword && m_askedForPassword->isOpen()))
        return;
    for (const Window &window : m_windows) {
        if (window.peer && window.attached && window.peer->isOpen()) {
            m_askedForPassword = window.peer;
            window.peer->send(frameOf(Kind::AskPassword));
            return;
        }
    }
}

// Can be called at any time: it acts only when the answer changes. The deadline runs from the
// moment reading is first held and a second window that falls behind does not start it anew. With
// a deadline of 10 s, one that falls behind 4 s after the first has 6 s left.
void SessionHost::watchBehind()
{
    if (!m_sessionAlive)
        return;
    const bool behind = std::any_of(m_windows.begin(), m_windows.end(), [](const Window &w) {
        return w.peer && w.peer->isOpen() && w.peer->isBehind();
    });
    if (behind == m_session.isReadingHeld())
        return;
    m_session.holdReading(behind);
    if (behind)
        m_behindDeadline.start();
    else
        m_behindDeadline.stop();
}

void SessionHost::dropTheBehind()
{
    // Copied: a window dropped is forgotten at once.
    QList<QPointer<SeamPeer>> behind;
    for (const Window &window : m_windows) {
        if (window.peer && window.peer->isBehind())
            behind << window.peer;
    }
    for (const QPointer<SeamPeer> &peer : behind) {
        // Checked again, as dropping one peer may have ended another. The interval is divided as a
        // double so that 2500 ms reads as 2.5 s.
        if (peer)
            peer->drop(
                u"it stopped reading (%1 bytes waited for it for %2 s)"_s.arg(peer->waiting())
                    .arg(double(m_behindDeadline.interval()) / 1000.0));
    }
    watchBehind();
}

// Each command checked as the frame's reader gives it; one that cannot be read drops the
// window.
void SessionHost::handle(SeamPeer *peer, Kind kind, const QCborMap &message)
{
    // A peer already forgotten may still deliver a frame; it has no window any more and is
    // ignored.
    Window *window = windowOf(peer);
    if (!window)
        return;
    if (kind != Kind::Attach && !window->attached) {
        peer->drop(u"it sent a command before it attached"_s);
        return;
    }
    auto unreadable = [peer] { peer->drop(u"it sent a command that cannot be read"_s); };
    switch (kind) {
    case Kind::Attach: {
        // A second Attach is refused like an unreadable one: it would send the whole state and the
        // backlog again to a window that has them.
        const std::optional<qint64> since = readAttach(message);
        if (!since || window->attached)
            return unreadable();
        // Read before attach. messageReceived picks one window for each machine by this name, and
        // a window with an empty one gets no notifications.
        window->machine = readMachine(message);
        attach(*window, *since);
        return;
    }
    case Kind::Focus: {
        const std::optional<bool> focused = readFocus(message);
        if (!focused)
            return unreadable();
        window->focused = *focused;
        return;
    }
    case Kind::Connect:
        // Set before the call, so that facts sent or a name assigned while it runs already find
        // the connector.
        m_connector = peer;
        m_session.connectToGateway();
        // Called here as well because the connector may have changed though nothing in the session
        // did: connectedHere is worked out for each window in sendFacts.
        factsChanged();
        return;
    case Kind::Disconnect:
        m_session.disconnectFromGateway();
        return;
    case Kind::Close:
        m_session.close();
        return;
    case Kind::Send: {
        const auto send = readSend(message);
        if (!send)
            return unreadable();
        const SendQueue::Added added = m_session.send(send->text, send->partner);
        // Events the line caused go ahead of its answer, which carries the window's own seq so
        // that it can tell which line is answered.
        flush();
        peer->send(
            sendAnswerFrame({send->seq, added.queued, added.line, added.command, added.refusal}));
        return;
    }
    case Kind::OpenConversation:
    case Kind::CloseConversation: {
        const std::optional<QString> partner = readPartner(message);
        if (!partner)
            return unreadable();
        if (kind == Kind::OpenConversation)
            m_session.openConversation(*partner);
        else
            m_session.closeConversation(*partner);
        return;
    }
    case Kind::Look: {
        const auto looked = readLook(message);
        if (!looked)
            return unreadable();
        look(*window, looked->first, looked->second);
        return;
    }
    case Kind::ShowTxt: {
        const auto shown = readShowTxt(message);
        if (!shown)
            return unreadable();
        m_session.ShowTxt(shown->first, shown->second);
        return;
    }
    case Kind::AccountChanged:
        m_session.accountChanged();
        return;
    case Kind::Password: {
        const std::optional<QString> password = readPassword(message);
        if (!password)
            return unreadable();
        if (!m_keychain || peer != m_askedForPassword)
            return; // not asked of it: nothing to do with it
        // Cleared first: while it names an open window, askForPasswordIfWanted asks nobody, and a
        // password wanted again would go unasked.
        m_askedForPassword = nullptr;
        m_keychain->hold(*password);
        emit passwordGiven();
        // A connection that waits for its next attempt makes it now, with the password.
        m_session.retryConnection();
        return;
    }
    case Kind::LogFile: {
        const std::optional<bool> on = readLogFile(message);
        if (!on)
            return unreadable();
        // Kept here too, since facts takes logFileEnabled from this and not from the session. Set
        // first, so that facts sent during the next call already have it.
        m_logFileOn = *on;
        m_session.setLogFileEnabled(*on);
        factsChanged();
        return;
    }
    case Kind::SetIgnored: {
        const std::optional<QStringList> names = readLines(message);
        if (!names)
            return unreadable();
        m_session.ignoreList().load(*names);
        return;
    }
    case Kind::Older: {
        const auto older = readOlder(message);
        if (!older)
            return unreadable();
        // The lowest qint64 as the lower bound means none: the window gets up to the asked number
        // of entries just below the id it gave.
        sendBacklog(*window, kept(std::numeric_limits<qint64>::min(), older->first, older->second),
                    true);
        return;
    }
    default:
        // What only a core sends, from a window.
        peer->drop(u"it sent a frame that only a core sends (%1)"_s.arg(int(kind)));
        return;
    }
}

void SessionHost::attach(Window &window, qint64 since)
{
    // Done while the window is still unattached. What was packed goes to the others alone; this
    // window gets those entries from the ring in its backlog, and would otherwise get them twice.
    flush();
    window.attached = true;
    // Noted as told, so that sendFacts later sends this window facts only when they differ from
    // these.
    window.told = facts();
    window.told.connectedHere = false;
    window.peer->send(window.told.toMap());
    QList<User> users;
    const UserListModel &model = m_session.users();
    users.reserve(model.rowCount());
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        users << User{index.data(UserListModel::NameRole).toString(),
                      index.data(UserListModel::ProductRole).toString()};
    }
    window.peer->send(usersFrame(users));
    window.peer->send(linesFrame(Kind::Ignored, m_session.ignoreList().names()));
    window.peer->send(conversationsFrame(m_session.conversations().all()));
    // What the window has not seen: all of it after its last id, up to the last ringSize
    // entries, the last firstAttach on its first attach. A window that has seen more than
    // this core has (one that ran before this core lost its last entries) is shown nothing
    // again.
    sendBacklog(window,
                kept(since > 0 ? since : std::numeric_limits<qint64>::min(), newestId() + 1,
                     since > 0 ? ringSize : firstAttach),
                false);
    watchBehind();
    askForPasswordIfWanted();
}

// The last `most` entries with ids above `after` and below `before`: from the ring, and from
// the history for what lies before the ring.
QList<SessionEvents::Entry> SessionHost::kept(qint64 after, qint64 before, int most)
{
    QList<SessionEvents::Entry> entries;
    // An empty ring begins one past the newest id, so the loop below takes nothing from it and the
    // history is asked for all.
    const qint64 ringFirst = m_ring.isEmpty() ? newestId() + 1 : m_ring.firstId();
    const qint64 ringEnd = std::min(before, m_ring.lastId() + 1);
    // With ids 501 to 1000 in the ring, no lower bound and most 200: before 1001 gives 801 to 1000
    // from the ring alone. Before 551 gives 501 to 550, the ring's 50, and leaves 150 for the
    // history to find below 501.
    const qint64 ringBegin = std::max({after + 1, ringFirst, ringEnd - most});
    for (qint64 id = ringBegin; id < ringEnd; ++id)
        entries << m_ring.at(id);
    const int fromHistory = most - int(entries.size());
    // The history is left alone when the ring gave enough, or when nothing lies between after and
    // the ring: with after 500 and a ring from 501 there is no gap to fill.
    if (fromHistory <= 0 || after + 1 >= ringFirst || !historyReader())
        return entries;
    QList<SessionEvents::Entry> older;
    const QString own = m_session.strName();
    for (const HistoryEntry &h : m_reader->before(std::min(before, ringFirst), fromHistory)) {
        // The reader is given an upper bound and a number only, so the lower bound is kept here.
        if (h.id <= after)
            continue;
        SessionEvents::Entry e;
        e.id = h.id;
        e.at = h.at;
        e.text = h.text + u"\r\n"_s;
        // Laid out from the text without the line end that e.text has just been given.
        e.info = entryLayout(h.kind, h.sender, h.text);
        e.namesUser = h.namesUser();
        // Judged by the name the session has now, without regard to case. An entry with no sender
        // is nobody's, even while the user has no name.
        e.fromUser = !h.sender.isEmpty() && h.sender.compare(own, Qt::CaseInsensitive) == 0;
        if (h.whisper)
            e.partner = h.conversation;
        older << std::move(e);
    }
    // The history was asked for ids below the ring's first, so the two parts do not overlap.
    return older + entries;
}

HistoryReader *SessionHost::historyReader()
{
    const HistoryStore *store = m_session.history();
    if (!store)
        return nullptr;
    // One reader is kept between calls and replaced when the store's path changes. One that does
    // not open is let go, so the next call tries again and this one returns null, which kept takes
    // as no history.
    if (!m_reader || m_readerPath != store->path()) {
        m_reader = std::make_unique<HistoryReader>(store->path());
        m_readerPath = store->path();
        if (!m_reader->open())
            m_reader.reset();
    }
    return m_reader.get();
}

// Sends full pages as they fill, then a final one marked last, even if it is empty, so that the
// window knows the backlog is over. With pages of 100, 250 entries go as 100, 100 and 50; 200 go
// as 100, 100 and an empty one.
void SessionHost::sendBacklog(Window &window, const QList<SessionEvents::Entry> &entries,
                              bool older)
{
    Backlog page;
    page.newest = newestId();
    page.older = older;
    for (const SessionEvents::Entry &entry : entries) {
        page.entries << entry;
        if (page.entries.size() == backlogPage) {
            page.last = false;
            window.peer->send(backlogFrame(page));
            page.entries.clear();
        }
    }
    page.last = true;
    window.peer->send(backlogFrame(page));
}

qint64 SessionHost::newestId() const
{
    // Zero once the session is gone.
    return m_sessionAlive ? m_session.lastEntryId() : 0;
}

void SessionHost::beginArrival()
{
    m_inArrival = true;
    // One time for the whole arrival: showEntry gives it to each entry until endArrival.
    m_arrivalAt = QDateTime::currentMSecsSinceEpoch();
}

void SessionHost::endArrival()
{
    // Flushed while m_inArrival still holds, as takeFrame marks the frame with it. Facts and
    // conversations follow the entries they came with, and notifications come last.
    flush();
    m_inArrival = false;
    if (m_factsDirty)
        sendFacts();
    if (m_conversationsDirty)
        sendConversations();
    sendNotifications();
}

void SessionHost::showEntry(const QString &entry, const EntryInfo &info, EntryMarks marks)
{
    SessionEvents::Entry e;
    // Numbered by the session, as its history keeps it; its conversations' markers go by it.
    e.id = marks.id > 0 ? marks.id : m_session.lastEntryId();
    e.partner = marks.partner;
    e.at = m_inArrival ? m_arrivalAt : QDateTime::currentMSecsSinceEpoch();
    e.text = entry;
    e.info = info;
    e.fromUser = marks.fromUser;
    e.namesUser = marks.namesUser;
    // Checked before packing, so a long arrival goes as several frames, and a frame may pass the
    // limit by what is packed after the check.
    if (m_packer.size() >= SessionEvents::Packer::frameBytes)
        flush();
    // Packed and put in the ring together: the ring is given where the text lies among the frame's
    // texts, and flush later gives it the frame and where those texts begin. An offset of 1000
    // units is 2000 bytes past textAt.
    m_ring.add(e, m_packer.entry(e));
    flushOutsideArrival();
}

void SessionHost::messageReceived(ChatView::Message kind, QStringView user, QStringView text,
                                  bool fromSelf, bool namesUser)
{
    const SessionEvents::MessageKind packed = messageKindOf(kind);
    // Works when the message's entry was the last thing packed; namesUser is then already among
    // the entry's flags. Outside an arrival showEntry has flushed and left the packer empty, so
    // the message goes as a record of its own.
    if (!m_packer.messageOfLastEntry(packed, user, text, fromSelf))
        m_packer.message(packed, user, text, fromSelf, namesUser);
    // A whisper is for the user whatever it says; talk and emotes are when they name the user and
    // are not the user's own.
    const bool forUser = kind == ChatView::Message::WhisperFrom || (!fromSelf && namesUser);
    const auto attached = [](const Window &w) { return w.peer && w.attached && w.peer->isOpen(); };
    // One focused window is enough to keep all of them quiet.
    if (forUser && std::none_of(m_windows.begin(), m_windows.end(),
                                [&](const Window &w) { return attached(w) && w.focused; })) {
        QStringList machines;
        for (Window &window : m_windows) {
            // The first window of each named machine is told, in the order they were added: two
            // windows on one machine and one on another make two notifications. They wait in
            // toNotify until the entries have been sent.
            if (!attached(window) || window.machine.isEmpty() || machines.contains(window.machine))
                continue;
            machines << window.machine;
            window.toNotify.append({int(packed), user.toString(), text.toString()});
        }
    }
    flushOutsideArrival();
}

// Only the window whose Connect made the connection shows the box; the others are told the
// name alone.
void SessionHost::nameAssigned(const QString &name, NameBox box)
{
    // The frames below do not go through m_packer, so what it holds must leave first or the name
    // would overtake it.
    flush();
    for (Window &window : m_windows) {
        if (!window.peer || !window.attached)
            continue;
        SessionEvents::Packer own;
        own.nameAssigned(name, quint8(window.peer == m_connector ? box : NameBox::None));
        window.peer->sendEncoded(own.takeFrame(m_inArrival));
    }
}

void SessionHost::channelJoined(QStringView channel)
{
    m_packer.channelJoined(channel);
    flushOutsideArrival();
}

void SessionHost::channelLeft()
{
    m_packer.channelLeft();
    flushOutsideArrival();
}

// Turns the model's signals into user events in the same packer as the entries, so that joins and
// leaves keep their place among the lines of an arrival.
void SessionHost::watchUsers()
{
    const UserListModel &model = m_session.users();
    auto nameAt = [&model](int row) {
        return model.index(row).data(UserListModel::NameRole).toString();
    };
    auto productAt = [&model](int row) {
        return model.index(row).data(UserListModel::ProductRole).toString();
    };
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [this, nameAt, productAt](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row)
                    m_packer.userAdded(nameAt(row), productAt(row));
                flushOutsideArrival();
            });
    // Before the removal, while the rows can still be asked for their names.
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, nameAt](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row)
                    m_packer.userRemoved(nameAt(row));
                flushOutsideArrival();
            });
    // A changed user goes as added again, under the same name and with the product as it is now.
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [this, nameAt, productAt](const QModelIndex &from, const QModelIndex &to) {
                for (int row = from.row(); row <= to.row(); ++row)
                    m_packer.userAdded(nameAt(row), productAt(row));
                flushOutsideArrival();
            });
    // A merge's changes go as they are, never the whole list again: a busy channel's arrival
    // merges dozens of joins and leaves among thousands of users.
    connect(&model, &UserListModel::aboutToMerge, this,
            [this](const QList<UserListModel::Merged> &changes) {
                for (const UserListModel::Merged &change : changes) {
                    if (change.here)
                        m_packer.userAdded(change.name, change.product);
                    else
                        m_packer.userRemoved(change.name);
                }
                m_usersMerged = true;
            });
    // A merge ends in a reset too. The flag set in aboutToMerge says its changes are already
    // packed, and exchange clears it so that the next plain reset sends the list anew: cleared,
    // then each user.
    connect(&model, &QAbstractItemModel::modelReset, this, [this, &model, nameAt, productAt] {
        if (std::exchange(m_usersMerged, false)) {
            flushOutsideArrival();
            return;
        }
        m_packer.usersCleared();
        for (int row = 0; row < model.rowCount(); ++row)
            m_packer.userAdded(nameAt(row), productAt(row));
        flushOutsideArrival();
    });
}

// Called after something is packed. Inside an arrival it does nothing and endArrival does the same
// work once for all of it; outside, the order is the same: events, facts, conversations,
// notifications.
void SessionHost::flushOutsideArrival()
{
    if (m_inArrival)
        return;
    flush();
    if (m_factsDirty)
        sendFacts();
    if (m_conversationsDirty)
        sendConversations();
    sendNotifications();
}

void SessionHost::flush()
{
    if (!m_packer.isEmpty()) {
        qsizetype textAt = 0;
        const QByteArray frame = m_packer.takeFrame(m_inArrival, &textAt);
        // Each frame taken from m_packer must be handed to the ring, whose entries since the last
        // frame have their texts in this one.
        m_ring.sent(frame, textAt);
        for (Window &window : m_windows) {
            if (window.peer && window.attached)
                window.peer->sendEncoded(frame);
        }
    }
    // Looked at even when nothing was packed, as frames sent elsewhere may have put a window
    // behind too.
    watchBehind();
}

// After the arrival's frames, so that what a notification tells is in the window's log.
void SessionHost::sendNotifications()
{
    for (Window &window : m_windows) {
        // Taken out whether or not the window is still there, so what was meant for one that left
        // goes with it.
        const QList<Notification> toNotify = std::exchange(window.toNotify, {});
        for (const Notification &notification : toNotify) {
            if (window.peer && window.attached)
                window.peer->send(notifyFrame(notification));
        }
    }
}

// Inside an arrival this only marks the facts, so many changes there cost one sending. Outside,
// packed events go first, so that the facts do not overtake them.
void SessionHost::factsChanged()
{
    m_factsDirty = true;
    if (!m_inArrival) {
        flush();
        sendFacts();
    }
}

// The facts all windows share. connectedHere is left for attach and sendFacts to set, as it
// differs from window to window.
SessionFacts SessionHost::facts() const
{
    SessionFacts f;
    f.state = int(m_session.state());
    f.host = m_session.host();
    f.port = m_session.port();
    f.wantsConnection = m_session.wantsConnection();
    f.canSend = m_session.canSend();
    f.name = m_session.strName();
    f.channel = m_session.channel();
    f.nameOverdue = m_session.nameOverdue();
    f.nameOverdueText = f.nameOverdue ? m_session.nameOverdueText() : QString();
    const QDeadlineTimer due = m_session.reconnectDue();
    // Time left while waiting for a next attempt, 0 when it is already due, and -1 when no attempt
    // is timed.
    f.reconnectInMsec = m_session.state() == ChatSession::State::Waiting && !due.isForever()
                            ? std::max<qint64>(0, due.remainingTime())
                            : -1;
    f.reconnectAttempt = m_session.reconnectAttempt();
    f.waitsStarted = m_waitsStarted;
    f.failures = m_failures;
    f.lastFailure = m_lastFailure;
    f.waitingLines = m_session.waitingLines();
    f.hiddenLines = m_session.hiddenLines();
    f.logProblem = m_logProblem;
    f.logFileEnabled = m_logFileOn;
    return f;
}

void SessionHost::sendFacts()
{
    // Cleared before sending, so that a change that comes up meanwhile marks the facts again.
    m_factsDirty = false;
    const SessionFacts now = facts();
    for (Window &window : m_windows) {
        if (!window.peer || !window.attached)
            continue;
        SessionFacts own = now;
        // True for the window whose Connect came last, and for that one only while the session
        // wants a connection.
        own.connectedHere = m_connector && window.peer == m_connector && now.wantsConnection;
        if (own == window.told)
            continue;
        window.told = own;
        window.peer->send(own.toMap());
    }
}

// Keeps the session's looks in balance: each name in window.looking stands for one lookAt(true),
// given back by one lookAt(false) here or in forget. A look at a conversation that is not there is
// ignored.
void SessionHost::look(Window &window, const QString &partner, bool looking)
{
    const Conversations &conversations = m_session.conversations();
    if (looking) {
        if (conversations.indexOf(partner) < 0)
            return;
        window.looking << partner;
        m_session.lookAt(partner, true);
        return;
    }
    // A window's word that it stops counts only if it holds a look; otherwise it would take away
    // one the session counts for another window.
    const qsizetype at = window.looking.indexOf(partner);
    if (at < 0)
        return;
    window.looking.removeAt(at);
    m_session.lookAt(partner, false);
}

// What changed is told once an arrival's entries are in: only the conversations that changed
// or opened, since a session may have thousands and an arrival changes a few.
void SessionHost::conversationChanged(qsizetype index)
{
    // A conversation opens after the others, so the places told stand until one closes.
    m_changedConversations << index;
    conversationsChanged();
}

void SessionHost::conversationsChanged()
{
    m_conversationsDirty = true;
    if (!m_inArrival) {
        flush();
        sendConversations();
    }
}

void SessionHost::sendConversations()
{
    m_conversationsDirty = false;
    const QList<Conversations::Conversation> &all = m_session.conversations().all();
    // Emptied even when the whole list goes, since the places were noted before a conversation
    // closed and may no longer fit.
    QList<qsizetype> places = std::exchange(m_changedConversations, {});
    if (std::exchange(m_conversationsWhole, false)) {
        sendToAttached(conversationsFrame(all));
        return;
    }
    // A conversation may change many times in an arrival: places 7, 3, 7 become 3, 7, and each is
    // told once.
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    sendToAttached(conversationChangesFrame(all, places));
}

// Encodes once for all the windows. It goes past the packer, so callers flush first where order
// matters.
void SessionHost::sendToAttached(const QCborMap &frame)
{
    const QByteArray encoded = Frame::encode(frame);
    for (Window &window : m_windows) {
        if (window.peer && window.attached)
            window.peer->sendEncoded(encoded);
    }
}
