/*
 * Packs a session's events into one frame and reads them back as calls to a Sink. A frame carries
 * two byte strings: the records, each a type byte with its fixed fields, and the text, where the
 * strings of all records lie end to end as UTF-16. Packer appends to both until takeFrame wraps
 * them in a CBOR map and starts over. read and readPayload open that map and run a Reader over the
 * strings twice, first without a sink to check them, then to deliver, so that a broken frame hands
 * on nothing.
 */
#include "sessionevents.h"

#include "frame.h"
#include "kind.h"

#include <QBuffer>
#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace SessionEvents {

namespace {

constexpr auto firstKey = "first"_L1;
constexpr auto atKey = "at"_L1;
constexpr auto arrivalKey = "arrival"_L1;
constexpr auto textKey = "text"_L1;
constexpr auto eventsKey = "events"_L1;

// The numbers go into the frames, so a record put in the middle would change what those after it
// mean to the other side.
enum Record : quint8 {
    EntryRecord = 1,
    NameRecord,
    JoinedRecord,
    LeftRecord,
    MessageRecord,
    AddedRecord,
    RemovedRecord,
    ClearedRecord,
    PartnerRecord,
};

// Bits 3 and 4 hold the message's kind as a number, so a kind of 2 packs as 16; the others are
// plain flags. Message records use the same layout.
enum EntryFlag : quint8 {
    FromUser = 1,
    NamesUser = 2,
    WithMessage = 4,
    MessageKindShift = 3,
    MessageKindMask = 3 << MessageKindShift,
    FromSelf = 32,
};
constexpr quint8 knownEntryFlags = FromUser | NamesUser | WithMessage | MessageKindMask | FromSelf;
// An entry kind numbered higher than this is refused by the reader, so a new last kind has to be
// named here.
constexpr quint8 lastEntryKind = quint8(EntryKind::Notice);
// Type, flags, kind and a zero take a byte each, then come six 32-bit numbers: 28 bytes.
constexpr qsizetype entryRecordSize = 4 + 6 * 4;

void put8(QByteArray &out, quint8 value)
{
    out.append(char(value));
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// The text's UTF-16 units, little-endian, at the end of out.
void putUnits(QByteArray &out, QStringView text)
{
    // Where memory holds the units in the frame's order already, they are copied in one go;
    // elsewhere each is swapped.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        out.append(reinterpret_cast<const char *>(text.data()), text.size() * 2);
    } else {
        const qsizetype at = out.size();
        out.resize(at + text.size() * 2);
        qToLittleEndian<char16_t>(text.data(), text.size(), out.data() + at);
    }
}

// Reads the records, each checked against what is left; hands on only when deliver is set.
class Reader
{
public:
    Reader(QByteArrayView records, QByteArrayView text, qint64 first, qint64 at)
        : m_records(records), m_text(text), m_id(first), m_at(at)
    {
    }

    // A null sink makes this a check alone: the same bytes are walked and the same tests made.
    // With a sink, a fault would show only after the events before it were delivered, which is why
    // callers run the check first.
    bool run(Sink *sink)
    {
        while (m_pos < m_records.size()) {
            quint8 type = 0;
            if (!get8(type) || !record(type, sink))
                return false;
        }
        // Every text read, and nothing after them; no partner without its entry.
        return m_textPos == m_text.size() && !m_partnerNext;
    }

private:
    bool record(quint8 type, Sink *sink)
    {
        // A partner is the next entry's, and nothing else may come between them.
        if (m_partnerNext && type != EntryRecord)
            return false;
        switch (type) {
        case EntryRecord:
            return entry(sink);
        case PartnerRecord:
            m_partnerNext = true;
            // Kept in m_partner until the entry behind it takes it. Packer writes no empty
            // partner, so one is refused.
            return text(m_partner) && !m_partner.isEmpty();
        case NameRecord: {
            quint8 box = 0;
            QString name;
            if (!get8(box) || !text(name))
                return false;
            if (sink)
                sink->nameAssigned(name, box);
            return true;
        }
        case JoinedRecord: {
            QString channel;
            if (!text(channel))
                return false;
            if (sink)
                sink->channelJoined(channel);
            return true;
        }
        case LeftRecord:
            if (sink)
                sink->channelLeft();
            return true;
        case MessageRecord: {
            quint8 flags = 0;
            QString user;
            QString said;
            // Two bits can hold 0 to 3, so the kind is tested on its own as well before it becomes
            // a MessageKind. The user is read before the text, as Packer writes them; the other
            // order would swap the two without an error.
            if (!get8(flags) || (flags & ~knownEntryFlags) || !text(user) || !text(said) ||
                ((flags & MessageKindMask) >> MessageKindShift) > quint8(MessageKind::Emote))
                return false;
            if (sink)
                sink->message(MessageKind((flags & MessageKindMask) >> MessageKindShift), user,
                              said, flags & FromSelf, flags & NamesUser);
            return true;
        }
        case AddedRecord: {
            QString name;
            QString product;
            if (!text(name) || !text(product))
                return false;
            if (sink)
                sink->userAdded(name, product);
            return true;
        }
        case RemovedRecord: {
            QString name;
            if (!text(name))
                return false;
            if (sink)
                sink->userRemoved(name);
            return true;
        }
        case ClearedRecord:
            if (sink)
                sink->usersCleared();
            return true;
        }
        return false;
    }

