/*
 * Checks how a Hello is turned into a CBOR map and read back, and which maps are turned down. One
 * test sends a filled Hello through toMap and fromMap; the refusals start from a single good map
 * and alter one entry per row, so a failure points at that entry. The last test covers the
 * features two sides share.
 */
#include "hello.h"
#include "kind.h"

#include <QCborArray>
#include <QTest>

using namespace Qt::StringLiterals;

// The hello a peer sends is read as outside input: what is out of its bounds is no hello.
class TestHello : public QObject
{
    Q_OBJECT

private slots:
    void readBack();
    void refused_data();
    void refused();
    void commonFeatures();
};

namespace {

// Has to stay a map that fromMap accepts: were it refused for a reason of its own, every refusal
// row would pass without testing its entry.
QCborMap goodHello()
{
    return QCborMap{{u"kind"_s, 1},
                    {u"version"_s, 1},
                    {u"role"_s, u"window"_s},
                    {u"program"_s, u"quorrel 0.2.0"_s},
                    {u"features"_s, QCborArray{u"ring"_s}}};
}

} // namespace

void TestHello::readBack()
{
    Hello hello;
    hello.version = 7;
    hello.role = Hello::Role::Core;
    hello.program = u"quorrel-core 9.9"_s;
    hello.features = {u"a"_s, u"b"_s};
    const std::optional<Hello> back = Hello::fromMap(hello.toMap());
    QVERIFY(back);
    QCOMPARE(back->version, 7);
    QCOMPARE(back->role, Hello::Role::Core);
    QCOMPARE(back->program, hello.program);
    QCOMPARE(back->features, hello.features);
    // The kind was never set on the Hello, so toMap has to add it by itself.
    QCOMPARE(kindOf(hello.toMap()), int(Kind::Hello));
}

void TestHello::refused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QCborValue>("value");

    QTest::newRow("another kind") << u"kind"_s << QCborValue(2);
    QTest::newRow("a kind that is not a number") << u"kind"_s << QCborValue(u"hello"_s);
    QTest::newRow("version 0") << u"version"_s << QCborValue(0);
    QTest::newRow("a version past the bound") << u"version"_s << QCborValue(0x10000);
    QTest::newRow("a version as text") << u"version"_s << QCborValue(u"1"_s);
    QTest::newRow("no version") << u"version"_s << QCborValue();
    QTest::newRow("a role neither core nor window") << u"role"_s << QCborValue(u"admin"_s);
    QTest::newRow("no role") << u"role"_s << QCborValue();
    // Exactly one character past the bound, so a limit that is off by one shows up.
    QTest::newRow("a program name past the bound")
        << u"program"_s << QCborValue(QString(Hello::maxTextSize + 1, u'x'));
    QTest::newRow("features not a list") << u"features"_s << QCborValue(u"ring"_s);
    QTest::newRow("a feature that is not text") << u"features"_s << QCborValue(QCborArray{1});
    QCborArray many;
    // Running up to and including maxFeatures gives one feature too many, each with a different
    // name.
    for (int i = 0; i <= Hello::maxFeatures; ++i)
        many << u"f%1"_s.arg(i);
    QTest::newRow("more features than the bound") << u"features"_s << QCborValue(many);
}

// A null value stands for the key left out.
void TestHello::refused()
{
    QFETCH(QString, key);
    QFETCH(QCborValue, value);
    // Shows that the unaltered map is accepted, so the refusal below comes from the altered entry.
    QVERIFY(Hello::fromMap(goodHello()));
    QCborMap map = goodHello();
    if (value.isNull())
        map.remove(key);
    else
        map.insert(key, value);
    QVERIFY(!Hello::fromMap(map));
}

void TestHello::commonFeatures()
{
    Hello core;
    core.features = {u"history"_s, u"ring"_s, u"marker"_s};
    Hello window;
    window.features = {u"marker"_s, u"history"_s, u"later"_s};
    // The result keeps the order of the side asked, not of the argument: core lists history before
    // marker, window the reverse. Features only one side has, ring and later, drop out.
    QCOMPARE(core.commonFeatures(window), (QStringList{u"history"_s, u"marker"_s}));
    QCOMPARE(window.commonFeatures(core), (QStringList{u"marker"_s, u"history"_s}));
    QCOMPARE(core.commonFeatures(Hello()), QStringList());
}

QTEST_GUILESS_MAIN(TestHello)
#include "tst_hello.moc"
