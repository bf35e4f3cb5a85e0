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
            decode(bytes.first(m_length));
            bytes = bytes.sliced(m_length);
            m_length = -1;
            continue;
        }
        const qsizetype n = std::min(qsizetype(m_length) - m_partial.size(), bytes.size());
        m_partial.append(bytes.first(n));
        bytes = bytes.sliced(n);
        if (m_partial.size() == m_length) {
            decode(m_partial);
            m_partial.clear();
            m_length = -1;
        }
    }
    if (m_fault != Fault::None)
        m_partial = QByteArray();
    return m_fault == Fault::None;
}

bool FrameReader::take(QCborMap &map)
{
    if (m_frames.empty())
        return false;
    map.swap(m_frames.front());
    m_frames.pop_front();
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

void FrameReader::decode(QByteArrayView payload)
{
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
    m_frames.push_back(value.toMap());
}