    // Reads the 27 bytes left after the type. The length of the entry's text stands among the
    // fixed numbers, not in front of the text as with other strings, and the name and message are
    // ranges of units within that text.
    bool entry(Sink *sink)
    {
        quint8 flags = 0;
        quint8 kind = 0;
        quint8 reserved = 0;
        quint32 units = 0;
        quint32 nameFrom = 0;
        quint32 nameLength = 0;
        quint32 messageFrom = 0;
        quint32 messageLength = 0;
        quint32 atAfter = 0;
        if (!get8(flags) || !get8(kind) || !get8(reserved) || !get32(units) || !get32(nameFrom) ||
            !get32(nameLength) || !get32(messageFrom) || !get32(messageLength) || !get32(atAfter))
            return false;
        // The sums are made in 64 bits, so that a large start and length cannot wrap round to a
        // small end. In a text of 10 units, a name from 8 with length 3 ends at 11 and is refused.
        if ((flags & ~knownEntryFlags) || kind > lastEntryKind || reserved != 0 ||
            ((flags & MessageKindMask) >> MessageKindShift) > quint8(MessageKind::Emote) ||
            qint64(nameFrom) + nameLength > units || qint64(messageFrom) + messageLength > units)
            return false;
        // Ids are not in the records but counted from the frame's first: with 500 there, the third
        // entry is 502.
        const qint64 id = m_id++;
        // Taking the partner also empties m_partner, so the next entry has none unless a record of
        // its own names one.
        m_entry.partner = std::exchange(m_partner, {});
        m_partnerNext = false;
        // The check needs to know only that the text is there, so no string is built for it.
        if (!sink)
            return skipText(units);
        m_entry.id = id;
        m_entry.at = m_at + atAfter;
        if (!text(m_entry.text, units))
            return false;
        m_entry.info = {EntryKind(kind), nameFrom, nameLength, messageFrom, messageLength};
        m_entry.fromUser = flags & FromUser;
        m_entry.namesUser = flags & NamesUser;
        m_entry.message = flags & WithMessage;
        m_entry.messageKind = MessageKind((flags & MessageKindMask) >> MessageKindShift);
        m_entry.fromSelf = flags & FromSelf;
        sink->entry(m_entry);
        return true;
    }

    bool get8(quint8 &value)
    {
        if (m_pos + 1 > m_records.size())
            return false;
        value = quint8(m_records[m_pos++]);
        return true;
    }
    bool get32(quint32 &value)
    {
        if (m_pos + 4 > m_records.size())
            return false;
        value = qFromLittleEndian<quint32>(m_records.data() + m_pos);
        m_pos += 4;
        return true;
    }
    bool skipText(quint32 units)
    {
        // Widened before it is doubled: 0x80000000 units would come to 0 bytes in 32 bits and
        // pass.
        if (qint64(units) * 2 > m_text.size() - m_textPos)
            return false;
        m_textPos += qsizetype(units) * 2;
        return true;
    }
    // The next text, its length read first.
    bool text(QString &out)
    {
        quint32 units = 0;
        return get32(units) && text(out, units);
    }
    bool text(QString &out, quint32 units)
    {
        const qsizetype bytes = qsizetype(units) * 2;
        // Tested before the resize, so that a false length in a short frame asks for no memory.
        if (bytes > m_text.size() - m_textPos)
            return false;
        out.resize(qsizetype(units));
        if (bytes == 0) {
            // Nothing to copy, from what may be no buffer at all.
        } else if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            std::memcpy(out.data(), m_text.data() + m_textPos, size_t(bytes));
        } else {
            qFromLittleEndian<char16_t>(m_text.data() + m_textPos, units, out.data());
        }
        m_textPos += bytes;
        return true;
    }

