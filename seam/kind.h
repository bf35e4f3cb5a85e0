#pragma once

#include <QCborMap>
#include <QLatin1StringView>

// What a frame is: the number under the key "kind" of its map. A kind that this side does not
// know ends the link, as any frame it cannot read does: dispatch goes through a table of the
// kinds, never by a name looked up at run time.
enum class Kind : int {
    // Kept the same in every version of the seam (see Hello), with the same fields, so that
    // a window can always stop a core it cannot otherwise speak with.
    Hello = 1,
    // A window asks the core to end.
    Stop = 2,

    // From the core to a window (SessionEvents, SessionMessages).
    Events = 16,
    Facts = 17,
    Users = 18,
    Backlog = 19,
    SendAnswer = 20,
    Unsent = 21,
    Ignored = 22,
    Conversations = 23,
    ConversationChanges = 24,
    AskPassword = 25,
    Notify = 26,

    // From a window to the core (SessionMessages).
    Attach = 32,
    Connect = 33,
    Disconnect = 34,
    Close = 35,
    Send = 36,
    ShowTxt = 37,
    AccountChanged = 38,
    LogFile = 39,
    SetIgnored = 40,
    Older = 41,
    OpenConversation = 42,
    CloseConversation = 43,
    Look = 44,
    Password = 45,
    Focus = 46,
};

inline constexpr QLatin1StringView kindKey{"kind"};

// Whether every version of the seam has the kind (Hello and Stop).
constexpr bool isFrozenKind(int kind)
{
    return kind == int(Kind::Hello) || kind == int(Kind::Stop);
}

// Whether this version knows the kind.
bool isKnownKind(int kind);

// The kind a frame's map names, or 0 where it names none that is a whole number.
int kindOf(const QCborMap &map);

// A map for a frame of the kind, to which the kind's fields are added.
QCborMap frameOf(Kind kind);
