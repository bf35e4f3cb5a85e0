/*
 * Hands the user's languages, in order of preference, to UiLanguage::choose with the place of the
 * built translations and compares the code it returns, where an empty string means the English of
 * the sources.
 */
#include "uilanguage.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Which language Quorrel speaks, among the translations the build made, for the user's
// languages in their order.
class TestUiLanguage : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
};

void TestUiLanguage::choose_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("German") << QStringList{u"de-DE"_s} << u"de"_s;
    QTest::newRow("another country's German") << QStringList{u"de-AT"_s} << u"de"_s;
    QTest::newRow("the first language that has a translation")
        << QStringList{u"fr-FR"_s, u"de-DE"_s} << u"de"_s;
    // English ends the search with an empty result; if it were passed over as French is above,
    // this row would give de.
    QTest::newRow("English first, so English") << QStringList{u"en-GB"_s, u"de-DE"_s} << QString();
    QTest::newRow("no translation: English") << QStringList{u"fr-FR"_s, u"ja-JP"_s} << QString();
    QTest::newRow("a machine whose locale is C") << QStringList{u"C"_s} << QString();
}

void TestUiLanguage::choose()
{
    QFETCH(QStringList, languages);
    QFETCH(QString, chosen);

    QCOMPARE(UiLanguage::choose(languages, QStringLiteral(QUORREL_BUILD_TRANSLATIONS)), chosen);
}

QTEST_GUILESS_MAIN(TestUiLanguage)
#include "tst_uilanguage.moc"
