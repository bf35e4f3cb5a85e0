/*
 * Reads the search field into terms and filters, and answers for the terms in two ways:
 * matchExpression() is the question for the full-text index, while matches() and hits() look at a
 * text itself. parse() fills m_terms, or clears them and sets an error; the other methods read
 * them. Both ways rest on indexWords(), which must split and fold text as the index does, or the
 * two would disagree. When indexAlone() is false the index's answer may be too wide, and a text it
 * finds still has to pass matches().
 */
#include "history/searchquery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The characters the index makes words of: letters, digits, marks and private use, as its
// tokenizer (unicode61) counts them.
bool isWordChar(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_PrivateUse:
        return true;
    default:
        return false;
    }
}

// i must lie inside the text. Half a surrogate pair comes back as it is with size 1, so callers
// that step by size still move on; it belongs to no word.
char32_t codeAt(QStringView text, qsizetype i, qsizetype *size)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *size = 2;
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    }
    *size = 1;
    return text[i].unicode();
}

bool wordCharBefore(QStringView text, qsizetype at)
{
    if (at <= 0)
        return false;
    const qsizetype from = at >= 2 && text[at - 1].isLowSurrogate() ? at - 2 : at - 1;
    qsizetype size = 0;
    return isWordChar(codeAt(text, from, &size));
}

bool wordCharAt(QStringView text, qsizetype at)
{
    if (at >= text.size())
        return false;
    qsizetype size = 0;
    return isWordChar(codeAt(text, at, &size));
}

// Decomposing first parts a letter from its accent, so that the accent can be dropped: É becomes E
// and a mark, then e. The result may differ in length from the word, so it cannot serve to measure
// places in the text.
QString folded(QStringView word)
{
    QString out;
    const QString decomposed = word.toString().normalized(QString::NormalizationForm_D);
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    }
    return out.toCaseFolded();
}

// Whether a term holds anything besides words and blanks, which the index cannot see.
bool hasMoreThanWords(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        qsizetype size = 0;
        const char32_t c = codeAt(text, i, &size);
        if (!isWordChar(c) && !QChar::isSpace(c))
            return true;
        i += size;
    }
    return false;
}

// Where a term stands in a text, at most `most` places: for a term of words, runs of the
// text's words that are the term's (its last one begun, for a prefix); for a term with more,
// the term as typed (in any case), where a word of the text begins and, unless a prefix, ends.
QList<std::pair<qsizetype, qsizetype>> places(const SearchQuery::Term &term, QStringView text,
                                              const QList<IndexWord> &words, qsizetype most)
{
    QList<std::pair<qsizetype, qsizetype>> found;
    const QStringView typed = QStringView(term.text).trimmed();
    if (hasMoreThanWords(typed)) {
        qsizetype size = 0;
        // typed is not empty here, for an empty term holds nothing besides words. Only an end that
        // is a word character must meet a word's edge: C++ begins with one and ends without, so it
        // is found in C++11 but not in ObjC++.
        const bool startsWord = isWordChar(codeAt(typed, 0, &size));
        const bool endsWord = wordCharBefore(typed, typed.size());
        for (qsizetype at = text.indexOf(typed, 0, Qt::CaseInsensitive);
             at >= 0 && found.size() < most;
             at = text.indexOf(typed, at + 1, Qt::CaseInsensitive)) {
            if (startsWord && wordCharBefore(text, at))
                continue;
            if (endsWord && !term.prefix && wordCharAt(text, at + typed.size()))
                continue;
            found.append({at, typed.size()});
        }
        return found;
    }
    const QList<IndexWord> wanted = indexWords(typed);
    if (wanted.isEmpty())
        return found;
    for (qsizetype i = 0; i + wanted.size() <= words.size() && found.size() < most; ++i) {
        bool same = true;
        for (qsizetype k = 0; k < wanted.size() && same; ++k) {
            const QString &word = words[i + k].folded;
            // Only the last word may be merely begun: "big do"* finds big dog, but not bigger dog.
            same = term.prefix && k + 1 == wanted.size() ? word.startsWith(wanted[k].folded)
                                                         : word == wanted[k].folded;
        }
        if (same) {
            const IndexWord &last = words[i + wanted.size() - 1];
            // The place runs from the first word to the end of the last, with what lies between:
            // "big dog" in "a big, dog" gives (2, 8).
            found.append({words[i].from, last.from + last.length - words[i].from});
        }
    }
    return found;
}

// A day's end is the next day's first moment less 1 ms, so days of 23 or 25 hours come out right.
// endOfDay changes nothing for a moment: 16:40 stays the first ms of that minute.
std::optional<qint64> readMoment(QStringView text, bool endOfDay)
{
    const QString value = text.toString();
    // The length check leaves longer values, such as a moment that begins with a date, to the code
    // below.
    if (const QDate day = QDate::fromString(value, Qt::ISODate);
        day.isValid() && value.size() == 10)
        return endOfDay ? day.addDays(1).startOfDay().toMSecsSinceEpoch() - 1
                        : day.startOfDay().toMSecsSinceEpoch();
    QDateTime at = QDateTime::fromString(value, Qt::ISODate);
    if (!at.isValid())
        at = QDateTime::fromString(value, u"yyyy-MM-dd HH:mm"_s);
    if (!at.isValid())
        return std::nullopt;
    return at.toMSecsSinceEpoch();
}

} // namespace