    QByteArrayView m_records;
    QByteArrayView m_text;
    qsizetype m_pos = 0;
    qsizetype m_textPos = 0;
    qint64 m_id;
    qint64 m_at;
    // Filled again for each entry, so a field that entry() did not set would keep the value of the
    // entry before.
    Entry m_entry;
    QString m_partner;
    // Set from a partner's record until its entry; still set at the end of the records, it makes
    // run fail.
    bool m_partnerNext = false;
};

} // namespace

void Packer::addText(QStringView text)
{
    // The length goes to the records and the units to the text, as Reader::text takes them. The
    // calls must come in the order in which the reader asks for the strings.
    put32(m_records, quint32(text.size()));
    putUnits(m_text, text);
}

qsizetype Packer::entry(const Entry &entry)
{
    // Written ahead of the entry, since the reader gives a partner to the entry that follows.
    if (!entry.partner.isEmpty()) {
        put8(m_records, PartnerRecord);
        addText(entry.partner);
    }
    // A next id of 0 means that the frame has no entry yet. The first one sets the id and time
    // from which the reader works out the rest.
    if (m_nextId == 0) {
        m_first = entry.id;
        m_at = entry.at;
    }
    // A gap would be lost on the way: ids 7 and 9 would be read back as 7 and 8.
    Q_ASSERT(m_nextId == 0 || entry.id == m_nextId);
    m_nextId = entry.id + 1;
    const quint8 flags =
        (entry.fromUser ? FromUser : 0) | (entry.namesUser ? NamesUser : 0) |
        (entry.message ? WithMessage | (quint8(entry.messageKind) << MessageKindShift) : 0) |
        (entry.fromSelf ? FromSelf : 0);
    // Noted after the partner's record and text, so that both positions are the entry's own.
    m_lastEntry = m_records.size();
    m_lastEntryText = m_text.size();
    char record[entryRecordSize];
    record[0] = char(EntryRecord);
    record[1] = char(flags);
    record[2] = char(entry.info.kind);
    // The reader refuses anything but 0 here.
    record[3] = 0;
    // In the order in which Reader::entry reads them. The last is the time since the frame's first
    // entry: after a first at 1000, 1250 goes as 250, while an earlier 990 goes as 0 and is read
    // back as 1000.
    const quint32 numbers[] = {quint32(entry.text.size()),
                               quint32(entry.info.nameFrom),
                               quint32(entry.info.nameLength),
                               quint32(entry.info.messageFrom),
                               quint32(entry.info.messageLength),
                               quint32(std::clamp<qint64>(entry.at - m_at, 0, 0xFFFFFFFF))};
    for (size_t k = 0; k < std::size(numbers); ++k)
        qToLittleEndian(numbers[k], record + 4 + 4 * k);
    m_records.append(record, entryRecordSize);
    putUnits(m_text, entry.text);
    // In units, not bytes: a text that starts at byte 40 of the text string gives 20. Twice this,
    // added to the textAt of takeFrame, is where the text lies in the finished frame.
    return m_lastEntryText / 2;
}

void Packer::message(MessageKind kind, QStringView user, QStringView text, bool fromSelf,
                     bool namesUser)
{
    // Once another record follows, a message may no longer be folded into the entry, as it would
    // then be read ahead of that record. The other methods that add a record reset this for the
    // same reason.
    m_lastEntry = -1;
    put8(m_records, MessageRecord);
    put8(m_records, quint8((quint8(kind) << MessageKindShift) | (fromSelf ? FromSelf : 0) |
                           (namesUser ? NamesUser : 0)));
    addText(user);
    addText(text);
}

// Saves a message record, and a second copy of its strings, where the last entry's name and
// message ranges hold the very same text: the message then becomes a few bits in that entry's
// flags. False leaves the frame unchanged, and the message has to be packed with message()
// instead.
bool Packer::messageOfLastEntry(MessageKind kind, QStringView user, QStringView text, bool fromSelf)
{
    if (m_lastEntry < 0)
        return false;
    // Number k of the six behind the record's first four bytes: 1 and 2 are the name's start and
    // length, 3 and 4 the message's.
    const auto number = [this](int k) {
        return qFromLittleEndian<quint32>(m_records.constData() + m_lastEntry + 4 + 4 * k);
    };
    const auto unitsAt = [this](quint32 from, quint32 length) {
        const auto *units =
            reinterpret_cast<const char16_t *>(m_text.constData() + m_lastEntryText);
        return QStringView(units + from, qsizetype(length));
    };
    // Compared as the packed units: on a big-endian machine they are swapped, and never equal
    // by chance to what the session said, so the message goes as a record of its own there.
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian || unitsAt(number(1), number(2)) != user ||
        unitsAt(number(3), number(4)) != text)
        return false;
    char &flags = m_records[m_lastEntry + 1];
    // FromUser and NamesUser stay as the entry set them. Flags of 3 with a message of kind 1 from
    // this side become 3 + 4 + 8 + 32 = 47.
    flags = char((quint8(flags) & ~(MessageKindMask | FromSelf)) | WithMessage |
                 (quint8(kind) << MessageKindShift) | (fromSelf ? FromSelf : 0));
    // An entry carries one message at most; a second would overwrite the first one's bits.
    m_lastEntry = -1;
    return true;
}

