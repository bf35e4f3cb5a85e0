/*
 * Completes the word before the caret, cycling through the recent names that match and then the
 * rest, which is the channel's list and the whispered names merged in one order as it goes.
 * complete() either starts a cycle, fixing the word, the text around it and m_recentMatches, or,
 * when text and caret are as last shown, has step() move on. The place in the cycle is an index
 * into the recent matches (m_recentAt, else -1) or a name (m_restAt), not a row, so the channel's
 * list may change between two steps.
 */
#include "entry/namecompleter.h"

#include "logtext.h"
#include "userlistmodel.h"

#include <QSet>

#include <algorithm>
#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

// The user list's own order: by the case-folded name, then by the name as sent.
bool NameCompleter::before(const Name &a, const Name &b)
{
    // "Bob" and "bob" share a key; the second comparison puts "Bob" first, and leaves two names
    // equal only when they are identical.
    const int byKey = a.key.compare(b.key);
    return byKey < 0 || (byKey == 0 && a.name < b.name);
}

QStringList NameCompleter::recent() const
{
    return m_recentSource ? m_recentSource(recentNames) : QStringList();
}

void NameCompleter::whispered(const QString &name)
{
    if (name.isEmpty())
        return;
    // A name that would go into the entry line with something hidden in it is never offered.
    if (!m_whisperedNames.contains(name) && !holdsHiddenCharacter(name)) {
        // The set answers whether a name is known, the vectors serve the search in order; a name
        // must go into both.
        m_whisperedNames.insert(name);
        m_newlyWhispered.push_back(named(name));
        // Merged in once they are an eighth of those in order: each name is moved a few times
        // in all, and a Tab looks through at most that many one by one.
        if (m_newlyWhispered.size() > std::max(unorderedWhispers, m_whispered.size() / 8))
            orderWhispered();
    }
}

void NameCompleter::orderWhispered()
{
    std::sort(m_newlyWhispered.begin(), m_newlyWhispered.end(), before);
    // Only the new names are sorted; merging two sorted runs takes one pass. The names are moved
    // out of m_whispered, which is then replaced whole.
    std::vector<Name> all;
    all.reserve(m_whispered.size() + m_newlyWhispered.size());
    std::merge(std::make_move_iterator(m_whispered.begin()),
               std::make_move_iterator(m_whispered.end()),
               std::make_move_iterator(m_newlyWhispered.begin()),
               std::make_move_iterator(m_newlyWhispered.end()), std::back_inserter(all), before);
    m_whispered = std::move(all);
    m_newlyWhispered.clear();
}

bool NameCompleter::offered(const QString &name)
{
    return !holdsHiddenCharacter(name);
}

bool NameCompleter::knows(const QString &name) const
{
    return m_whisperedNames.contains(name) || (m_channel && m_channel->rowOf(name) >= 0);
}

NameCompleter::Name NameCompleter::channelAt(int row) const
{
    // Needs m_channel; without one channelMatches() gives an empty range, so the searches ask for
    // no row.
    return named(m_channel->data(m_channel->index(row), UserListModel::NameRole).toString());
}

