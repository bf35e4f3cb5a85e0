#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCborMap>

#include <deque>

// The frames a core and its windows exchange:
//
//   frame   = length payload
//   length  = 4 bytes, the payload's size in bytes, most significant byte first
//   payload = one CBOR data item, a map, filling the whole payload
//
// A payload is at most maxPayload bytes. Whatever a peer sends is outside input: the reader
// checks each length against the bound as soon as its four bytes are in, before it keeps a
// byte of the payload, and never holds more than one frame's worth of bytes.
namespace Frame {
inline constexpr qsizetype headerSize = 4;
inline constexpr qsizetype maxPayload = 1024 * 1024;

// The frame that carries map. A map whose CBOR would be longer than maxPayload gives an empty
// array: such a frame is never sent.
QByteArray encode(const QCborMap &map);
} // namespace Frame

// Reads frames from a stream of bytes however it is cut: append what arrives, take the frames
// that are whole. Once the stream is found broken (fault() is not None) nothing more is read
// from it, and the peer is to be dropped; the frames taken before stand.
class FrameReader
{
public:
    enum class Fault {
        None,
        TooLong,   // a length above maxPayload
        NotAFrame, // an empty payload, or one that is not a single CBOR map
    };

    // Takes the bytes in. False once the stream is broken. Given as a QByteArray, a payload
    // that lies whole within it is kept by sharing it, not by a copy.
    bool append(QByteArrayView bytes);
    bool append(const QByteArray &bytes);
    // The next whole frame, oldest first; false when none is waiting.
    bool take(QCborMap &map);
    bool hasFrame() const { return !m_frames.empty(); }

    // A frame whose map begins with "kind" and this number, as the session's events are
    // written, is kept as its payload, not decoded: its reader checks it as it reads it
    // (SessionEvents::readPayload), without the copies a decoded map would make of a flood.
    void setRawKind(int kind) { m_rawKind = kind; }
    struct Item
    {
        QCborMap map;
        // The payload of a frame of the raw kind (map is empty then).
        QByteArray source;
        qsizetype from = 0;
        qsizetype size = 0;
        bool isRaw() const { return size > 0; }
        QByteArrayView raw() const { return QByteArrayView(source).sliced(from, size); }
    };
    bool take(Item &item);
    // The kind a payload's map names first, where it is written as this program writes it
    // (the key "kind" first, a number below 65536); 0 otherwise.
    static int leadingKind(QByteArrayView payload);

    Fault fault() const { return m_fault; }
    // The length that was too long, for the message that drops the peer.
    qint64 refusedLength() const { return m_refusedLength; }
    // Bytes held for a frame not yet whole.
    qsizetype buffered() const { return m_partial.size(); }

    // Forgets everything, for a stream that starts again.
    void reset();

private:
    void decode(QByteArrayView payload, const QByteArray *source);
    bool appendBytes(QByteArrayView bytes, const QByteArray *source);

    int m_rawKind = 0;
    QByteArray m_partial;
    // The length of the frame being read; -1 while its header is not yet whole.
    qint64 m_length = -1;
    std::deque<Item> m_frames;
    Fault m_fault = Fault::None;
    qint64 m_refusedLength = 0;
};
