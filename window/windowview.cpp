/*
 * Passes what the session tells on to the log, the partner tabs, the alert, the completer and the
 * presence filter, or queues it while a holding box is open. Each queueing method checks m_holding
 * first and stores a copy in m_held, so order is kept across the different kinds of event.
 * nameBoxClosed() replays that queue through the same paths. m_inArrival puts off the flush, so
 * that a run of entries ends in a single one.
 */
#include "windowview.h"

#include "desktop/messagealert.h"
#include "entry/namecompleter.h"
#include "log/chatlog.h"
#include "presencefilter.h"
#include "tabs/conversationtabs.h"

WindowView::WindowView(ChatLog &log, MessageAlert &alert, Hooks hooks)
    : m_log(log), m_alert(alert), m_hooks(std::move(hooks))
{
}

void WindowView::beginArrival()
{
    m_inArrival = true;
}

void WindowView::endArrival()
{
    // Not queued while a box is open: the flag follows the session's arrival even when its entries
    // are waiting in m_held.
    m_inArrival = false;
    flush();
}

void WindowView::flush()
{
    m_log.flush();
    if (m_tabs)
        m_tabs->flush();
}

void WindowView::showEntry(const QString &entry, const EntryInfo &info, EntryMarks marks)
{
    if (m_holding) {
        Held held;
        held.text = entry;
        held.info = info;
        held.marks = marks;
        m_held.push_back(std::move(held));
        return;
    }
    show(entry, info, marks);
    if (!m_inArrival)
        flush();
}

void WindowView::show(const QString &entry, const EntryInfo &info, const EntryMarks &marks)
{
    // A hidden entry stops here, before the completer, the log and the tabs.
    if (m_presence && m_presence->hides(info.kind))
        return;
    if (m_completer && info.kind == EntryKind::WhisperTo)
        m_completer->whispered(info.name(entry).toString());
    m_log.append(entry, info, marks);
    // A channel's line costs the partners' tabs nothing.
    if (m_tabs && !marks.partner.isEmpty())
        m_tabs->append(entry, info, marks);
}

void WindowView::messageReceived(ChatView::Message kind, QStringView user, QStringView text,
                                 bool fromSelf, bool namesUser)
{
    if (m_holding) {
        Held held;
        held.what = Held::What::Message;
        held.text = text.toString();
        held.kind = kind;
        held.user = user.toString();
        held.fromSelf = fromSelf;
        held.namesUser = namesUser;
        m_held.push_back(std::move(held));
        return;
    }
    tell(kind, user, text, fromSelf, namesUser);
}

void WindowView::tell(ChatView::Message kind, QStringView user, QStringView text, bool fromSelf,
                      bool namesUser)
{
    m_alert.received(kind, fromSelf, namesUser, user, text);
    // Who spoke is read from the log when a completion begins; a whisper's sender is known
    // from now on.
    if (m_completer && kind == ChatView::Message::WhisperFrom && !fromSelf)
        m_completer->whispered(user.toString());
}

void WindowView::nameAssigned(const QString &name, NameBox box)
{
    if (m_holding) {
        Held held;
        held.what = Held::What::Name;
        held.text = name;
        held.box = box;
        m_held.push_back(std::move(held));
        return;
    }
    switch (box) {
    case NameBox::Holding:
        // The box never hides an entry that came before it.
        flush();
        // Set before the hook runs, since the box may be closed before the hook returns. Set
        // afterwards, nameBoxClosed() would find nothing held and return, and the view would then
        // hold with no box open.
        m_holding = true;
        m_hooks.nameBox(name);
        break;
    case NameBox::Changed:
        m_hooks.changedName(name);
        break;
    case NameBox::None:
        break;
    }
}

void WindowView::channelJoined(QStringView channel)
{
    if (m_holding) {
        Held held;
        held.what = Held::What::Channel;
        held.text = channel.toString();
        m_held.push_back(std::move(held));
        return;
    }
    if (m_presence)
        m_presence->restartCount();
}

void WindowView::channelLeft()
{
    if (m_holding) {
        Held held;
        // The text stays null, which is how the replay tells a leave from a join.
        held.what = Held::What::Channel;
        m_held.push_back(std::move(held));
        return;
    }
    if (m_presence)
        m_presence->restartCount();
}

void WindowView::nameBoxClosed()
{
    if (!m_holding)
        return;
    // Cleared first, or the replayed names and channels would be queued again.
    m_holding = false;
    // What waited reaches the log in one edit, as an arrival's entries do.
    const bool inArrival = std::exchange(m_inArrival, true);
    // With entry A, a holding name and entry B waiting, A is shown, the name opens its box and
    // sets m_holding, and B stays queued for the next close.
    while (!m_held.empty() && !m_holding) {
        // Taken off the queue before it is handled, because a box closed within its hook re-enters
        // this method and drains the same queue.
        Held held = std::move(m_held.front());
        m_held.pop_front();
        switch (held.what) {
        case Held::What::Entry:
            show(held.text, held.info, held.marks);
            break;
        case Held::What::Message:
            tell(held.kind, held.user, held.text, held.fromSelf, held.namesUser);
            break;
        case Held::What::Name:
            nameAssigned(held.text, held.box);
            break;
        case Held::What::Channel:
            if (held.text.isNull())
                channelLeft();
            else
                channelJoined(held.text);
            break;
        }
    }
    // If the box closed in the middle of an arrival, this restores true and the flush is left to
    // endArrival().
    m_inArrival = inArrival;
    if (!m_inArrival)
        flush();
}
