/*
 * The list, the looker records and the dirty flags are parallel tables that share one place
 * number, and a hash leads from a folded name to that place. Whatever adds or removes a
 * conversation alters all of them before it emits opened or closed, since a slot may call back in.
 * Counting runs from add and look through note, which emits at once or leaves a flag for the end
 * of the arrival. On a copy, assign and update overwrite whole conversations and emit directly.
 */
#include "conversations.h"

#include <QSet>
#include <QStringList>

namespace {

// What the user reads: not the user's own words, nor who came and went.
bool countsAsUnread(EntryKind kind, const EntryMarks &marks)
{
    switch (kind) {
    case EntryKind::Presence:
    case EntryKind::OwnLine:
    case EntryKind::WhisperTo:
        return false;
    default:
        return !marks.fromUser;
    }
}

bool isForUser(EntryKind kind, const EntryMarks &marks)
{
    return !marks.fromUser && (kind == EntryKind::WhisperFrom || marks.namesUser);
}

} // namespace

QString Conversations::keyOf(QStringView name)
{
    QString key(name.size(), Qt::Uninitialized);
    QChar *out = key.data();
    char16_t last = 0;
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        char32_t ucs4 = unit;
        // A pair is folded when its low half comes, together with the high half kept in last; the
        // high half was already written as it stood. So U+10400 (D801 DC00) folds to U+10428 and
        // gives D801 DC28, and the key stays as long as the name.
        if (QChar::isLowSurrogate(ucs4) && QChar::isHighSurrogate(last))
            ucs4 = QChar::surrogateToUcs4(last, unit);
        last = unit;
        const char32_t folded = QChar::toCaseFolded(ucs4);
        *out++ = QChar::requiresSurrogates(folded) ? QChar(QChar::lowSurrogate(folded))
                                                   : QChar(char16_t(folded));
    }
    return key;
}

// The channel's conversation exists from the start in every table but m_places, so place 0 is
// found by the empty name and not by a key.
Conversations::Conversations(QObject *parent)
    : QObject(parent), m_all{Conversation{}}, m_seen(1), m_dirty(1, false)
{
}

qsizetype Conversations::indexOf(QStringView partner) const
{
    if (partner.isEmpty())
        return 0;
    return m_places.value(keyOf(partner), -1);
}

QStringList Conversations::partners() const
{
    QStringList names;
    for (qsizetype index = 1; index < m_all.size(); ++index)
        names << m_all.at(index).partner;
    return names;
}

qsizetype Conversations::open(const QString &partner)
{
    if (partner.isEmpty())
        return -1;
    const QString key = keyOf(partner);
    if (const auto known = m_places.constFind(key); known != m_places.cend())
        return *known;
    // The size counts the channel's too: with 9,999 partners it is 10,000 and one more fits, with
    // 10,000 partners it is 10,001 and none does.
    if (m_all.size() > maxPartners)
        return -1;
    m_places.insert(key, m_all.size());
    m_all.append(Conversation{partner});
    m_seen.emplace_back();
    m_dirty.push_back(false);
    emit opened(m_all.size() - 1);
    return m_all.size() - 1;
}

bool Conversations::close(QStringView partner)
{
    const qsizetype index = indexOf(partner);
    if (index <= 0)
        return false;
    // What changed before is told while the places still hold.
    tellChanges();
    const QString name = m_all.takeAt(index).partner;
    m_seen.erase(m_seen.begin() + index);
    m_dirty.erase(m_dirty.begin() + index);
    m_places.remove(keyOf(name));
    // Closing place 2 of places 0 to 4 moves 3 and 4 to 2 and 3, so their entries in m_places are
    // written anew.
    placeFrom(index);
    emit closed(index, name);
    return true;
}

void Conversations::look(QStringView partner, bool looking)
{
    const qsizetype index = indexOf(partner);
    if (index < 0)
        return;
    Seen &seen = m_seen[size_t(index)];
    Conversation &conversation = m_all[index];
    if (looking) {
        ++seen.lookers;
        if (conversation.unread == 0 && !conversation.forUser)
            return;
        conversation.unread = 0;
        conversation.forUser = false;
    } else {
        // A stop without a start is ignored, so the count cannot go below zero. With two looking,
        // the first stop leaves 1 and returns; the second reaches 0 and moves the marker, unless
        // it already stands there.
        if (seen.lookers == 0 || --seen.lookers > 0 || conversation.marker == seen.newest)
            return;
        conversation.marker = seen.newest;
    }
    note(index);
}

