#pragma once

#include "entrykind.h"

#include <QString>
#include <QStringView>

// What the receive path needs of whoever shows the chat: the chat log and the name the gateway
// assigned. The connection's owner (GatewayClient) stands here between the receive path and
// the session, and tests record through it.
class ChatView
{
public:
    // The lines whose text may be meant for the user.
    enum class Message { WhisperFrom, Talk, Emote };

    virtual ~ChatView() = default;

    // Appends strTxt (which already ends with CR LF) to the chat log; info tells which event
    // made it and where its name and message stand.
    virtual void ShowTxt(const QString &strTxt, const EntryInfo &info) = 0;

    // The gateway assigned this name (2010), right after the entry that says so. Nothing waits
    // for it: a view that shows the name in a box does so without holding up the arrival.
    virtual void nameAssigned(const QString &name) = 0;

    // Every entry of one arrival comes between these two calls, so a view may show them
    // together; an assigned name may come between them too. Arrivals never nest.
    virtual void beginArrival() {}
    virtual void endArrival() {}

    // What some event lines say beyond their entry, for a view that keeps more than the log:
    // who is in the channel, which channel it is, and messages that may name the user. Each
    // is called right after the line's entry was shown; a view that keeps only the log leaves
    // them be. The texts are valid for the call only.
    virtual void userPresent(QStringView /*user*/, QStringView /*product*/) {}
    virtual void userJoined(QStringView /*user*/, QStringView /*product*/) {}
    virtual void userLeft(QStringView /*user*/) {}
    virtual void channelJoined(QStringView /*channel*/) {}
    virtual void messageReceived(Message /*kind*/, QStringView /*user*/, QStringView /*text*/) {}
    // The next entry is the gateway's refusal of a line it was sent (1019): called just before
    // it, so that a view that knows what went out can tell which line it answers.
    virtual void lineRefused() {}
    // The connection is closed, by either end: nobody is in a channel any more.
    virtual void channelLeft() {}
};

// One arrival of a view: begun when this is made, ended when it goes, however the handling ends.
class ArrivalScope
{
public:
    explicit ArrivalScope(ChatView &view) : m_view(view) { m_view.beginArrival(); }
    ~ArrivalScope() { m_view.endArrival(); }
    ArrivalScope(const ArrivalScope &) = delete;
    ArrivalScope &operator=(const ArrivalScope &) = delete;

private:
    ChatView &m_view;
};
