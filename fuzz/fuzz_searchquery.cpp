#include "fuzzcheck.h"
#include "history/historyschema.h"
#include "history/searchquery.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <cstdint>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// One index for every input: the history's own schema in memory, holding one entry.
QSqlDatabase &index()
{
    static QSqlDatabase db = [] {
        QSqlDatabase d = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fuzz"_s);
        d.setDatabaseName(u":memory:"_s);
        QString error;
        if (!d.open() || !HistorySchema::migrate(d, &error))
            std::abort();
        QSqlQuery(d).exec(u"INSERT INTO entries_fts(rowid, text) VALUES(1, "
                          "'<bob> don''t meet at 12:30, C++ jean-luc \"next tuesday\"')"_s);
        return d;
    }();
    return db;
}

} // namespace

// Whatever is typed into the search field: it is read or refused with a reason, never a
// crash; what it hands the full-text index is never a syntax error of the index's; the hits
// it marks in a text lie inside that text, in order, and a text that it says holds the terms
// has a hit for one of them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_searchquery";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    // The first half is the field, the rest a text to look in.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\0');
    const QString field = QString::fromUtf8(cut < 0 ? bytes : bytes.first(cut));
    const QString text = cut < 0 ? field : QString::fromUtf8(bytes.sliced(cut + 1));

    const SearchQuery query = SearchQuery::parse(field);
    FUZZ_CHECK(query.isValid() == query.error().isEmpty());
    if (!query.isValid())
        return 0;

    const QString expression = query.matchExpression();
    FUZZ_CHECK(expression.isEmpty() != query.hasWords());
    if (!expression.isEmpty()) {
        QSqlQuery sql(index());
        sql.prepare(u"SELECT rowid FROM entries_fts WHERE entries_fts MATCH ?"_s);
        sql.addBindValue(expression);
        if (!sql.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(expression + u": "_s + sql.lastError().text()));
            FUZZ_CHECK(!"the index refused the expression");
        }
    }

    const auto hits = query.hits(text);
    qsizetype end = 0;
    for (const auto &[from, length] : hits) {
        FUZZ_CHECK(from >= end && length > 0 && from + length <= text.size());
        end = from + length;
    }
    if (query.matches(text) && query.hasWords())
        FUZZ_CHECK(!hits.isEmpty());
    return 0;
}