std::optional<qint64> SearchQuery::momentOf(QStringView text, bool endOfDay)
{
    return readMoment(text, endOfDay);
}

QList<IndexWord> indexWords(QStringView text)
{
    QList<IndexWord> words;
    qsizetype start = -1;
    // Runs one step past the end, where nothing is a word character, to close a word that reaches
    // the end. Don't gives don at 0 with length 3 and t at 4 with length 1.
    for (qsizetype i = 0; i <= text.size();) {
        qsizetype size = 1;
        const bool word = i < text.size() && isWordChar(codeAt(text, i, &size));
        if (word && start < 0)
            start = i;
        if (!word && start >= 0) {
            const QStringView piece = text.sliced(start, i - start);
            words.append({folded(piece), start, piece.size()});
            start = -1;
        }
        i += size;
    }
    return words;
}

SearchQuery SearchQuery::parse(QStringView field)
{
    SearchQuery query;
    // Drops the terms but not the filters already read, so isValid() has to be asked before a
    // query is used.
    auto fail = [&query](const QString &why) {
        query.m_terms.clear();
        query.m_error = why;
        return query;
    };
    qsizetype i = 0;
    const qsizetype n = field.size();
    while (i < n) {
        if (field[i].isSpace()) {
            ++i;
            continue;
        }
        const qsizetype itemStart = i;
        qsizetype wordEnd = i;
        while (wordEnd < n && !field[wordEnd].isSpace())
            ++wordEnd;
        const QStringView item = field.sliced(i, wordEnd - i);

        // A filter: a known name, a colon, its value (a word or quoted).
        static const QStringList filters = {u"from"_s, u"in"_s, u"kind"_s, u"since"_s, u"until"_s};
        const qsizetype colon = item.indexOf(u':');
        // Only a known name makes a filter: 12:30 stays a term, and so does -from:bob, whose name
        // would be "-from".
        if (colon > 0 && filters.contains(item.first(colon).toString().toLower())) {
            const QString name = item.first(colon).toString().toLower();
            qsizetype valueStart = i + colon + 1;
            QString value;
            if (valueStart < n && field[valueStart] == u'"') {
                // Looked for in the whole field, since item ended at the first blank and a quoted
                // value may hold some.
                const qsizetype close = field.indexOf(u'"', valueStart + 1);
                if (close < 0)
                    return fail(tr("A quote is left open: close it with another \"."));
                value = field.sliced(valueStart + 1, close - valueStart - 1).toString();
                i = close + 1;
            } else {
                value = item.sliced(colon + 1).toString();
                i = wordEnd;
            }
            if (value.trimmed().isEmpty())
                return fail(tr("%1: wants a value after it.").arg(name));
            // A filter given twice keeps its last value; kinds alone adds up, so kind:talk
            // kind:emote gives 1 | 4 = 5.
            if (name == u"from"_s) {
                query.from = value;
            } else if (name == u"in"_s) {
                query.channel = value;
            } else if (name == u"kind"_s) {
                static const QList<std::pair<QString, Kind>> kinds = {{u"talk"_s, Talk},
                                                                      {u"whisper"_s, Whisper},
                                                                      {u"emote"_s, Emote},
                                                                      {u"mention"_s, Mention},
                                                                      {u"gateway"_s, Gateway}};
                const auto kind = std::find_if(kinds.cbegin(), kinds.cend(), [&](const auto &k) {
                    return k.first.compare(value, Qt::CaseInsensitive) == 0;
                });
                if (kind == kinds.cend())
                    return fail(tr("kind: is talk, whisper, emote, mention or gateway, not \"%1\".")
                                    .arg(value));
                query.kinds |= kind->second;
            } else {
                const std::optional<qint64> at = momentOf(value, name == u"until"_s);
                if (!at)
                    return fail(tr("%1: wants a day as 2027-01-02, or a moment as "
                                   "2027-01-02T16:40, not \"%2\".")
                                    .arg(name, value));
                (name == u"since"_s ? query.since : query.until) = at;
            }
            continue;
        }

        Term term;
        if (field[i] == u'-') {
            term.excluded = true;
            ++i;
        }
        if (i < n && field[i] == u'"') {
            const qsizetype close = field.indexOf(u'"', i + 1);
            if (close < 0)
                return fail(tr("A quote is left open: close it with another \"."));
            term.phrase = true;
            term.text = field.sliced(i + 1, close - i - 1).toString();
            i = close + 1;
            if (i < n && field[i] == u'*') {
                term.prefix = true;
                ++i;
            }
            if (i < n && !field[i].isSpace())
                return fail(tr("Leave a blank after the closing quote."));
        } else {
            // i is already past a minus; for a lone minus it equals wordEnd, and the empty text is
            // refused below.
            term.text = field.sliced(i, wordEnd - i).toString();
            i = wordEnd;
            if (term.text.endsWith(u'*')) {
                term.prefix = true;
                term.text.chop(1);
            }
        }
        if (term.text.trimmed().isEmpty()) {
            const QStringView written = field.sliced(itemStart, i - itemStart);
            return fail(tr("\"%1\" has nothing to work on: put a word with it.").arg(written));
        }
        query.m_terms.append(term);
    }

    bool looksForAnything = false;
    bool looksForWords = false;
    for (const Term &term : std::as_const(query.m_terms)) {
        if (!term.excluded) {
            looksForAnything = true;
            looksForWords = looksForWords || !indexWords(term.text).isEmpty();
        }
    }
    // A term such as ++ gives the index nothing, so at least one looked-for term must hold a word:
    // C++ beside ++ passes, ++ alone does not, even with a filter.
    if (looksForAnything && !looksForWords)
        return fail(tr("Put a word with letters or digits in the search: the history is "
                       "searched by its words."));
    const bool filtered = !query.from.isEmpty() || !query.channel.isEmpty() || query.kinds ||
                          query.since || query.until;
    // Terms that are all left out are accepted beside a filter, which then narrows the search. An
    // empty or blank field gets here too and is valid.
    if (!looksForAnything && !query.m_terms.isEmpty() && !filtered)
        return fail(tr("Say what to look for as well as what to leave out."));
    return query;
}

