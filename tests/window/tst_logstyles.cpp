#include "log/logstyles.h"

#include <QApplication>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The log's colours and formats, made from a palette.
class TestLogStyles : public QObject
{
    Q_OBJECT

private slots:
    void contrast_data();
    void contrast();
    void everyColourIsReadable_data();
    void everyColourIsReadable();
    void kindsLookApart_data();
    void kindsLookApart();
    void nameHashIsFixed_data();
    void nameHashIsFixed();
    void namesSpreadOverTheColours();
};

namespace {

constexpr EntryKind allKinds[] = {
    EntryKind::Raw,       EntryKind::Presence,      EntryKind::WhisperFrom,
    EntryKind::WhisperTo, EntryKind::Talk,          EntryKind::Emote,
    EntryKind::Broadcast, EntryKind::ChannelJoined, EntryKind::ChannelRefused,
    EntryKind::Info,      EntryKind::Error,         EntryKind::OwnLine,
    EntryKind::Notice};

QPalette fusionPalette()
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
    return fusion->standardPalette();
}

// The palettes the log must look right in: the application's, the light one of the Fusion
// style and a dark one.
void addPalettes()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("application") << QApplication::palette();
    QTest::newRow("light") << fusionPalette();
    QTest::newRow("dark") << LogStyles::darkPalette();
}

QColor foreground(const QTextCharFormat &format)
{
    return format.foreground().color();
}

} // namespace

void TestLogStyles::contrast_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");

    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either way") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same") << QColor(0x77, 0x77, 0x77) << QColor(0x77, 0x77, 0x77) << 1.0;
    // Figures any WCAG contrast checker gives.
    QTest::newRow("grey 767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
    QTest::newRow("red on black") << QColor(Qt::red) << QColor(Qt::black) << 5.25;
    QTest::newRow("near black on white") << QColor(7, 7, 7) << QColor(Qt::white) << 20.14;
}

void TestLogStyles::contrast()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QCOMPARE(std::round(LogStyles::contrastRatio(a, b) * 100) / 100, ratio);
}

void TestLogStyles::everyColourIsReadable_data()
{
    addPalettes();
    // A base of middle grey, where neither black nor white has much room, and a palette's
    // text and link colours that do not reach the contrast on it.
    QPalette grey = fusionPalette();
    grey.setColor(QPalette::Base, QColor(128, 128, 128));
    grey.setColor(QPalette::Text, QColor(60, 60, 60));
    grey.setColor(QPalette::Link, QColor(120, 120, 255));
    QTest::newRow("middle grey") << grey;
}

// Every colour text is drawn in reaches the contrast on the log's background and on the
// mention background, whatever the palette's own colours had.
void TestLogStyles::everyColourIsReadable()
{
    QFETCH(QPalette, palette);
    const LogStyles styles(palette);
    QCOMPARE(styles.background(), palette.color(QPalette::Base));
    QVERIFY(styles.mentionBackground() != styles.background());

    QList<std::pair<QString, QColor>> colours;
    for (EntryKind kind : allKinds)
        colours.append({u"kind %1"_s.arg(int(kind)), foreground(styles.entryFormat(kind))});
    for (int k = 0; k < LogStyles::nameColourCount; ++k)
        colours.append({u"name colour %1"_s.arg(k), styles.nameColour(k)});
    colours.append({u"own name"_s, foreground(styles.ownNameFormat())});
    colours.append({u"link"_s, foreground(styles.linkFormat())});
    colours.append({u"read marker"_s, styles.readMarker()});

    for (const auto &[what, colour] : std::as_const(colours)) {
        for (const QColor &back : {styles.background(), styles.mentionBackground()}) {
            const double ratio = LogStyles::contrastRatio(colour, back);
            QVERIFY2(
                ratio >= LogStyles::minimumContrast,
                qPrintable(u"%1 %2 on %3: %4"_s.arg(what, colour.name(), back.name()).arg(ratio)));
        }
    }
}

void TestLogStyles::kindsLookApart_data()
{
    addPalettes();
}

