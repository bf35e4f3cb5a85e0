#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// What the user asks of the history, read from the search field:
//
//   query   := item*                       items apart by blanks; every term must be there
//   item    := filter | ["-"] term         "-": the term must not be there
//   term    := word ["*"] | '"' text '"' ["*"]   "*": a word or phrase its last word begins
//   filter  := ("from" | "in" | "kind" | "since" | "until") ":" (word | '"' text '"')
//
// A word is a run of anything but blanks and is searched as typed: don't, C++, 12:30 and
// jean-luc are words, never the index's own syntax, for each term reaches the index quoted
// (matchExpression). The index finds words by their letters and digits; what a term holds
// besides (the apostrophe of don't, the "++" of C++) is then looked for in the text itself.
// kind: is talk, whisper, emote, mention (of the user) or gateway (the gateway's and
// Quorrel's own texts), and several kinds are any of them; since: and until: are days
// (YYYY-MM-DD, local time, both included) or moments (YYYY-MM-DDTHH:MM[:SS]).
//
// A query that cannot be read says why (error()): a quote left open, an operator with
// nothing to work on ("-", "*", a filter without its value), an unknown kind or filter
// value, or nothing to look for at all but what is left out.
class SearchQuery
{
    Q_DECLARE_TR_FUNCTIONS(SearchQuery)

public:
    struct Term
    {
        QString text;
        bool phrase = false;
        bool prefix = false;
        bool excluded = false;
        friend bool operator==(const Term &, const Term &) = default;
    };

    enum Kind : unsigned {
        Talk = 1,
        Whisper = 2,
        Emote = 4,
        Mention = 8,
        Gateway = 16,
    };

    static SearchQuery parse(QStringView field);
    // A day (YYYY-MM-DD, local time: its first moment, or with endOfDay its last) or a moment
    // (YYYY-MM-DDTHH:MM[:SS]) as since: and until: read it, in ms since the epoch; none if it
    // is neither.
    static std::optional<qint64> momentOf(QStringView text, bool endOfDay);

    bool isValid() const { return m_error.isEmpty(); }
    // One line for the user; empty when the query can be read.
    const QString &error() const { return m_error; }

    const QList<Term> &terms() const { return m_terms; }
    // Filters, set by the field or by whoever shows the query beside it.
    QString from;
    QString channel;
    unsigned kinds = 0;          // none: every kind
    std::optional<qint64> since; // ms since the epoch, included
    std::optional<qint64> until; // ms since the epoch, included

    // Nothing to search for and nothing to filter by.
    bool isEmpty() const;
    // Whether any term is looked for (not only left out).
    bool hasWords() const;

    // What the full-text index is asked: each term that the index can find, quoted, the
    // terms left out behind NOT. Empty when no term gives the index a word.
    QString matchExpression() const;
    // Whether a text holds the terms as the index would find them, and the rest of each term
    // as typed: every term looked for there, none left out there. With no terms, true.
    bool matches(QStringView text) const;
    // Whether only the index's words are needed: a text the index found needs no look of its
    // own then.
    bool indexAlone() const;
    // Where the terms looked for stand in a text: (from, length) pairs in order.
    QList<std::pair<qsizetype, qsizetype>> hits(QStringView text) const;

private:
    QList<Term> m_terms;
    QString m_error;
};

// The words of a text as the full-text index reads them: runs of letters, digits and marks,
// case folded and without diacritics. Each word with where it stands in the text.
struct IndexWord
{
    QString folded;
    qsizetype from = 0;
    qsizetype length = 0;
};
QList<IndexWord> indexWords(QStringView text);