bool SearchQuery::isEmpty() const
{
    return m_terms.isEmpty() && from.isEmpty() && channel.isEmpty() && !kinds && !since && !until;
}

bool SearchQuery::hasWords() const
{
    return std::any_of(m_terms.cbegin(), m_terms.cend(), [](const Term &term) {
        return !term.excluded && !indexWords(term.text).isEmpty();
    });
}

// Left-out terms count here as well: -C++ is not part of the question to the index, so only the
// text can tell.
bool SearchQuery::indexAlone() const
{
    return std::none_of(m_terms.cbegin(), m_terms.cend(), [](const Term &term) {
        return hasMoreThanWords(QStringView(term.text).trimmed());
    });
}

// big do* -cat becomes ("big" "do"*) NOT "cat", where terms side by side must all be there. The
// quotes keep the index from reading a term as syntax, and a quote inside one is doubled for the
// same reason.
QString SearchQuery::matchExpression() const
{
    auto quoted = [](const Term &term) {
        QString text = term.text;
        text.replace(u'"', u"\"\""_s);
        return u'"' + text + u'"' + (term.prefix ? u"*"_s : QString());
    };
    QStringList looked;
    QStringList left;
    for (const Term &term : m_terms) {
        if (indexWords(term.text).isEmpty())
            continue;
        // A looked-for C++ may go as it is: the index finds the texts with the word c and
        // matches() narrows them. A left-out C++ must not, for NOT would remove all those texts,
        // whether C++ is in them or not.
        if (!term.excluded)
            looked << quoted(term);
        else if (!hasMoreThanWords(QStringView(term.text).trimmed()))
            left << quoted(term);
    }
    // NOT needs something to take from, so left-out terms alone give no expression and are left to
    // matches().
    if (looked.isEmpty())
        return {};
    QString expression = u'(' + looked.join(u' ') + u')';
    for (const QString &term : std::as_const(left))
        expression += u" NOT "_s + term;
    return expression;
}

bool SearchQuery::matches(QStringView text) const
{
    if (m_terms.isEmpty())
        return true;
    const QList<IndexWord> words = indexWords(text);
    for (const Term &term : m_terms) {
        // One place is enough to decide. A looked-for term fails when there is none (true !=
        // false), a left-out one when there is one (false != true).
        if (places(term, text, words, 1).isEmpty() != term.excluded)
            return false;
    }
    return true;
}

QList<std::pair<qsizetype, qsizetype>> SearchQuery::hits(QStringView text) const
{
    QList<std::pair<qsizetype, qsizetype>> all;
    const QList<IndexWord> words = indexWords(text);
    for (const Term &term : m_terms) {
        if (!term.excluded)
            all += places(term, text, words, text.size());
    }
    // Merging compares only with the last hit kept, so the hits must come by their start.
    std::sort(all.begin(), all.end());
    // Overlapping hits become one.
    QList<std::pair<qsizetype, qsizetype>> merged;
    for (const auto &[from, length] : std::as_const(all)) {
        // Hits that only touch are joined too: (2, 3) and (5, 2) become (2, 5). The larger end is
        // kept, so a short hit inside a long one does not cut it.
        if (!merged.isEmpty() && from <= merged.back().first + merged.back().second) {
            const qsizetype end =
                std::max(merged.back().first + merged.back().second, from + length);
            merged.back().second = end - merged.back().first;
        } else {
            merged.append({from, length});
        }
    }
    return merged;
}
