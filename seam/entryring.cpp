/*
 * Keeps the latest entries as positions within the frames that carried them, and rebuilds an entry
 * when asked. add() notes entries for a frame still being gathered, and sent() then supplies that
 * frame and trims the ring. Ids must follow one another without a gap, since at() finds an entry
 * by subtraction.
 */
#include "entryring.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

void EntryRing::add(const SessionEvents::Entry &entry, qsizetype textOffset)
{
    // An empty ring may start at any id: with 501 first, lastId() is 500 until sent() is called,
    // so nothing counts as sent yet.
    if (m_entries.empty())
        m_sentUpTo = entry.id - 1;
    // The frame number is that of the frame sent() will push next: with frames 3 and 4 held, it is
    // 5.
    m_entries.push_back({entry.id, entry.at, m_firstFrame + qint64(m_frames.size()),
                         qint32(textOffset), qint32(entry.text.size()), qint32(entry.info.nameFrom),
                         qint32(entry.info.nameLength), qint32(entry.info.messageFrom),
                         qint32(entry.info.messageLength), entry.info.kind, entry.fromUser,
                         entry.namesUser});
    if (!entry.partner.isEmpty())
        m_partners.emplace_back(entry.id, entry.partner);
    m_nextId = entry.id + 1;
}

void EntryRing::sent(const QByteArray &frame, qsizetype textAt)
{
    // Without new entries the frame is not kept, as no entry would point into it.
    if (m_entries.empty() || m_sentUpTo == m_nextId - 1)
        return;
    m_frames.push_back({frame, textAt});
    m_sentUpTo = m_nextId - 1;
    // Trimming waits until here, so the ring can exceed its capacity while a frame is gathered.
    while (qsizetype(m_entries.size()) > m_capacity) {
        m_entries.pop_front();
        while (!m_partners.empty() && !m_entries.empty() &&
               m_partners.front().first < m_entries.front().id)
            m_partners.pop_front();
        // A frame none of the kept entries is in any more goes.
        while (m_entries.front().frame > m_firstFrame) {
            // Entries hold absolute frame numbers, so the first number must rise with each frame
            // dropped.
            m_frames.pop_front();
            ++m_firstFrame;
        }
    }
}

SessionEvents::Entry EntryRing::at(qint64 id) const
{
    const Kept &kept = m_entries[size_t(id - m_entries.front().id)];
    const Sent &sent = m_frames[size_t(kept.frame - m_firstFrame)];
    SessionEvents::Entry entry;
    entry.id = kept.id;
    entry.at = kept.at;
    entry.text.resize(kept.size);
    // textAt counts bytes and from counts two-byte units: 40 and 10 give byte 60.
    const char *units = sent.frame.constData() + sent.textAt + qsizetype(kept.from) * 2;
    if (kept.size == 0) {
        // An empty text has nothing to copy.
    } else if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        std::memcpy(entry.text.data(), units, size_t(kept.size) * 2);
    } else {
        qFromLittleEndian<char16_t>(units, kept.size, entry.text.data());
    }
    entry.info = {kept.kind, kept.nameFrom, kept.nameLength, kept.messageFrom, kept.messageLength};
    entry.fromUser = kept.fromUser;
    entry.namesUser = kept.namesUser;
    // Partners are added in id order, which the binary search needs. It may land on a later
    // entry's partner, hence the comparison of ids after it.
    const auto partner = std::lower_bound(
        m_partners.begin(), m_partners.end(), id,
        [](const std::pair<qint64, QString> &p, qint64 at) { return p.first < at; });
    if (partner != m_partners.end() && partner->first == id)
        entry.partner = partner->second;
    return entry;
}
