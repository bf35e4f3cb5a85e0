#include "sendrule.h"

#include "linecutter.h"

#include <algorithm>

namespace {

// The commands that act out their text, each counted as the command and again as its text.
constexpr QStringView emoteWords[] = {u"me"};

// Whether the line is an emote; wordEnd is then where its command word ends, which, the word
// being ASCII, counts its bytes as well as its characters.
bool isEmote(QStringView line, qsizetype &wordEnd)
{
    if (!line.startsWith(u'/'))
        return false;
    wordEnd = line.indexOf(u' ');
    if (wordEnd < 0)
        wordEnd = line.size();
    const QStringView word = line.sliced(1, wordEnd - 1);
    return std::any_of(std::begin(emoteWords), std::end(emoteWords), [&](QStringView emote) {
        return word.compare(emote, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

qsizetype SendRule::longestLine() const
{
    return std::min<qsizetype>(maxLineBytes, qsizetype(budget()) * bytesPerUnit);
}

std::chrono::milliseconds SendRule::window() const
{
    return std::chrono::seconds(windowSeconds) + std::chrono::milliseconds(marginMsec);
}

int SendRule::cost(qsizetype bytes) const
{
    return int(std::max<qsizetype>(1, (bytes + bytesPerUnit - 1) / bytesPerUnit));
}

int SendRule::lineCost(QStringView line) const
{
    qsizetype wordEnd = 0;
    const qsizetype bytes = utf8Size(line);
    if (isEmote(line, wordEnd))
        return cost(bytes) + cost(bytes - wordEnd);
    return cost(bytes);
}

bool SendRule::fits(QStringView line) const
{
    return utf8Size(line) <= maxLineBytes && lineCost(line) <= budget();
}

qsizetype SendRule::longestLike(QStringView line) const
{
    qsizetype wordEnd = 0;
    qsizetype longest = longestLine();
    if (isEmote(line, wordEnd)) {
        while (longest > wordEnd && cost(longest) + cost(longest - wordEnd) > budget())
            --longest;
    }
    return longest;
}
