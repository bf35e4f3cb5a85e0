/*
 * Checks the number LeadingNumericValue reads from the start of a text: blanks are skipped, a
 * sign, digits, fraction and exponent are taken, and reading stops at the first character that
 * does not fit. A text without digits gives 0, so a caller cannot tell it from a real zero. Each
 * row runs through the one test function.
 */
#include "leadingnumericvalue.h"

#include <QTest>

#include <limits>

class TestLeadingNumericValue : public QObject
{
    Q_OBJECT

private slots:
    void leadingNumericValue_data();
    void leadingNumericValue();
};

void TestLeadingNumericValue::leadingNumericValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("plain") << "1005" << 1005.0;
    QTest::newRow("stops at a letter") << "1005TALK" << 1005.0;
    QTest::newRow("blanks anywhere") << " 1 0\t0\n5 " << 1005.0;
    QTest::newRow("sign") << "-12" << -12.0;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("fraction") << "1001.0" << 1001.0;
    QTest::newRow("fraction only") << ".5" << 0.5;
    QTest::newRow("exponent") << "1.5e3" << 1500.0;
    QTest::newRow("capital exponent, negative") << "25E-1" << 2.5;
    QTest::newRow("exponent without digits") << "3e" << 3.0;
    QTest::newRow("no digits") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("full stop only") << "." << 0.0;
    QTest::newRow("leading zeros") << "0001001" << 1001.0;
    QTest::newRow("second full stop stops") << "1.2.3" << 1.2;
    QTest::newRow("many digits") << QString(60, u'9') << 1e60;
    QTest::newRow("huge exponent") << "1e99999999" << std::numeric_limits<double>::infinity();
    QTest::newRow("tiny exponent") << "1e-99999999" << 0.0;
}

void TestLeadingNumericValue::leadingNumericValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE compares doubles with a relative tolerance of about one part in 10^12, so 1.2 or
    // 1e60 need not match to the last bit.
    QCOMPARE(LeadingNumericValue(text), value);
}

QTEST_APPLESS_MAIN(TestLeadingNumericValue)
#include "tst_leadingnumericvalue.moc"
