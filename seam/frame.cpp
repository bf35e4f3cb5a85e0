#include "frame.h"

#include <QCborStreamReader>
#include <QCborValue>
#include <QtEndian>

#include <algorithm>

namespace {

// A payload past this size has its shape walked before it is decoded: a decoded container
// takes a hundred times the byte or two that its CBOR takes, so a megabyte of empty arrays
// would make fifty. Smaller payloads cannot grow so far, and are decoded at once.
constexpr qsizetype walkedPayload = 64 * 1024;
// More containers than any frame of ours holds.
constexpr int maxContainers = 16 * 1024;

// Walks the item the reader stands on and all it holds, counting the containers; false once
// there are too many or the CBOR is broken.
bool walk(QCborStreamReader &reader, int &containers)
{
    if (reader.isContainer()) {
        if (++containers > maxContainers || !reader.enterContainer())
            return false;
        while (reader.lastError() == QCborError::NoError && reader.hasNext()) {
            if (!walk(reader, containers))
                return false;
        }
        return reader.lastError() == QCborError::NoError && reader.leaveContainer();
    }
    if (reader.isString()) {
        // Read in pieces and thrown away: only the shape matters here.
        auto piece = reader.readString();
        while (piece.status == QCborStreamReader::Ok)
            piece = reader.readString();
        return piece.status == QCborStreamReader::EndOfString;
    }
    if (reader.isByteArray()) {
        auto piece = reader.readByteArray();
        while (piece.status == QCborStreamReader::Ok)
            piece = reader.readByteArray();
        return piece.status == QCborStreamReader::EndOfString;
    }
    if (reader.isTag())
        return reader.next() && walk(reader, containers);
    return reader.next();
}

bool shapeIsSmall(QByteArrayView payload)
{
    QCborStreamReader reader(payload.data(), payload.size());
    int containers = 0;
    return walk(reader, containers);
}

} // namespace

QByteArray Frame::encode(const QCborMap &map)
{
    const QByteArray payload = map.toCborValue().toCbor();
    if (payload.size() > maxPayload)
        return {};
    QByteArray frame(headerSize + payload.size(), Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), frame.data());
    std::copy(payload.cbegin(), payload.cend(), frame.begin() + headerSize);
    return frame;
}

bool FrameReader::append(QByteArrayView bytes)
{
    return appendBytes(bytes, nullptr);
}

bool FrameReader::append(const QByteArray &bytes)
{
    return appendBytes(bytes, &bytes);
}

int FrameReader::leadingKind(QByteArrayView payload)
{
    // A map of up to 23 pairs, the text "kind", then a number in one, two or three bytes.
    constexpr char kindKey[] = "\x64kind";
    if (payload.size() < 7 || (quint8(payload[0]) & 0xE0) != 0xA0 ||
        (quint8(payload[0]) & 0x1F) > 23 || payload.sliced(1, 5) != QByteArrayView(kindKey, 5))
        return 0;
    const quint8 head = quint8(payload[6]);
    if (head < 24)
        return head;
    if (head == 24 && payload.size() >= 8)
        return quint8(payload[7]);
    if (head == 25 && payload.size() >= 9)
        return qFromBigEndian<quint16>(payload.data() + 7);
    return 0;
}

bool FrameReader::appendBytes(QByteArrayView bytes, const QByteArray *source)
{
    while (m_fault == Fault::None && !bytes.isEmpty()) {
        if (m_length < 0) {
            const qsizetype need = Frame::headerSize - m_partial.size();
            const qsizetype n = std::min(need, bytes.size());
            m_partial.append(bytes.first(n));
            bytes = bytes.sliced(n);
            if (m_partial.size() < Frame::headerSize)
                break;
            m_length = qFromBigEndian<quint32>(m_partial.constData());
            m_partial.clear();
            if (m_length > Frame::maxPayload) {
                m_refusedLength = m_length;
                m_fault = Fault::TooLong;
                break;
            }
            if (m_length == 0) {
                m_fault = Fault::NotAFrame;
                break;
            }
            continue;
        }
        // A payload that came whole in one piece is decoded where it stands, without a copy.
        if (m_partial.isEmpty() && bytes.size() >= m_length) {
            decode(bytes.first(m_length), source);
            bytes = bytes.sliced(m_length);
            m_length = -1;
            continue;
        }
        const qsizetype n = std::min(qsizetype(m_length) - m_partial.size(), bytes.size());
        m_partial.append(bytes.first(n));
        bytes = bytes.sliced(n);
        if (m_partial.size() == m_length) {
            decode(m_partial, &m_partial);
            m_partial.clear();
            m_length = -1;
        }
    }
    if (m_fault != Fault::None)
        m_partial = QByteArray();
    return m_fault == Fault::None;
}

bool FrameReader::take(Item &item)
{
    if (m_frames.empty())
        return false;
    item = std::move(m_frames.front());
    m_frames.pop_front();
    return true;
}

bool FrameReader::take(QCborMap &map)
{
    Item item;
    if (!take(item))
        return false;
    if (item.isRaw()) {
        // Decoded after all, for a reader that takes maps.
        QCborStreamReader reader(item.raw().data(), item.raw().size());
        map = QCborValue::fromCbor(reader).toMap();
        return true;
    }
    map.swap(item.map);
    return true;
}

void FrameReader::reset()
{
    m_partial = QByteArray();
    m_length = -1;
    m_frames.clear();
    m_fault = Fault::None;
    m_refusedLength = 0;
}

void FrameReader::decode(QByteArrayView payload, const QByteArray *source)
{
    if (m_rawKind != 0 && leadingKind(payload) == m_rawKind) {
        Item item;
        if (source && payload.data() >= source->constData() &&
            payload.data() + payload.size() <= source->constData() + source->size()) {
            item.source = *source;
            item.from = payload.data() - source->constData();
        } else {
            item.source = payload.toByteArray();
        }
        item.size = payload.size();
        m_frames.push_back(std::move(item));
        return;
    }
    if (payload.size() > walkedPayload && !shapeIsSmall(payload)) {
        m_fault = Fault::NotAFrame;
        return;
    }
    QCborStreamReader reader(payload.data(), payload.size());
    const QCborValue value = QCborValue::fromCbor(reader);
    // One map, whole, and nothing after it.
    if (reader.lastError() != QCborError::NoError || !value.isMap() ||
        reader.currentOffset() != payload.size()) {
        m_fault = Fault::NotAFrame;
        return;
    }
    Item item;
    item.map = value.toMap();
    m_frames.push_back(std::move(item));
}
