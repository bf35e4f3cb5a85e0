#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class UserListModel;

// Completes a name in the entry line. The names it knows are the users in the channel (read
// from the user list, which keeps them in order without regard to case) and the names the user
// whispered with in this run. The word before the caret, the run of characters since the last
// space, is the start of the name, in any case. The names that spoke or whispered most recently
// come first, the most recent first; then the rest in order without regard to case. A name that
// holds a control, a bidirectional control or an invisible character is never offered.
//
// A Tab costs a few binary searches in the user list, however many users match: the matches
// are never gathered, each step finds the name after (or before) the one shown.
class NameCompleter
{
public:
    enum class Direction { Forward, Backward };

    // [from, to) of the text given was replaced: text.mid(from, caret - from) went in its place.
    struct Completion
    {
        QString text; // the entry line's text with the name in place
        int caret;    // just after the name and what follows it
        int from;
        int to;
    };

    // At most this many of the names that spoke last come first, from the names of the last
    // recentLines lines.
    static constexpr qsizetype recentNames = 100;
    static constexpr int recentLines = 4 * recentNames;

    explicit NameCompleter(const UserListModel *channel = nullptr) : m_channel(channel) {}
    void setChannel(const UserListModel *channel) { m_channel = channel; }

    // Where the names that spoke or whispered last come from, the latest first, at most `most`
    // of them: the window reads them from its log when a completion begins, so that a line
    // costs nothing here. Without one, no name comes first.
    void setRecentSource(std::function<QStringList(qsizetype most)> source)
    {
        m_recentSource = std::move(source);
    }
    // A user who whispered to this one, or was whispered to: known from now on, in the channel
    // or not. A name known already costs one look-up in a hash.
    void whispered(const QString &name);
    // Whether a user whispered with the user, or was whispered to, in this run.
    bool whisperedWith(const QString &name) const { return m_whisperedNames.contains(name); }

    // Tab (Forward) or Shift+Tab (Backward) with this text and caret. Given what the last
    // completion gave, it moves to the next or the one before, round the end; otherwise it
    // completes the word before the caret with the first name (or, Backward, the last). A name
    // at the start of the line is followed by ": ", anywhere else by " " (a space already after
    // the caret is that space). Nothing when the word is empty or no name begins with it: the
    // Tab is not for this.
    std::optional<Completion> complete(const QString &text, int caret,
                                       Direction direction = Direction::Forward);
    // Any other key: the name shown stays, and the next Tab completes afresh.
    void accept() { m_cycling = false; }
    bool cycling() const { return m_cycling; }

private:
    struct Name
    {
        QString key; // case-folded: the order, and what the word is matched on
        QString name;
    };
    static bool before(const Name &a, const Name &b);
    static Name named(const QString &name) { return {name.toCaseFolded(), name}; }

    // A name with a control, a bidirectional control or an invisible character in it
    // (holdsHiddenCharacter) is never offered: it would go into the entry line and out to the
    // gateway as it stands. A whisper to one can still be typed.
    static bool offered(const QString &name);
    bool knows(const QString &name) const;
    // Puts the names newly whispered with into the order.
    void orderWhispered();
    Name channelAt(int row) const;
    // The users of the channel whose names begin with the word, as a range of rows.
    std::pair<int, int> channelMatches() const;
    // The name of the rest (not among the recent ones) after or before at, or the first or
    // last when there is none.
    std::optional<Name> restAfter(const std::optional<Name> &at) const;
    std::optional<Name> restBefore(const std::optional<Name> &at) const;
    bool step(Direction direction);
    Completion show(int replacedTo);
    // The names that spoke last, the most recent first, at most recentNames of them.
    QStringList recent() const;

    const UserListModel *m_channel;
    // The names whispered with, each once: most in order, the latest few not yet. A whisper
    // comes with every few lines of a busy channel, nearly always from a name known already,
    // and a search of an ordered tree of thousands of names would wait on memory at each of
    // its steps; a new name is put at the end, and moved into the order with the others.
    static constexpr size_t unorderedWhispers = 256;
    QSet<QString> m_whisperedNames;
    std::vector<Name> m_whispered;
    std::vector<Name> m_newlyWhispered;
    std::function<QStringList(qsizetype)> m_recentSource;

    // The completion under way.
    bool m_cycling = false;
    QString m_word; // case-folded
    QString m_text; // the text it completed, before the first Tab
    int m_from = 0;
    int m_after = 0; // where the text kept after the name begins
    QStringList m_recentMatches;
    qsizetype m_recentAt = -1; // -1: the name shown is one of the rest, m_restAt
    std::optional<Name> m_restAt;
    QString m_shownText;
    int m_shownCaret = 0;
};
