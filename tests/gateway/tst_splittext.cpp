/*
 * Checks SplitText row by row: text is cut at each match of a delimiter, whatever its letter case,
 * and empty pieces are dropped. Qt Test calls split() once for each row that split_data() adds.
 * Every row is split twice, first into an empty list and then into one that already holds an
 * entry.
 */
#include "splittext.h"

#include <QTest>

class TestSplitText : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
};

void TestSplitText::split_data()
{
    // QFETCH in split() finds these columns by name and type, and each row must stream its values
    // in this order. A bare literal is stored as a QString.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("pieces");

    // Expected where the text is empty or made up of delimiters alone.
    const QStringList none;
    QTest::newRow("two words") << "ab cd"
                               << " " << QStringList{"ab", "cd"};
    QTest::newRow("runs of spaces") << "  ab   cd  "
                                    << " " << QStringList{"ab", "cd"};
    QTest::newRow("empty text") << ""
                                << "\r\n"
                                << none;
    QTest::newRow("one CR LF") << "\r\n"
                               << "\r\n"
                               << none;
    QTest::newRow("two CR LF") << "\r\n\r\n"
                               << "\r\n"
                               << none;
    QTest::newRow("no delimiter") << "hello there"
                                  << "\r\n"
                                  << QStringList{"hello there"};
    QTest::newRow("two lines") << "one\r\ntwo\r\n"
                               << "\r\n"
                               << QStringList{"one", "two"};
    QTest::newRow("lone CR stays") << "one\r\ntwo\r"
                                   << "\r\n"
                                   << QStringList{"one", "two\r"};
    QTest::newRow("leading LF stays") << "\none\r\n"
                                      << "\r\n"
                                      << QStringList{"\none"};
    // The match starts at the second CR, so the first stays with its piece.
    QTest::newRow("CR CR LF") << "a\r\r\nb"
                              << "\r\n"
                              << QStringList{"a\r", "b"};
    QTest::newRow("case of letters") << "aXb"
                                     << "x" << QStringList{"a", "b"};
    // Matches at 1, 5 and 9; the last ends the text and leaves no empty piece.
    QTest::newRow("longer delimiter") << "1abc2ABC3aBc"
                                      << "abc" << QStringList{"1", "2", "3"};
    // Matches at 0 and 2 use up all four letters.
    QTest::newRow("overlapping delimiter") << "aaaa"
                                           << "aa" << none;
    // Its case shows only in the whole character, never in one half of its surrogate pair.
    QTest::newRow("letter beyond the BMP")
        << QStringView(u"a\U00010428b\U00010400c").toString()
        << QStringView(u"\U00010400").toString() << QStringList{"a", "b", "c"};
}

void TestSplitText::split()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, pieces);

    QStringList out;
    const qsizetype count = SplitText(text, out, delimiter);
    // A failed QCOMPARE returns from split(), so the append check below runs only once the plain
    // split is right.
    QCOMPARE(out, pieces);
    QCOMPARE(count, pieces.size());

    // Appends to what the list holds; never replaces it.
    QStringList more{"kept"};
    SplitText(text, more, delimiter);
    // For rows that expect no pieces, this leaves "kept" alone.
    QCOMPARE(more, QStringList{"kept"} + pieces);
}

// No application object is created, so the tests here cannot rely on an event loop.
QTEST_APPLESS_MAIN(TestSplitText)
#include "tst_splittext.moc"
