#include "lineframer.h"
#include "splittext.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Faults the fuzzers found, kept as plain cases.
class TestFuzzFindings : public QObject
{
    Q_OBJECT

private slots:
    void letterBeyondTheBmpMatchesEitherCase();
    void framingIsTheSameWhateverTheArrivals_data();
    void framingIsTheSameWhateverTheArrivals();
};

// Its case shows only in the whole character, never in one half of its surrogate pair.
void TestFuzzFindings::letterBeyondTheBmpMatchesEitherCase()
{
    QStringList pieces;
    QCOMPARE(SplitText(u"a\U00010428b\U00010400c"_s, pieces, u"\U00010400"), 3);
    QCOMPARE(pieces, (QStringList{u"a"_s, u"b"_s, u"c"_s}));
}

void TestFuzzFindings::framingIsTheSameWhateverTheArrivals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // The bound held for a tail only: a long line that came with its CR LF went on whole.
    const QByteArray x(8192, 'x');
    QTest::newRow("line past the bound") << x + "yz\r\n"
                                         << QStringList{QString::fromLatin1(x), u"yz"_s};
    QTest::newRow("cut before a multibyte character")
        << QByteArray(8191, 'x') + "\xc3\xa9\r\n"
        << QStringList{QString(8191, u'x'), u"\u00e9"_s};
    // A byte order mark at the start of what was decoded at once went missing.
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbfone\r\n\xef\xbb\xbftwo\r\n")
                                     << QStringList{u"\ufeffone"_s, u"\ufefftwo"_s};
}

void TestFuzzFindings::framingIsTheSameWhateverTheArrivals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const QString expected = lines.join(u"\r\n"_s) + u"\r\n"_s;

    LineFramer whole;
    whole.append(bytes);
    QCOMPARE(whole.takeLines(), expected);

    LineFramer bytewise;
    QString text;
    for (char c : std::as_const(bytes)) {
        bytewise.append(QByteArrayView(&c, 1));
        text += bytewise.takeLines();
    }
    QCOMPARE(text, expected);
}

QTEST_APPLESS_MAIN(TestFuzzFindings)
#include "tst_fuzzfindings.moc"
