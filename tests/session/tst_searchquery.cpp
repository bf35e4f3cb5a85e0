/*
 * Parses search fields with SearchQuery and checks the outcome: the reason for a refusal, the
 * filter values, whether a text matches, and the spans found in it. Each table-driven test fetches
 * the rows its _data function laid out, so a new case is a new row. The accepted expressions and
 * the expected matches also run against entries_fts in one in-memory database, opened once in
 * initTestCase and shared through m_db. indexFinds empties and refills that index on each call, so
 * no row depends on the one before.
 */
#include "history/historyschema.h"
#include "history/searchquery.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

using Hits = QList<std::pair<qsizetype, qsizetype>>;

// The search field as Quorrel reads it: what it refuses and why, the filters, and what each
// term finds. Each query is asked twice, of SQLite's own full-text index and of the reading
// that looks at entries the index has not reached, and both must find the same.
class TestSearchQuery : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the first test, and runs no test if it fails, so the others may
    // take an open database with its schema for granted.
    void initTestCase();
    void refused_data();
    void refused();
    void filters();
    void finds_data();
    void finds();
    void hits_data();
    void hits();

private:
    bool indexFinds(const QString &text, const SearchQuery &query);
    // No usable connection until initTestCase has set it. Each QSqlQuery here is given it
    // explicitly, since it is a named connection and not the default one.
    QSqlDatabase m_db;
};

void TestSearchQuery::initTestCase()
{
    m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"search"_s);
    // Such a database lives only as long as its connection, so each run starts empty and leaves no
    // file.
    m_db.setDatabaseName(u":memory:"_s);
    QVERIFY(m_db.open());
    QString error;
    // The schema comes from the program's own migration, so entries_fts is set up here just as
    // HistorySchema defines it, not as a copy kept in the test.
    QVERIFY2(HistorySchema::migrate(m_db, &error), qPrintable(error));
}

void TestSearchQuery::refused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("reason"); // a word of the reason; empty: read

    QTest::newRow("an unclosed quote") << u"meet \"next tuesday"_s << u"quote"_s;
    QTest::newRow("an unclosed quote in a filter") << u"in:\"the den"_s << u"quote"_s;
    QTest::newRow("a lone minus") << u"meet -"_s << u"nothing"_s;
    QTest::newRow("a lone star") << u"*"_s << u"nothing"_s;
    QTest::newRow("empty quotes") << u"\"\""_s << u"nothing"_s;
    QTest::newRow("a filter without its value") << u"meet from:"_s << u"value"_s;
    QTest::newRow("an unknown kind") << u"kind:shout"_s << u"shout"_s;
    QTest::newRow("a day that is none") << u"since:2027-13-40"_s << u"since"_s;
    // Leaving out needs something to leave out from: a lone exclusion is refused, while filters
    // alone, further down, are accepted.
    QTest::newRow("only what to leave out") << u"-meet"_s << u"leave out"_s;
    // Refused because no term holds a letter or digit; "++ meet" below passes, as one word is
    // enough.
    QTest::newRow("no letters or digits") << u"++ :-)"_s << u"letters"_s;
    QTest::newRow("text stuck to a closing quote") << u"\"a\"b"_s << u"blank"_s;

    // What FTS5 would read as its own syntax is a word here.
    QTest::newRow("an apostrophe") << u"don't"_s << QString();
    QTest::newRow("plus signs") << u"C++"_s << QString();
    QTest::newRow("a colon") << u"12:30"_s << QString();
    QTest::newRow("a dash inside") << u"jean-luc"_s << QString();
    QTest::newRow("the index's operators") << u"NOT AND OR NEAR"_s << QString();
    // Only the known filter names split at the colon. "text" is not one of them, so this must not
    // reach the index as a column filter.
    QTest::newRow("a column filter of the index") << u"text:meet"_s << QString();
    QTest::newRow("parentheses and a caret") << u"(a) ^b {c}"_s << QString();
    QTest::newRow("a quote inside a word") << u"say\"what"_s << QString();
    QTest::newRow("punctuation beside a word") << u"++ meet"_s << QString();
    QTest::newRow("filters alone") << u"from:bob kind:whisper"_s << QString();
    QTest::newRow("blanks only") << u"   "_s << QString();
}

void TestSearchQuery::refused()
{
    QFETCH(QString, field);
    QFETCH(QString, reason);
    const SearchQuery query = SearchQuery::parse(field);
    // The reason column decides both ways: a row without one must be accepted, any other must be
    // refused.
    QCOMPARE(query.isValid(), reason.isEmpty());
    // Bears on refused rows only, since every string contains the empty one.
    QVERIFY2(query.error().contains(reason, Qt::CaseInsensitive), qPrintable(query.error()));
    if (!query.isValid())
        return;
    // Whatever was typed, the index takes the expression without a syntax error.
    const QString expression = query.matchExpression();
    if (expression.isEmpty())
        return;
    // The expression is bound as a value, so SQL quoting plays no part and what can fail is FTS5's
    // own parsing. That happens even when the table holds no rows.
    QSqlQuery sql(m_db);
    sql.prepare(u"SELECT rowid FROM entries_fts WHERE entries_fts MATCH ?"_s);
    sql.addBindValue(expression);
    QVERIFY2(sql.exec(), qPrintable(expression + u": "_s + sql.lastError().text()));
}