void Conversations::add(EntryKind kind, const EntryMarks &marks)
{
    const bool counts = countsAsUnread(kind, marks);
    const bool forUser = isForUser(kind, marks);
    const auto enter = [&](qsizetype index) {
        Seen &seen = m_seen[size_t(index)];
        // Set before the return below, so that the marker also passes entries that come while
        // someone looks or that do not count.
        seen.newest = marks.id;
        if (seen.lookers > 0 || !counts)
            return;
        Conversation &conversation = m_all[index];
        ++conversation.unread;
        conversation.forUser = conversation.forUser || forUser;
        note(index);
    };
    enter(0);
    // A channel's line costs the partners' conversations nothing.
    if (!marks.partner.isEmpty()) {
        if (const qsizetype index = indexOf(marks.partner); index > 0)
            enter(index);
    }
}

void Conversations::endArrival()
{
    m_inArrival = false;
    tellChanges();
}

void Conversations::note(qsizetype index)
{
    if (m_inArrival) {
        m_dirty[size_t(index)] = true;
        return;
    }
    emit changed(index);
}

void Conversations::tellChanges()
{
    for (size_t index = 0; index < m_dirty.size(); ++index) {
        if (m_dirty[index]) {
            // However many entries an arrival brought a conversation, one signal tells them. The
            // flag falls first, so that a change noted by a slot is not wiped.
            m_dirty[index] = false;
            emit changed(qsizetype(index));
        }
    }
}

void Conversations::placeFrom(qsizetype index)
{
    for (; index < m_all.size(); ++index)
        m_places[keyOf(m_all.at(index).partner)] = index;
}

void Conversations::assign(const QList<Conversation> &all)
{
    if (all.isEmpty() || !all.constFirst().partner.isEmpty())
        return;
    QSet<QString> told;
    told.reserve(all.size());
    for (const Conversation &c : all)
        told.insert(keyOf(c.partner));
    // Those that went, from the last, so that each place told still holds.
    for (qsizetype index = m_all.size() - 1; index > 0; --index) {
        const QString partner = m_all.at(index).partner;
        if (!told.contains(keyOf(partner)))
            close(partner);
    }
    // Those that stay keep their order; the new ones come in where the other side has them.
    for (qsizetype index = 0; index < all.size(); ++index) {
        const Conversation &c = all.at(index);
        if (index < m_all.size() &&
            c.partner.compare(m_all.at(index).partner, Qt::CaseInsensitive) == 0) {
            if (m_all.at(index) != c) {
                m_all[index] = c;
                emit changed(index);
            }
            continue;
        }
        // With channel, A, C here and channel, B, C told, A has been closed by now; B goes in at
        // 1, and C, pushed to 2, then matches there.
        m_all.insert(index, c);
        m_seen.insert(m_seen.begin() + index, Seen{});
        m_dirty.insert(m_dirty.begin() + index, false);
        placeFrom(index);
        emit opened(index);
    }
}

bool Conversations::update(const QList<Change> &changes)
{
    for (const Change &change : changes) {
        const qsizetype index = change.index;
        const Conversation &c = change.conversation;
        if (index >= 0 && index < m_all.size() &&
            c.partner.compare(m_all.at(index).partner, Qt::CaseInsensitive) == 0) {
            if (m_all.at(index) != c) {
                m_all[index] = c;
                emit changed(index);
            }
            continue;
        }
        // Place maxPartners is the last allowed, as the channel's takes 0. A name already open
        // elsewhere is refused, since a second insert would take over its key. Changes applied
        // before a refused one stay.
        if (index != m_all.size() || c.partner.isEmpty() || index > maxPartners ||
            indexOf(c.partner) >= 0)
            return false;
        m_places.insert(keyOf(c.partner), index);
        m_all.append(c);
        m_seen.emplace_back();
        m_dirty.push_back(false);
        emit opened(index);
    }
    return true;
}
