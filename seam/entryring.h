#pragma once

#include "sessionevents.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <utility>

// The last entries a host keeps for the windows that attach, up to a number: each with its
// id, time, layout and marks, and where its text lies in the Events frame it went out in. The
// ring keeps those frames, shared with what was sent, so an entry costs it no copy of its
// text, and going out of it frees nothing of its own: a frame goes with the last of its
// entries. (A flood would otherwise free each entry's text as a cold piece of memory, ten
// thousand entries after it came.)
class EntryRing
{
public:
    explicit EntryRing(qsizetype capacity) : m_capacity(capacity) {}

    // An entry packed into the frame being gathered, its text at unit textOffset of the
    // frame's texts; its id follows the one added before.
    void add(const SessionEvents::Entry &entry, qsizetype textOffset);
    // The frame the entries added since the last call went out in, and where its texts begin.
    void sent(const QByteArray &frame, qsizetype textAt);

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // The ids of the entries sent, from the first to the last; the first is above the last
    // when there are none.
    qint64 firstId() const { return m_entries.empty() ? m_nextId : m_entries.front().id; }
    qint64 lastId() const { return m_sentUpTo; }
    // The entry of an id from firstId() to lastId().
    SessionEvents::Entry at(qint64 id) const;

private:
    struct Kept
    {
        qint64 id;
        qint64 at;
        qint64 frame; // the frame's number: m_firstFrame for m_frames.front()
        qint32 from;  // in UTF-16 units, from where the frame's texts begin
        qint32 size;
        qint32 nameFrom;
        qint32 nameLength;
        qint32 messageFrom;
        qint32 messageLength;
        EntryKind kind;
        bool fromUser;
        bool namesUser;
    };
    struct Sent
    {
        QByteArray frame;
        qsizetype textAt;
    };

    qsizetype m_capacity;
    std::deque<Kept> m_entries;
    // The partners of the entries that have one (few: whispers), by id.
    std::deque<std::pair<qint64, QString>> m_partners;
    std::deque<Sent> m_frames;
    qint64 m_firstFrame = 0;
    qint64 m_nextId = 1;
    qint64 m_sentUpTo = 0;
};
