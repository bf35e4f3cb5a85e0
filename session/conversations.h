#pragma once

#include "entrykind.h"
#include "mention.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The conversations of a session: the channel's, always the first, and one for each whisper
// partner, in the order they were opened; partners are one conversation whatever the case of
// their names. A partner's opens when a whisper comes from them or goes to them, or when the
// user asks for it, and stays open until the user closes it.
//
// Each counts what came since it was last looked at (its unread entries: every entry but joins
// and leaves and the user's own lines and whispers), notes whether a whisper or a line that
// names the user is among them, and keeps its read marker: the id of the entry the line under
// the last entry read stands under. Whoever shows a conversation says when it starts and stops
// looking at it (look): looking takes its unread away, and when the last one looking stops,
// the marker moves under the conversation's newest entry.
//
// The session has the one that counts; a window of a session behind the seam has a copy that
// it is told (assign, or update with what changed). A change is told once an arrival's entries
// are all in.
//
// At most maxPartners partners' conversations are open: past that, a whisper from or to a new
// partner is in the channel's conversation alone, so that a gateway that brings ever new names
// cannot make the list, and what is kept and sent of it, grow without end.
class Conversations : public QObject
{
    Q_OBJECT

public:
    struct Conversation
    {
        // The partner's name as it was first given; empty for the channel's.
        QString partner;
        int unread = 0;
        // A whisper, or a line that names the user, is among the unread.
        bool forUser = false;
        // The id of the entry the read marker stands under: 0 under what came before the
        // session's first entry (the history), -1 nowhere yet.
        qint64 marker = -1;

        friend bool operator==(const Conversation &, const Conversation &) = default;
    };

    // A conversation that changed, at its place.
    struct Change
    {
        qsizetype index = 0;
        Conversation conversation;

        friend bool operator==(const Change &, const Change &) = default;
    };

    static constexpr qsizetype maxPartners = 10'000;

    // The name as a comparison without case sees it, unit by unit (QStringView::compare with
    // Qt::CaseInsensitive): two names have the same key exactly when it finds them equal.
    static QString keyOf(QStringView name);

    explicit Conversations(QObject *parent = nullptr);

    // The channel's first, then the partners' in the order they were opened.
    const QList<Conversation> &all() const { return m_all; }
    qsizetype count() const { return m_all.size(); }
    const Conversation &at(qsizetype index) const { return m_all.at(index); }
    // The place of a partner's conversation, whatever the case of the name; 0 for an empty
    // name (the channel's), -1 for a partner whose conversation is not open.
    qsizetype indexOf(QStringView partner) const;
    // The names of the partners whose conversations are open, in their order.
    QStringList partners() const;

    // Opens a partner's conversation after the others, unless it is open: its place either
    // way; -1 for an empty name, or when maxPartners are open already.
    qsizetype open(const QString &partner);
    // Closes a partner's conversation; the channel's stays. False when it was not open.
    bool close(QStringView partner);
    // Someone starts or stops looking at a conversation.
    void look(QStringView partner, bool looking);
    // An entry of the session, as it is shown: in the channel's conversation, and in its
    // partner's when it names one (EntryMarks::partner) whose conversation is open.
    void add(EntryKind kind, const EntryMarks &marks);

    // The changes an arrival brings are told once, at its end.
    void beginArrival() { m_inArrival = true; }
    void endArrival();
    bool inArrival() const { return m_inArrival; }

    // The conversations as another side has them (a core's), the differences told as if they
    // had happened here. The first must be the channel's.
    void assign(const QList<Conversation> &all);
    // What changed on the other side, told as if it had happened here: each change is of the
    // conversation at its place, or opens one right after the last. False, and nothing more
    // done, at a change that fits neither.
    bool update(const QList<Change> &changes);

signals:
    void opened(qsizetype index);
    // What stood at index is gone; those after it moved up by one.
    void closed(qsizetype index, const QString &partner);
    // Its unread, whether they hold something for the user, or its marker.
    void changed(qsizetype index);

private:
    // What only the side that counts keeps of each conversation.
    struct Seen
    {
        qint64 newest = 0;
        int lookers = 0;
    };

    void note(qsizetype index);
    void tellChanges();
    // The places of the partners from index on, after those before them came or went.
    void placeFrom(qsizetype index);

    QList<Conversation> m_all;
    // Each open partner's place, by the name folded as a comparison without case folds it.
    QHash<QString, qsizetype> m_places;
    std::vector<Seen> m_seen;
    std::vector<bool> m_dirty;
    bool m_inArrival = false;
};
