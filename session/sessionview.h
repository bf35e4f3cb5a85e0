#pragma once

#include "chatview.h"
#include "entrykind.h"
#include "mention.h"

#include <QString>
#include <QStringView>

// What a session (ChatSession) tells whoever shows it, in the order it happened: the entries
// to show, each with what was decided of it, the arrivals they came in, the messages that may
// be meant for the user, the names the gateway assigned with how to show each, and the channel
// joined and left. Nothing
// here waits: a call returns at once, whatever the view does with it, and the session goes on.
// What an ignored user said never comes here. The texts of the calls that take views are valid
// for the call only.
class SessionView
{
public:
    // How a name the gateway assigned is shown to the user.
    enum class NameBox {
        // In the box the user closes with OK, and nothing shown after it until then: the
        // user's own Connect asked to be told.
        Holding,
        // In a box that holds nothing, a further name replacing its text: a connection made
        // again by itself was given another name than before.
        Changed,
        // Not at all: a connection made again by itself was given the same name.
        None,
    };

    virtual ~SessionView() = default;

    // Every entry of one arrival from the gateway comes between these two, so a view may show
    // them together. Arrivals never nest; entries also come outside them (the session's own
    // words, such as a closed connection).
    virtual void beginArrival() {}
    virtual void endArrival() {}

    // An entry to show, ending with CR LF; info tells which event made it and where its name
    // and message stand, marks whether its name is the user's and whether it names the user.
    virtual void showEntry(const QString &entry, const EntryInfo &info, EntryMarks marks) = 0;
    // A talk, emote or whisper came right after its entry: from the user's own assigned name
    // (fromSelf, compared exactly), and naming the user as a whole word (namesUser, as the
    // entry's marks tell).
    virtual void messageReceived(ChatView::Message /*kind*/, QStringView /*user*/,
                                 QStringView /*text*/, bool /*fromSelf*/, bool /*namesUser*/)
    {
    }
    // The gateway assigned a name, right after the entry that says so.
    virtual void nameAssigned(const QString & /*name*/, NameBox /*box*/) {}
    // The gateway put the user in this channel, right after the entry that says so; or the
    // connection ended, and the user is in none.
    virtual void channelJoined(QStringView /*channel*/) {}
    virtual void channelLeft() {}
};