void Packer::nameAssigned(QStringView name, quint8 box)
{
    m_lastEntry = -1;
    put8(m_records, NameRecord);
    put8(m_records, box);
    addText(name);
}

void Packer::channelJoined(QStringView channel)
{
    m_lastEntry = -1;
    put8(m_records, JoinedRecord);
    addText(channel);
}

void Packer::channelLeft()
{
    m_lastEntry = -1;
    // The type byte is the whole record, as it has no fields.
    put8(m_records, LeftRecord);
}

void Packer::userAdded(QStringView name, QStringView product)
{
    m_lastEntry = -1;
    put8(m_records, AddedRecord);
    addText(name);
    addText(product);
}

void Packer::userRemoved(QStringView name)
{
    m_lastEntry = -1;
    put8(m_records, RemovedRecord);
    addText(name);
}

void Packer::usersCleared()
{
    m_lastEntry = -1;
    put8(m_records, ClearedRecord);
}

// Builds the whole frame, header included, and empties the packer for the next one. textAt
// receives the offset of the text's first byte, counted from the start of the frame and not of the
// payload.
QByteArray Packer::takeFrame(bool arrival, qsizetype *textAt)
{
    // Written straight into the frame, with room for all of it at once: a flood's frames are
    // tens of kilobytes, and each byte is copied once on the way.
    QByteArray frame;
    frame.reserve(Frame::headerSize + 64 + m_records.size() + m_text.size());
    frame.resize(Frame::headerSize);
    {
        QBuffer buffer(&frame);
        // Append makes the map start behind the room left for the header, which is filled in last,
        // when the length is known.
        buffer.open(QIODevice::WriteOnly | QIODevice::Append);
        QCborStreamWriter writer(&buffer);
        // The count is written ahead of the pairs, so it has to match the appends below: five
        // keys, and arrival as a sixth.
        writer.startMap(arrival ? 6 : 5);
        writer.append(kindKey);
        writer.append(int(Kind::Events));
        writer.append(firstKey);
        writer.append(m_first);
        writer.append(atKey);
        writer.append(m_at);
        if (arrival) {
            writer.append(arrivalKey);
            writer.append(true);
        }
        writer.append(textKey);
        writer.append(m_text);
        // Has to come right after the text is appended, while its last byte is still the last of
        // the frame.
        if (textAt)
            *textAt = frame.size() - m_text.size();
        writer.append(eventsKey);
        writer.append(m_records);
        writer.endMap();
    }
    const qsizetype payload = frame.size() - Frame::headerSize;
    // The length counts the payload alone, without the header.
    qToBigEndian(quint32(payload), frame.data());
    // The buffers keep their room for the next frame.
    m_records.resize(0);
    m_text.resize(0);
    // With m_nextId back at 0, the next entry sets a new first id and time.
    m_first = m_at = m_nextId = 0;
    m_lastEntry = -1;
    // The packed events are dropped by now in either case. The empty result is one that
    // SeamPeer::sendEncoded refuses.
    if (payload > Frame::maxPayload)
        return {};
    return frame;
}

