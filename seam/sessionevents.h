#pragma once

#include "entrykind.h"

#include <QByteArray>
#include <QCborMap>
#include <QString>
#include <QStringView>

// What a session tells its windows as it happens, one frame for each arrival from the gateway
// (or for each event outside one), packed so that a flood costs the seam little more than a
// copy of its text:
//
//   { "kind": Kind::Events, "first": id of the first entry, "at": ms (UTC) of the first entry,
//     "arrival": true when the events are one arrival's,
//     "text": bytes, every text of the events back to back, UTF-16 little-endian,
//     "events": bytes, the events' records back to back }
//
//   record   = [partner] entry | name | joined | left | message | added | removed | cleared
//   entry    = 1 flags:u8 kind:u8 0:u8 units:u32 nameFrom:u32 nameLength:u32
//              messageFrom:u32 messageLength:u32 atAfter:u32
//   partner  = 9 units:u32     (the whisper partner whose conversation the next entry is in)
//   name     = 2 box:u8 units:u32
//   joined   = 3 units:u32
//   left     = 4
//   message  = 5 flags:u8 userUnits:u32 textUnits:u32     (one whose strings are not its entry's)
//   added    = 6 nameUnits:u32 productUnits:u32
//   removed  = 7 nameUnits:u32
//   cleared  = 8
//
// All numbers are little-endian. Each record's texts follow the text of the record before it
// in "text"; "units" counts UTF-16 units. Entries take ids one after another from "first", and
// their times are "at" plus atAfter. An entry's flags: bit 0 its name is the user's own, bit 1
// it names the user, bit 2 a message came with it (its user and text are the entry's name and
// message), bits 3-4 the message's kind, bit 5 the message is from the user's own name exactly.
// A reader checks every record against the bounds of what came: a frame that breaks them is
// not read at all.
namespace SessionEvents {

enum class MessageKind : quint8 { WhisperFrom, Talk, Emote };

struct Entry
{
    qint64 id = 0;
    qint64 at = 0;
    QString text;
    EntryInfo info;
    bool fromUser = false;
    bool namesUser = false;
    // The whisper partner whose conversation it is in too (EntryMarks::partner); empty for
    // one of the channel's alone.
    QString partner;
    // A message came with it: its kind, and whether it is from the user's own name exactly.
    bool message = false;
    MessageKind messageKind = MessageKind::Talk;
    bool fromSelf = false;
};

// What a reader hands on, in order; the texts are valid for the call only.
class Sink
{
public:
    virtual ~Sink() = default;
    virtual void beginArrival() {}
    virtual void endArrival() {}
    virtual void entry(const Entry &entry) = 0;
    // A message whose user and text are not its entry's name and message.
    virtual void message(MessageKind /*kind*/, QStringView /*user*/, QStringView /*text*/,
                         bool /*fromSelf*/, bool /*namesUser*/)
    {
    }
    virtual void nameAssigned(const QString & /*name*/, quint8 /*box*/) {}
    virtual void channelJoined(QStringView /*channel*/) {}
    virtual void channelLeft() {}
    virtual void userAdded(QStringView /*name*/, QStringView /*product*/) {}
    virtual void userRemoved(QStringView /*name*/) {}
    virtual void usersCleared() {}
};

// Gathers events for one frame.
class Packer
{
public:
    // Entries come with ids one after another (a frame is taken before one that does not),
    // each at most 49 days after the first. Where the entry's text lies among the frame's
    // texts, in UTF-16 units (see takeFrame).
    qsizetype entry(const Entry &entry);
    void message(MessageKind kind, QStringView user, QStringView text, bool fromSelf,
                 bool namesUser);
    // A message that came with the entry packed last, whose user and text are the entry's
    // name and message: it goes as the entry's flags. False, with nothing packed, otherwise.
    bool messageOfLastEntry(MessageKind kind, QStringView user, QStringView text, bool fromSelf);
    void nameAssigned(QStringView name, quint8 box);
    void channelJoined(QStringView channel);
    void channelLeft();
    void userAdded(QStringView name, QStringView product);
    void userRemoved(QStringView name);
    void usersCleared();

    bool isEmpty() const { return m_records.isEmpty(); }
    // Bytes gathered: a frame is taken before it grows past what one may hold.
    qsizetype size() const { return m_records.size() + m_text.size(); }
    // A frame is best taken before this many bytes are gathered.
    static constexpr qsizetype frameBytes = 256 * 1024;
    // The frame of what was gathered, encoded (sent as it is to every window), and a fresh
    // start; empty where it would be too long for a frame. textAt, when given, is where in
    // the frame the texts begin: an entry's text lies there, at twice textOffset() as it was
    // when the entry was packed.
    QByteArray takeFrame(bool arrival, qsizetype *textAt = nullptr);
    // UTF-16 units of text gathered so far.
    qsizetype textOffset() const { return m_text.size() / 2; }

private:
    void addText(QStringView text);

    QByteArray m_records;
    QByteArray m_text;
    // Where the last record, when it is an entry, and its text begin; -1: it is not one.
    qsizetype m_lastEntry = -1;
    qsizetype m_lastEntryText = 0;
    qint64 m_first = 0;
    qint64 m_at = 0;
    qint64 m_nextId = 0;
};

// Reads an Events frame into the sink; false, with nothing handed on, where it breaks the
// format. Every event is checked before the first is handed on.
bool read(const QCborMap &frame, Sink &sink);
// The same from the frame's payload as it came, undecoded (FrameReader::setRawKind): the map
// is read as it stands, its two byte strings where they lie, so a flood is copied once, into
// the texts handed on. The payload must be one CBOR map, written as Packer writes it (each
// key once, byte strings of a known length), and nothing after it.
bool readPayload(QByteArrayView payload, Sink &sink);

} // namespace SessionEvents
