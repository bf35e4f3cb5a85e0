#pragma once

#include <QStringView>

// Which event made a chat-log entry. The receive path knows it for every entry it makes, and the
// window for its own, so a view can style an entry without reading its text again.
enum class EntryKind : unsigned char {
    Raw,            // a gateway line that is not an event line, shown as it came
    Presence,       // 1001, 1002, 1003: who is here, who joined, who left
    WhisperFrom,    // 1004
    WhisperTo,      // 1010
    Talk,           // 1005
    Emote,          // 1023
    Broadcast,      // 1006
    ChannelJoined,  // 1007
    ChannelRefused, // 1013, 1014, 1015: full, missing, restricted
    Info,           // 1016, 1018, 2010: the gateway's own texts and the assigned name
    Error,          // 1019, 3000
    OwnLine,        // the echo of a line the user typed
    Notice,         // the client's own words: not sent, the connection closed, a socket error
};

// An entry's kind and where in its text the user's name and the message stand, as offsets
// into the entry (a length of 0: the entry has none). Offsets count from the entry's start,
// before anything a view puts in front of it (a timestamp).
struct EntryInfo
{
    EntryKind kind = EntryKind::Notice;
    qsizetype nameFrom = 0;
    qsizetype nameLength = 0;
    qsizetype messageFrom = 0;
    qsizetype messageLength = 0;

    QStringView name(QStringView entry) const { return entry.sliced(nameFrom, nameLength); }
    QStringView message(QStringView entry) const
    {
        return entry.sliced(messageFrom, messageLength);
    }
    friend bool operator==(const EntryInfo &, const EntryInfo &) = default;
};

// Whether an entry is the gateway's own text and nothing else: a raw line, or an Info or Error
// entry that is its quoted text alone (1016, 1018, 1019, 3000; not 2010's "Assigned Name: ").
// Such a text may read like any other entry ("<bob> ..."), so a record of the log marks it.
inline bool isGatewayTextAlone(const EntryInfo &info, QStringView entry)
{
    if (info.kind == EntryKind::Raw)
        return true;
    if (info.kind != EntryKind::Info && info.kind != EntryKind::Error)
        return false;
    const qsizetype text = entry.endsWith(u"\r\n") ? entry.size() - 2 : entry.size();
    return info.nameLength == 0 && info.messageFrom == 0 && info.messageLength == text;
}