std::pair<int, int> NameCompleter::channelMatches() const
{
    if (!m_channel)
        return {0, 0};
    // Names that begin with the word stand together in the list's order.
    const auto firstRow = [&](int lo, int hi, auto isBefore) {
        // Finds the first row for which isBefore fails; it must hold for a run of rows at the
        // start of the range and for none after.
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (isBefore(channelAt(mid).key))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    // With the keys adam, anna, bob and the word "an", first is 1 and end is 2: adam sorts before
    // the word, and bob no longer begins with it.
    const int count = m_channel->count();
    const int first = firstRow(0, count, [&](const QString &key) { return key < m_word; });
    const int end =
        firstRow(first, count, [&](const QString &key) { return key.startsWith(m_word); });
    return {first, end};
}

std::optional<NameCompleter::Name> NameCompleter::restAfter(const std::optional<Name> &at) const
{
    // The channel, the ordered whispers and the newly added ones each put forward their nearest
    // name after at, and the earliest wins. Without at the search begins at the first match.
    std::optional<Name> next;
    const auto [first, end] = channelMatches();
    int lo = first;
    int hi = end;
    if (at) {
        // Finds the first row strictly after at. The name itself may have left the channel; its
        // place in the order is still good.
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (!before(*at, channelAt(mid)))
                lo = mid + 1;
            else
                hi = mid;
        }
    }
    for (int row = lo; row < end && !next; ++row) {
        Name candidate = channelAt(row);
        if (offered(candidate.name) && !m_recentMatches.contains(candidate.name))
            next = std::move(candidate);
    }
    // A name in both lists is one name: only what comes strictly after counts.
    const Name word{m_word, {}};
    // An empty name sorts before any other with the same key, so lower_bound from word lands on
    // the first name that can match.
    auto it = at && !before(*at, word)
                  ? std::upper_bound(m_whispered.begin(), m_whispered.end(), *at, before)
                  : std::lower_bound(m_whispered.begin(), m_whispered.end(), word, before);
    for (; it != m_whispered.end() && it->key.startsWith(m_word); ++it) {
        if (!m_recentMatches.contains(it->name)) {
            if (!next || before(*it, *next))
                next = *it;
            break;
        }
    }
    // These are in no order, so each one is compared.
    for (const Name &name : m_newlyWhispered) {
        if (name.key.startsWith(m_word) && (!at || before(*at, name)) &&
            (!next || before(name, *next)) && !m_recentMatches.contains(name.name))
            next = name;
    }
    return next;
}

std::optional<NameCompleter::Name> NameCompleter::restBefore(const std::optional<Name> &at) const
{
    // The mirror of restAfter(): the latest of the names strictly before at, or the last match of
    // all without at.
    std::optional<Name> previous;
    const auto [first, end] = channelMatches();
    int lo = first;
    int hi = end;
    if (at) {
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (before(channelAt(mid), *at))
                lo = mid + 1;
            else
                hi = mid;
        }
    } else {
        lo = end;
    }
    // lo is the first row not before at, or end, so the nearest earlier name is looked for from lo
    // - 1 down.
    for (int row = lo - 1; row >= first && !previous; --row) {
        Name candidate = channelAt(row);
        if (offered(candidate.name) && !m_recentMatches.contains(candidate.name))
            previous = std::move(candidate);
    }
    for (const Name &name : m_newlyWhispered) {
        if (name.key.startsWith(m_word) && (!at || before(name, *at)) &&
            (!previous || before(*previous, name)) && !m_recentMatches.contains(name.name))
            previous = name;
    }
    const Name word{m_word, {}};
    // No ordered whisper that begins with the word can come before at in this case.
    if (at && before(*at, word))
        return previous;
    const auto from =
        std::lower_bound(m_whispered.begin(), m_whispered.end(), at ? *at : word, before);
    // Starts one past the names wanted, as the loop steps back before it reads: at the first name
    // not before at, or just behind the last match.
    auto it = at ? from : std::find_if(from, m_whispered.end(), [&](const Name &name) {
        return !name.key.startsWith(m_word);
    });
    while (it != m_whispered.begin()) {
        --it;
        if (!it->key.startsWith(m_word))
            break;
        if (!m_recentMatches.contains(it->name)) {
            if (!previous || before(*previous, *it))
                previous = *it;
            break;
        }
    }
    return previous;
}

