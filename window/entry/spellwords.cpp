#include "entry/spellwords.h"

#include "log/linkfinder.h"

using namespace Qt::StringLiterals;

namespace {

bool isWordChar(QChar c)
{
    return c.isLetter() || c.isMark();
}

bool isJoiner(QChar c)
{
    return c == u'\'' || c == u'’' || c == u'-';
}

// Where the checked text of a line starts: after a whisper's name, after /me, or nowhere in
// any other command.
qsizetype checkedFrom(QStringView line)
{
    if (!line.startsWith(u'/'))
        return 0;
    const auto wordEnd = [&](qsizetype from) {
        qsizetype at = from;
        while (at < line.size() && !line[at].isSpace())
            ++at;
        return at;
    };
    const auto skipSpaces = [&](qsizetype from) {
        while (from < line.size() && line[from].isSpace())
            ++from;
        return from;
    };
    const qsizetype commandEnd = wordEnd(0);
    const QStringView command = line.first(commandEnd);
    if (command.compare(u"/me"_s, Qt::CaseInsensitive) == 0)
        return commandEnd;
    if (command.compare(u"/w"_s, Qt::CaseInsensitive) == 0 ||
        command.compare(u"/whisper"_s, Qt::CaseInsensitive) == 0 ||
        command.compare(u"/msg"_s, Qt::CaseInsensitive) == 0 ||
        command.compare(u"/m"_s, Qt::CaseInsensitive) == 0)
        return wordEnd(skipSpaces(commandEnd));
    return line.size();
}

// The words of one run of characters between blanks.
void addWords(QList<SpellWord> &words, QStringView line, qsizetype at, qsizetype end,
              const std::function<bool(QStringView)> &isName)
{
    while (at < end) {
        if (!isWordChar(line[at]) && !line[at].isDigit() && line[at] != u'_') {
            ++at;
            continue;
        }
        const qsizetype from = at;
        bool plain = true;
        while (at < end) {
            const QChar c = line[at];
            // A letter, or a joiner between letters, goes on with the word as it is; a digit
            // or an underscore makes it a word no dictionary holds.
            const bool joins = isJoiner(c) && at > from && at + 1 < end && isWordChar(line[at + 1]);
            if (c.isDigit() || c == u'_')
                plain = false;
            else if (!isWordChar(c) && !joins)
                break;
            ++at;
        }
        const QStringView word = line.sliced(from, at - from);
        if (plain && !(isName && isName(word)))
            words.append({from, at - from});
    }
}

} // namespace

QList<SpellWord> wordsToCheck(QStringView line, const std::function<bool(QStringView)> &isName)
{
    QList<SpellWord> words;
    const qsizetype start = checkedFrom(line);
    if (start >= line.size())
        return words;
    const QList<Link> links = findLinks(line);
    auto link = links.begin();
    qsizetype at = start;
    while (at < line.size()) {
        if (line[at].isSpace()) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < line.size() && !line[end].isSpace())
            ++end;
        const qsizetype from = at;
        at = end;
        // A name as a whole ("bob#2", "alice:" at the start of a line) is never checked.
        QStringView token = line.sliced(from, end - from);
        while (!token.isEmpty() && QStringView(u",.:;!?").contains(token.back()))
            token.chop(1);
        if (isName && !token.isEmpty() && isName(token))
            continue;
        // What a link covers is left out; the rest of the run is checked.
        qsizetype part = from;
        while (link != links.end() && link->from < end) {
            if (link->from + link->length <= part) {
                ++link;
                continue;
            }
            addWords(words, line, part, std::max(part, link->from), isName);
            part = std::min(end, link->from + link->length);
            if (link->from + link->length > end)
                break;
            ++link;
        }
        addWords(words, line, part, end, isName);
    }
    return words;
}