void TestSearchQuery::filters()
{
    // Filter names and kinds are read in any case, quotes let a value hold a blank, and a repeated
    // kind adds to the set instead of replacing it.
    const SearchQuery query = SearchQuery::parse(
        u"FROM:Bob in:\"the den\" kind:talk kind:Mention since:2027-01-02 until:2027-01-03 meet"_s);
    QVERIFY2(query.isValid(), qPrintable(query.error()));
    QCOMPARE(query.from, u"Bob"_s);
    QCOMPARE(query.channel, u"the den"_s);
    QCOMPARE(query.kinds, unsigned(SearchQuery::Talk | SearchQuery::Mention));
    // Days in local time, both whole.
    QCOMPARE(query.since, QDate(2027, 1, 2).startOfDay().toMSecsSinceEpoch());
    // The last millisecond of 3 January, taken from the start of the 4th. Adding 24 hours to the
    // start of a day would be wrong where the clocks change.
    QCOMPARE(query.until, QDate(2027, 1, 4).startOfDay().toMSecsSinceEpoch() - 1);
    // The filters leave no terms behind; only "meet" is searched for in the text.
    QCOMPARE(query.terms().size(), 1);
    QCOMPARE(query.terms().first().text, u"meet"_s);

    const SearchQuery moment = SearchQuery::parse(u"since:2027-01-02T16:40 x"_s);
    QCOMPARE(moment.since, QDateTime(QDate(2027, 1, 2), QTime(16, 40)).toMSecsSinceEpoch());
}

// Puts the text into the index as its only row and asks for it with the query's expression. Errors
// end the run through qFatal, because QVERIFY returns without a value and cannot stand in a
// function returning bool.
bool TestSearchQuery::indexFinds(const QString &text, const SearchQuery &query)
{
    QSqlQuery sql(m_db);
    // FTS5 takes commands as inserts into the column named after the table. This one drops all
    // rows, which frees rowid 1 for the next insert.
    sql.exec(u"INSERT INTO entries_fts(entries_fts) VALUES('delete-all')"_s);
    sql.prepare(u"INSERT INTO entries_fts(rowid, text) VALUES(1, ?)"_s);
    sql.addBindValue(text);
    if (!sql.exec())
        qFatal("%s", qPrintable(sql.lastError().text()));
    sql.prepare(u"SELECT rowid FROM entries_fts WHERE entries_fts MATCH ?"_s);
    sql.addBindValue(query.matchExpression());
    if (!sql.exec())
        qFatal("%s", qPrintable(sql.lastError().text()));
    // The index comes first, and matches() can only narrow its answer, never rescue a text it
    // missed. So the expression must let through every text that matches() would accept, and
    // indexAlone() tells when no second look is needed.
    return sql.next() && (query.indexAlone() || query.matches(text));
}