bool read(const QCborMap &frame, Sink &sink)
{
    const QCborValue first = frame.value(firstKey);
    const QCborValue at = frame.value(atKey);
    const QCborValue arrival = frame.value(arrivalKey);
    const QCborValue text = frame.value(textKey);
    const QCborValue events = frame.value(eventsKey);
    // A missing arrival counts as false, but one of another type is refused. An odd number of text
    // bytes cannot be whole UTF-16 units.
    if (!first.isInteger() || first.toInteger() < 0 || !at.isInteger() ||
        !(arrival.isUndefined() || arrival.isBool()) || !text.isByteArray() ||
        !events.isByteArray() || text.toByteArray().size() % 2 != 0)
        return false;
    // Both arrays need names of their own, as Reader keeps views into them and not copies.
    const QByteArray textBytes = text.toByteArray();
    const QByteArray records = events.toByteArray();
    if (!Reader(records, textBytes, first.toInteger(), at.toInteger()).run(nullptr))
        return false;
    const bool isArrival = arrival.toBool();
    if (isArrival)
        sink.beginArrival();
    // The result needs no look, since the same bytes have just passed the check. Each run takes a
    // new Reader, as the positions and the id count only go forward.
    Reader(records, textBytes, first.toInteger(), at.toInteger()).run(&sink);
    if (isArrival)
        sink.endArrival();
    return true;
}

// Does the work of read on the encoded payload, without making a QCborMap or copying the two byte
// strings. It is also stricter about the map: a key it does not know refuses the frame, where read
// would pass over it.
bool readPayload(QByteArrayView payload, Sink &sink)
{
    QCborStreamReader reader(payload.data(), payload.size());
    if (!reader.isMap() || !reader.isLengthKnown() || reader.length() > 6 ||
        !reader.enterContainer())
        return false;
    // -1 stands for not read yet, which kind and first can use because a valid frame has neither
    // below 0. A time may be negative, so at has a flag instead.
    qint64 kind = -1;
    qint64 first = -1;
    qint64 at = 0;
    bool hasAt = false;
    bool arrival = false;
    QByteArrayView text;
    QByteArrayView records;
    bool hasText = false;
    bool hasRecords = false;
    bool hasArrival = false;
    // A byte string's bytes where they lie: it ends where the next item begins.
    auto bytesAt = [&](QByteArrayView &out, bool &seen) {
        if (seen || !reader.isByteArray() || !reader.isLengthKnown())
            return false;
        // The length is taken before next() moves on to another item. If it is 300 and the next
        // item begins at offset 340, the bytes are those from 40 up to 340.
        const qint64 length = qint64(reader.length());
        if (!reader.next())
            return false;
        const qint64 end = reader.currentOffset();
        if (length > end)
            return false;
        out = payload.sliced(end - length, length);
        seen = true;
        return true;
    };
    auto integer = [&](qint64 &out) {
        if (out != -1 || !reader.isInteger())
            return false;
        out = reader.toInteger();
        return reader.next();
    };
    while (reader.lastError() == QCborError::NoError && reader.hasNext()) {
        // The longest key has 7 characters, so a longer string is turned away before it is read
        // into memory.
        if (!reader.isString() || !reader.isLengthKnown() || reader.length() > 16)
            return false;
        const auto key = reader.readString();
        if (key.status != QCborStreamReader::Ok)
            return false;
        // A string of a known length comes in one piece; the call after it ends it.
        if (reader.readString().status != QCborStreamReader::EndOfString)
            return false;
        // Stays false for a key that none of the branches names.
        bool ok = false;
        if (key.data == kindKey) {
            ok = integer(kind);
        } else if (key.data == firstKey) {
            ok = integer(first);
        } else if (key.data == atKey) {
            ok = !hasAt && reader.isInteger();
            if (ok) {
                at = reader.toInteger();
                hasAt = true;
                ok = reader.next();
            }
        } else if (key.data == arrivalKey) {
            ok = !hasArrival && reader.isBool();
            if (ok) {
                arrival = reader.toBool();
                hasArrival = true;
                ok = reader.next();
            }
        } else if (key.data == textKey) {
            ok = bytesAt(text, hasText);
        } else if (key.data == eventsKey) {
            ok = bytesAt(records, hasRecords);
        }
        if (!ok)
            return false;
    }
    // Leaving the container must land exactly on the payload's end, so bytes behind the map refuse
    // the frame. The keys may come in another order than Packer's, so what is required is tested
    // only here.
    if (reader.lastError() != QCborError::NoError || !reader.leaveContainer() ||
        reader.currentOffset() != payload.size() || kind != int(Kind::Events) || first < 0 ||
        !hasAt || !hasText || !hasRecords || text.size() % 2 != 0)
        return false;
    // Nothing reaches the sink before this passes, not even beginArrival, so it never sees an
    // arrival begun and then broken off by a bad record.
    if (!Reader(records, text, first, at).run(nullptr))
        return false;
    if (arrival)
        sink.beginArrival();
    Reader(records, text, first, at).run(&sink);
    if (arrival)
        sink.endArrival();
    return true;
}

} // namespace SessionEvents
