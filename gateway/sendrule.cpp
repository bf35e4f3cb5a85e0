#include "sendrule.h"

#include <algorithm>

namespace {

// The commands that act out their text, each counted as the command and again as its text.
constexpr QByteArrayView emoteWords[] = {"me"};

bool isEmote(QByteArrayView line, qsizetype &wordEnd)
{
    if (!line.startsWith('/'))
        return false;
    wordEnd = line.indexOf(' ');
    if (wordEnd < 0)
        wordEnd = line.size();
    const QByteArrayView word = line.sliced(1, wordEnd - 1);
    return std::any_of(std::begin(emoteWords), std::end(emoteWords), [&](QByteArrayView emote) {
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

int SendRule::lineCost(QByteArrayView line) const
{
    qsizetype wordEnd = 0;
    if (isEmote(line, wordEnd))
        return cost(line.size()) + cost(line.size() - wordEnd);
    return cost(line.size());
}

bool SendRule::fits(QByteArrayView line) const
{
    return line.size() <= maxLineBytes && lineCost(line) <= budget();
}

qsizetype SendRule::longestLike(QByteArrayView line) const
{
    qsizetype wordEnd = 0;
    qsizetype longest = longestLine();
    if (isEmote(line, wordEnd)) {
        while (longest > wordEnd && cost(longest) + cost(longest - wordEnd) > budget())
            --longest;
    }
    return longest;
}
