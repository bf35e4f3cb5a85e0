/*
 * Runs IgnoreList through tables of cases: Qt Test calls each test slot once per row of the slot
 * with the same name plus _data. Every row that needs a list makes its own, so no state passes
 * between rows. Edits are written as short step strings that apply() plays on the list, while the
 * restart test sends names through a real ini file and two lists in turn. Signal counts are
 * compared along with the contents, so a change that is not announced, or an announcement without
 * a change, fails too.
 */
#include "ignorelist.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The users not shown: names without regard to case, kept in the settings from run to run,
// and how the status line counts what was hidden.
class TestIgnoreList : public QObject
{
    Q_OBJECT

private slots:
    void namesWithoutRegardToCase_data();
    void namesWithoutRegardToCase();
    void survivesARestart_data();
    void survivesARestart();
    void hiddenText_data();
    void hiddenText();
};

namespace {

// Steps on a list: "+name" adds, "-name" removes; each gives the result it returned.
QList<bool> apply(IgnoreList &list, const QStringList &steps)
{
    QList<bool> results;
    // Whatever does not start with '+' is a removal. A bare "+" or "-" leaves an empty name after
    // mid(1), which is how the empty name is tried.
    for (const QString &step : steps)
        results << (step.startsWith(u'+') ? list.add(step.mid(1)) : list.remove(step.mid(1)));
    return results;
}

} // namespace

void TestIgnoreList::namesWithoutRegardToCase_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<bool>>("results");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("ignored");    // contains() is true
    QTest::addColumn<QStringList>("notIgnored"); // contains() is false

    // Only the first add succeeds, so the results hold one true, one signal is expected, and the
    // spelling first given stays in names().
    QTest::newRow("another case is the same user")
        << QStringList{u"+Zoe"_s, u"+ZOE"_s, u"+zoe"_s} << QList<bool>{true, false, false}
        << QStringList{u"Zoe"_s} << QStringList{u"zoe"_s, u"ZoE"_s, u"Zoe"_s}
        << QStringList{u"Zo"_s, u"Zoey"_s, QString()};
    QTest::newRow("removed in another case")
        << QStringList{u"+Zoe"_s, u"+bob"_s, u"-zOE"_s, u"-zoe"_s}
        << QList<bool>{true, true, true, false} << QStringList{u"bob"_s} << QStringList{u"BOB"_s}
        << QStringList{u"Zoe"_s};
    // Sorting by character code would give Bob, Dave, alice, carol, so this row fails if the order
    // heeds case.
    QTest::newRow("in order without regard to case")
        << QStringList{u"+carol"_s, u"+Bob"_s, u"+alice"_s, u"+Dave"_s}
        << QList<bool>{true, true, true, true}
        << QStringList{u"alice"_s, u"Bob"_s, u"carol"_s, u"Dave"_s} << QStringList{u"dave"_s}
        << QStringList{u"eve"_s};
    // Case is folded beyond ASCII, but accents still count: "olaf" is not "Ölaf".
    QTest::newRow("letters beyond ASCII")
        << QStringList{u"+Ölaf"_s, u"+ΣΟΦΊΑ"_s} << QList<bool>{true, true}
        << QStringList{u"Ölaf"_s, u"ΣΟΦΊΑ"_s} << QStringList{u"ölaf"_s, u"σοφία"_s}
        << QStringList{u"olaf"_s};
    QTest::newRow("no empty name") << QStringList{u"+"_s, u"-"_s} << QList<bool>{false, false}
                                   << QStringList{} << QStringList{} << QStringList{QString()};
}

void TestIgnoreList::namesWithoutRegardToCase()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, results);
    QFETCH(QStringList, names);
    QFETCH(QStringList, ignored);
    QFETCH(QStringList, notIgnored);

    IgnoreList list;
    // The spy must be there before the steps run, since it records only what is emitted after it
    // connects.
    QSignalSpy changed(&list, &IgnoreList::changed);
    QCOMPARE(apply(list, steps), results);
    // One signal for each step that returned true: the row with results true, true, true, false
    // expects 3.
    QCOMPARE(changed.count(), results.count(true));
    QCOMPARE(list.names(), names);
    for (const QString &name : ignored)
        QVERIFY2(list.contains(name), qPrintable(name));
    for (const QString &name : notIgnored)
        QVERIFY2(!list.contains(name), qPrintable(name));
}

void TestIgnoreList::survivesARestart_data()
{
    QTest::addColumn<QStringList>("stored"); // what an earlier run saved, or a hand-edited file
    QTest::addColumn<QStringList>("names");

    QTest::newRow("none") << QStringList{} << QStringList{};
    // One name comes back from an ini file as a string, not as a list.
    QTest::newRow("one") << QStringList{u"Zoe"_s} << QStringList{u"Zoe"_s};
    // The comma and the blank inside "a b,c" must not split it, although an ini file separates
    // list items with commas.
    QTest::newRow("several") << QStringList{u"zoe"_s, u"Bob"_s, u"a b,c"_s}
                             << QStringList{u"a b,c"_s, u"Bob"_s, u"zoe"_s};
    QTest::newRow("repeats and an empty name dropped, the first spelling kept")
        << QStringList{u"Zoe"_s, QString(), u"ZOE"_s, u"bob"_s} << QStringList{u"bob"_s, u"Zoe"_s};
}

void TestIgnoreList::survivesARestart()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, names);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"quorrel.ini"_s);
    // The temporary QSettings is destroyed at the end of the statement, which writes the value out
    // before the next one reads it.
    QSettings(file, QSettings::IniFormat).setValue(u"ignored"_s, stored);

    IgnoreList first;
    // toStringList() turns a lone string into a list of one, so a single name loads like several.
    first.load(QSettings(file, QSettings::IniFormat).value(u"ignored"_s).toStringList());
    QCOMPARE(first.names(), names);
    QSettings(file, QSettings::IniFormat).setValue(u"ignored"_s, first.save());

    IgnoreList next;
    QSignalSpy changed(&next, &IgnoreList::changed);
    next.load(QSettings(file, QSettings::IniFormat).value(u"ignored"_s).toStringList());
    QCOMPARE(next.names(), names);
    // A load announces itself once however many names it brings, and not at all when the list
    // stays empty.
    QCOMPARE(changed.count(), names.isEmpty() ? 0 : 1);
    // Loading the same names again changes nothing.
    next.load(first.save());
    // The spy still holds the signal of the first load, so an unchanged count means the second
    // sent none.
    QCOMPARE(changed.count(), names.isEmpty() ? 0 : 1);
}

void TestIgnoreList::hiddenText_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("text");

    QTest::newRow("one") << 1 << u"1 line from ignored users hidden"_s;
    QTest::newRow("three") << 3 << u"3 lines from ignored users hidden"_s;
    // The number is written without group separators.
    QTest::newRow("many") << 12345 << u"12345 lines from ignored users hidden"_s;
}

void TestIgnoreList::hiddenText()
{
    QFETCH(int, lines);
    QFETCH(QString, text);

    QCOMPARE(IgnoreList::hiddenText(lines), text);
}

QTEST_GUILESS_MAIN(TestIgnoreList)
#include "tst_ignorelist.moc"
