/*
 * Works in both directions between an entry's text and its parts. entryLayout() takes a known kind
 * and sender and finds where the name and the message stand in the text, while inferEntry() has
 * only the text and works out the kind and sender. The two share no state, but they describe the
 * same line forms, the one as a table of shapes and the other as patterns, so a change to a form
 * has to be made in both.
 */
#include "history/historyentry.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

struct Shape
{
    EntryKind kind;
    QStringView before;  // what stands in front of the name
    QStringView between; // what stands between the name and the message
    QStringView after;   // what ends the entry after the message
};

// The kinds whose entries have a name, laid out as the receive path (and the echo of the
// user's own lines) builds them.
constexpr Shape shapes[] = {
    {EntryKind::Talk, u"<", u"> ", u""},
    {EntryKind::OwnLine, u"<", u"> ", u""},
    {EntryKind::WhisperFrom, u"<From: ", u"> ", u""},
    {EntryKind::WhisperTo, u"<To: ", u"> ", u""},
    {EntryKind::Emote, u"<", u" ", u">"},
};

} // namespace

EntryInfo entryLayout(EntryKind kind, const QString &sender, const QString &text)
{
    EntryInfo info{kind};
    if (kind == EntryKind::Broadcast) {
        constexpr QStringView lead = u"Broadcast Message: ";
        // The message is what follows the lead. A broadcast names no sender, so this case stands
        // before the test for an empty one.
        if (text.startsWith(lead)) {
            info.messageFrom = lead.size();
            info.messageLength = text.size() - lead.size();
        }
        return info;
    }
    if (sender.isEmpty())
        return info;
    if (kind == EntryKind::Presence) {
        // The blank after the name keeps a longer name from passing for this one: with the sender
        // "bob", "bob left" matches and "bobby left" does not.
        if (text.startsWith(sender) && text.size() > sender.size() && text[sender.size()] == u' ')
            info.nameLength = sender.size();
        return info;
    }
    for (const Shape &shape : shapes) {
        if (shape.kind != kind)
            continue;
        // For an Emote by "bob", "<bob waves>" gives 1 + 3 + 1 = 5 as messageFrom, and 11 - 5 - 1
        // = 5 as the length of "waves".
        const qsizetype messageFrom = shape.before.size() + sender.size() + shape.between.size();
        // The size is tested first, since sliced() must stay within the text. A text that does not
        // fit its shape keeps the layout info started with.
        if (text.size() < messageFrom + shape.after.size() || !text.startsWith(shape.before) ||
            QStringView(text).sliced(shape.before.size(), sender.size()) != sender ||
            QStringView(text).sliced(messageFrom - shape.between.size(), shape.between.size()) !=
                shape.between ||
            !text.endsWith(shape.after))
            return info;
        info.nameFrom = shape.before.size();
        info.nameLength = sender.size();
        info.messageFrom = messageFrom;
        info.messageLength = text.size() - messageFrom - shape.after.size();
    }
    return info;
}

InferredEntry inferEntry(const QString &text, const QString &ownName)
{
    // A name is a field of a gateway line: it holds no blank.
    static const QRegularExpression patterns[] = {
        QRegularExpression(u"^<From: (\\S+)> "_s),
        QRegularExpression(u"^<To: (\\S+)> "_s),
        QRegularExpression(u"^<(\\S+)> "_s),
        QRegularExpression(u"^<(\\S+) .*>$"_s),
        QRegularExpression(u"^(\\S+) (?:is here using|joined using) "_s),
        QRegularExpression(u"^(\\S+) left$"_s),
    };
    constexpr EntryKind kinds[] = {EntryKind::WhisperFrom, EntryKind::WhisperTo,
                                   EntryKind::Talk,        EntryKind::Emote,
                                   EntryKind::Presence,    EntryKind::Presence};
    // The first match wins, so the order matters: "<bob> see <this>" also fits the Emote pattern,
    // with "bob>" as its name, and a whisper ending in ">" would fit it too.
    for (int i = 0; i < int(std::size(patterns)); ++i) {
        const QRegularExpressionMatch match = patterns[i].match(text);
        if (!match.hasMatch())
            continue;
        InferredEntry entry{kinds[i], match.captured(1)};
        // The comparison heeds case, and without an ownName the line stays Talk.
        if (entry.kind == EntryKind::Talk && !ownName.isEmpty() && entry.sender == ownName)
            entry.kind = EntryKind::OwnLine;
        return entry;
    }
    static const std::pair<QString, EntryKind> leads[] = {
        {u"Broadcast Message: "_s, EntryKind::Broadcast},
        {u"Joined Channel: "_s, EntryKind::ChannelJoined},
        {u"Assigned Name: "_s, EntryKind::Info},
    };
    for (const auto &[lead, kind] : leads) {
        if (text.startsWith(lead))
            return {kind, {}};
    }
    static const QRegularExpression refused(
        u"^Channel .* (?:is full|does not exist|is restricted)$"_s);
    if (refused.match(text).hasMatch())
        return {EntryKind::ChannelRefused, {}};
    return {};
}