void TestSearchQuery::finds_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");

    QTest::newRow("a word") << u"meet"_s << u"<bob> we meet at noon"_s << true;
    QTest::newRow("a word in another case") << u"MEET"_s << u"<bob> we Meet"_s << true;
    QTest::newRow("not a part of a word") << u"meet"_s << u"<bob> meeting"_s << false;
    QTest::newRow("a prefix") << u"meet*"_s << u"<bob> meeting"_s << true;
    QTest::newRow("a prefix is a word's start") << u"eet*"_s << u"<bob> meeting"_s << false;
    QTest::newRow("every word") << u"meet noon"_s << u"<bob> meet at noon"_s << true;
    QTest::newRow("every word, one missing") << u"meet dusk"_s << u"<bob> meet at noon"_s << false;
    QTest::newRow("a phrase") << u"\"next tuesday\""_s << u"<bob> next tuesday!"_s << true;
    QTest::newRow("a phrase in the other order")
        << u"\"next tuesday\""_s << u"<bob> tuesday next"_s << false;
    QTest::newRow("a phrase's last word begun")
        << u"\"next tue\"*"_s << u"<bob> next tuesday"_s << true;
    QTest::newRow("a word left out") << u"meet -noon"_s << u"<bob> meet at noon"_s << false;
    QTest::newRow("a word left out, not there")
        << u"meet -dusk"_s << u"<bob> meet at noon"_s << true;
    QTest::newRow("without diacritics") << u"cafe"_s << u"<bob> café?"_s << true;
    QTest::newRow("with diacritics") << u"café"_s << u"<bob> CAFE"_s << true;
    QTest::newRow("beyond ASCII, another case") << u"jürgen"_s << u"<x> JÜRGEN"_s << true;
    QTest::newRow("the index's operator as a word") << u"or"_s << u"<bob> this or that"_s << true;
    QTest::newRow("NOT as a word") << u"NOT"_s << u"<bob> not now"_s << true;

    // As typed: what the index does not see is looked for in the text.
    QTest::newRow("don't") << u"don't"_s << u"<bob> I don't know"_s << true;
    // To the index both texts may be the same two words; the apostrophe has to be found in the
    // text itself.
    QTest::newRow("don't is not don t") << u"don't"_s << u"<bob> don t"_s << false;
    QTest::newRow("C++") << u"C++"_s << u"<bob> I write c++ all day"_s << true;
    QTest::newRow("C++ is not C") << u"C++"_s << u"<bob> I write C all day"_s << false;
    QTest::newRow("C++ is not C#") << u"C++"_s << u"<bob> C# or c+"_s << false;
    QTest::newRow("C++ at a word's start") << u"C++"_s << u"<bob> abc++"_s << false;
    QTest::newRow("12:30") << u"12:30"_s << u"<bob> at 12:30?"_s << true;
    QTest::newRow("12:30 is not 12 30") << u"12:30"_s << u"<bob> 12 30"_s << false;
    QTest::newRow("12:30 is not 12:305") << u"12:30"_s << u"<bob> 12:305"_s << false;
    QTest::newRow("jean-luc") << u"jean-luc"_s << u"<bob> ask Jean-Luc"_s << true;
    QTest::newRow("jean-luc is not jean luc") << u"jean-luc"_s << u"<bob> jean luc"_s << false;
    QTest::newRow("a prefix with a dash") << u"jean-l*"_s << u"<bob> jean-luc"_s << true;
    QTest::newRow("a phrase with an apostrophe") << u"\"don't go\""_s << u"<a> don't go"_s << true;
    QTest::newRow("C++ left out") << u"write -C++"_s << u"<bob> write c++"_s << false;
    // The exclusion must not reach the index as a plain "C", or this text would be dropped before
    // matches() could see that the plus signs are missing.
    QTest::newRow("C++ left out, C kept") << u"write -C++"_s << u"<bob> write C"_s << true;
    QTest::newRow("a quote inside a word") << u"say\"what"_s << u"<a> say\"what"_s << true;
    QTest::newRow("punctuation beside a word") << u"++ meet"_s << u"<a> meet ++"_s << true;
}

void TestSearchQuery::finds()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, found);
    const SearchQuery query = SearchQuery::parse(field);
    QVERIFY2(query.isValid(), qPrintable(query.error()));
    QCOMPARE(query.matches(text), found);
    // The same expected value as for matches() above, so a row fails if either way of searching
    // strays.
    QCOMPARE(indexFinds(text, query), found);
}

void TestSearchQuery::hits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // Each pair is a start and a length in UTF-16 units, not a start and an end.
    QTest::addColumn<Hits>("hits");

    QTest::newRow("each place of a word")
        << u"meet"_s << u"meet, MEET meeting"_s << Hits{{0, 4}, {6, 4}};
    QTest::newRow("the whole word of a prefix") << u"meet*"_s << u"a meeting"_s << Hits{{2, 7}};
    // "next" starts at 3 and "tuesday" ends before 16, which gives 13 with both blanks between
    // them counted.
    QTest::newRow("a phrase from its first word to its last")
        << u"\"next tuesday\""_s << u"on next  tuesday"_s << Hits{{3, 13}};
    QTest::newRow("as typed") << u"c++"_s << u"C++ and c"_s << Hits{{0, 3}};
    // Ordered by place in the text, not by the order typed: "a" at 0 comes before "b" at 2.
    QTest::newRow("two terms in order") << u"b a"_s << u"a b"_s << Hits{{0, 1}, {2, 1}};
    // The phrases cover 0 to 3 and 2 to 5; they share the "b" and are joined into one span of 5.
    QTest::newRow("overlapping terms as one") << u"\"a b\" \"b c\""_s << u"a b c"_s << Hits{{0, 5}};
    QTest::newRow("not what is left out") << u"a -b"_s << u"a b"_s << Hits{{0, 1}};
}

void TestSearchQuery::hits()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    // The alias is needed here: the comma in the pair's type would split the macro's arguments.
    QFETCH(Hits, hits);
    QCOMPARE(SearchQuery::parse(field).hits(text), hits);
}

// Unlike an appless main, this creates a QCoreApplication, which Qt needs to load the SQLite
// driver plugin.
QTEST_GUILESS_MAIN(TestSearchQuery)
#include "tst_searchquery.moc"