// Each kind of entry has a look of its own; names have colours of their own, apart from the
// user's; a link is underlined; the mention changes the background only, so that it lies over
// any kind.
void TestLogStyles::kindsLookApart()
{
    QFETCH(QPalette, palette);
    const LogStyles styles(palette);

    for (EntryKind a : allKinds) {
        for (EntryKind b : allKinds) {
            if (a < b)
                QVERIFY2(styles.entryFormat(a) != styles.entryFormat(b),
                         qPrintable(u"kinds %1 and %2"_s.arg(int(a)).arg(int(b))));
        }
    }
    QSet<QRgb> names;
    for (int k = 0; k < LogStyles::nameColourCount; ++k)
        names.insert(styles.nameColour(k).rgb());
    QCOMPARE(names.size(), LogStyles::nameColourCount);
    QVERIFY(!names.contains(foreground(styles.ownNameFormat()).rgb()));
    QCOMPARE(styles.ownNameFormat().fontWeight(), int(QFont::Bold));

    QVERIFY(styles.linkFormat().fontUnderline());
    // The palette's own link colour is never taken where it is not readable.
    const QColor paletteLink = palette.color(QPalette::Link);
    if (LogStyles::contrastRatio(paletteLink, styles.background()) < LogStyles::minimumContrast)
        QVERIFY(foreground(styles.linkFormat()) != paletteLink);

    QCOMPARE(styles.mentionFormat().properties().keys(), QList<int>{QTextFormat::BackgroundBrush});
    QCOMPARE(styles.mentionFormat().background().color(), styles.mentionBackground());
}

void TestLogStyles::nameHashIsFixed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sameName");
    QTest::addColumn<quint32>("hash");

    // FNV-1a over the UTF-16 bytes, low byte first, of the case-folded name, worked out apart
    // from this code.
    QTest::newRow("empty") << QString() << QString() << 0x811c9dc5u;
    QTest::newRow("one letter") << u"A"_s << u"a"_s << 0x2b24d044u;
    QTest::newRow("ASCII") << u"BOB"_s << u"bob"_s << 0xb727fc42u;
    QTest::newRow("digits and underscore") << u"Zoe_42"_s << u"zOE_42"_s << 0x3d446b7cu;
    QTest::newRow("beyond ASCII") << u"\u00c4RGER"_s << u"\u00e4rger"_s << 0x3bfaac43u;
    QTest::newRow("Greek") << u"\u03a3\u039f\u03a6\u0399\u0391"_s
                           << u"\u03c3\u03bf\u03c6\u03b9\u03b1"_s << 0xc86fefceu;
    QTest::newRow("no case") << u"\u65e5\u672c"_s << u"\u65e5\u672c"_s << 0xa041c2aau;
}

// A name's colour is the same in every run and every release, and for every way of writing
// the name in upper or lower case.
void TestLogStyles::nameHashIsFixed()
{
    QFETCH(QString, name);
    QFETCH(QString, sameName);
    QFETCH(quint32, hash);

    QCOMPARE(LogStyles::nameHash(name), hash);
    QCOMPARE(LogStyles::nameHash(sameName), hash);
    QCOMPARE(LogStyles::nameColourIndex(name), int(hash % LogStyles::nameColourCount));
    const LogStyles styles(fusionPalette());
    QCOMPARE(styles.nameColour(name), styles.nameColour(LogStyles::nameColourIndex(sameName)));
    QCOMPARE(foreground(styles.nameFormat(sameName)), styles.nameColour(name));
}

// The names of a channel use every colour, none of them for more than twice its share.
void TestLogStyles::namesSpreadOverTheColours()
{
    QList<int> uses(LogStyles::nameColourCount);
    const int names = 1200;
    for (int k = 0; k < names; ++k)
        ++uses[LogStyles::nameColourIndex(u"user%1"_s.arg(k))];
    for (int count : std::as_const(uses))
        QVERIFY2(count > 0 && count <= 2 * names / LogStyles::nameColourCount,
                 qPrintable(QString::number(count)));
}

QTEST_MAIN(TestLogStyles)
#include "tst_logstyles.moc"
