#pragma once

#include "sessionview.h"

#include <QString>

#include <deque>
#include <functional>

class ChatLog;
class ConversationTabs;
class MessageAlert;
class NameCompleter;
class PresenceFilter;

// What the window shows of the chat its session tells it: the entries go to the log (and one in a
// whisper partner's conversation to the partner's tab as well), a message
// that may be meant for the user to the alert, the names whispered with to the completer, an
// assigned name to its box; joins and leaves the user asked not to see are left out. The entries
// of one arrival reach the log in one edit, and those
// before a name box in one more before the box opens. It decides nothing about an entry: the
// session has (whether it is shown at all, whether it names the user).
//
// The holding box (of a name assigned on the user's own Connect) holds the showing: from the
// moment it opens until the window says it was closed, everything the session tells (entries,
// messages, further names) waits here in order, and is then shown as if it had come just then,
// up to the next holding box, if one came meanwhile. The session does not wait meanwhile: the
// connection, the log file and the list of who is here go on.
class WindowView : public SessionView
{
public:
    struct Hooks
    {
        // Opens the holding box; the window calls nameBoxClosed() once it is closed, which may
        // be before this returns.
        std::function<void(const QString &)> nameBox;
        // Shows a name assigned anew in the box that holds nothing, and returns at once.
        std::function<void(const QString &)> changedName;
    };

    WindowView(ChatLog &log, MessageAlert &alert, Hooks hooks);

    // The names whispered with are known to it from then on (who spoke last it reads from the
    // log itself).
    void setCompleter(NameCompleter *completer) { m_completer = completer; }
    // With a filter, the joins and leaves it keeps out are not shown (the session's log file
    // keeps them all the same).
    void setPresenceFilter(PresenceFilter *filter) { m_presence = filter; }
    // An entry in a whisper partner's conversation goes to the partner's tab too.
    void setTabs(ConversationTabs *tabs) { m_tabs = tabs; }

    void beginArrival() override;
    void endArrival() override;
    void showEntry(const QString &entry, const EntryInfo &info, EntryMarks marks) override;
    void messageReceived(ChatView::Message kind, QStringView user, QStringView text, bool fromSelf,
                         bool namesUser) override;
    void nameAssigned(const QString &name, NameBox box) override;
    void channelJoined(QStringView channel) override;
    void channelLeft() override;

    // The holding box was closed: what waited is shown, up to the next holding box.
    void nameBoxClosed();
    // A holding box is open.
    bool isHolding() const { return m_holding; }

private:
    // One thing told while a holding box was open.
    struct Held
    {
        enum class What { Entry, Message, Name, Channel } what = What::Entry;
        QString text; // the entry, the message's text, the name or the channel (none: left)
        EntryInfo info;
        EntryMarks marks;
        ChatView::Message kind = ChatView::Message::Talk;
        QString user;
        bool fromSelf = false;
        bool namesUser = false;
        NameBox box = NameBox::None;
    };

    void show(const QString &entry, const EntryInfo &info, const EntryMarks &marks);
    void flush();
    void tell(ChatView::Message kind, QStringView user, QStringView text, bool fromSelf,
              bool namesUser);

    ChatLog &m_log;
    MessageAlert &m_alert;
    Hooks m_hooks;
    NameCompleter *m_completer = nullptr;
    PresenceFilter *m_presence = nullptr;
    ConversationTabs *m_tabs = nullptr;
    bool m_inArrival = false;
    bool m_holding = false;
    std::deque<Held> m_held;
};