// Moves to the next name, or the one before, round the end; false when there is none at all.
bool NameCompleter::step(Direction direction)
{
    const qsizetype recent = m_recentMatches.size();
    const bool forward = direction == Direction::Forward;
    // Stays among the recent names while there is a neighbour: of three, forward goes 0, 1, 2 and
    // then falls through to the rest.
    if (m_recentAt >= 0 && (forward ? m_recentAt + 1 < recent : m_recentAt > 0)) {
        m_recentAt += forward ? 1 : -1;
        return true;
    }
    // From the recent ones into the rest, along the rest, or from its end round to the recent.
    const std::optional<Name> from = m_recentAt >= 0 ? std::nullopt : m_restAt;
    std::optional<Name> rest = forward ? restAfter(from) : restBefore(from);
    // Without recent names the rest wraps onto itself. If from was empty, the search has already
    // covered all of it.
    if (!rest && recent == 0 && from)
        rest = forward ? restAfter(std::nullopt) : restBefore(std::nullopt);
    if (rest) {
        m_recentAt = -1;
        m_restAt = std::move(rest);
        return true;
    }
    if (recent == 0)
        return false;
    // The rest has run out or is empty: forward enters the recent names at their start, backward
    // at their end. m_restAt may keep an old name, which is not used while m_recentAt is 0 or
    // more.
    m_recentAt = forward ? 0 : recent - 1;
    return true;
}

NameCompleter::Completion NameCompleter::show(int replacedTo)
{
    // One of the two places must be set: m_restAt is read here without a test.
    const QString &name = m_recentAt >= 0 ? m_recentMatches.at(m_recentAt) : m_restAt->name;
    const QString completed = name + (m_from == 0 ? u": "_s : u" "_s);
    // For "hi an there" with the caret at 5 and the name anna, m_from is 3 and m_after 6: the text
    // becomes "hi anna there" with the caret at 8. replacedTo is the end of the replaced part in
    // the line as it stands: 6 the first time, 8 on the next step.
    m_shownText = m_text.left(m_from) + completed + m_text.mid(m_after);
    m_shownCaret = m_from + int(completed.size());
    return {m_shownText, m_shownCaret, m_from, replacedTo};
}

std::optional<NameCompleter::Completion> NameCompleter::complete(const QString &text, int caret,
                                                                 Direction direction)
{
    // An edit or a moved caret makes this fail, and a new completion starts from the text as it
    // is.
    if (m_cycling && text == m_shownText && caret == m_shownCaret) {
        if (step(direction))
            return show(m_shownCaret);
        // Everyone who matched has gone: the name shown stays.
        return Completion{m_shownText, m_shownCaret, m_from, m_shownCaret};
    }
    m_cycling = false;
    caret = std::clamp(caret, 0, int(text.size()));
    // Without a space lastIndexOf gives -1, so the word starts at 0. Caret 0 is handled apart,
    // since a start index of -1 would search from the end of the text.
    const int from = caret == 0 ? 0 : int(text.lastIndexOf(u' ', caret - 1)) + 1;
    if (from == caret)
        return std::nullopt;

    m_word = text.mid(from, caret - from).toCaseFolded();
    m_text = text;
    m_from = from;
    // Takes in a space already behind the caret, so that the one added with the name does not
    // double it.
    m_after = caret < text.size() && text.at(caret) == u' ' ? caret + 1 : caret;
    m_recentMatches.clear();
    // Recent names keep their source's order, and one neither in the channel nor whispered with is
    // left out.
    for (const QString &name : recent()) {
        if (name.toCaseFolded().startsWith(m_word) && offered(name) && knows(name))
            m_recentMatches << name;
    }
    // Forward the first name, the most recent if one matches; backward the last.
    m_recentAt = -1;
    m_restAt.reset();
    if (direction == Direction::Forward) {
        if (!m_recentMatches.isEmpty())
            m_recentAt = 0;
        else
            m_restAt = restAfter(std::nullopt);
    } else {
        // The recent names come first in the cycle, so going backward begins at the end of the
        // rest.
        m_restAt = restBefore(std::nullopt);
        if (!m_restAt && !m_recentMatches.isEmpty())
            m_recentAt = m_recentMatches.size() - 1;
    }
    if (m_recentAt < 0 && !m_restAt)
        return std::nullopt;
    // Set only once there is a name to show; a failed start leaves no cycle for the next call to
    // continue.
    m_cycling = true;
    return show(m_after);
}
