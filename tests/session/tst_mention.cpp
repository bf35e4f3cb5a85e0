#include "mention.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Whether a line names the user: the name as a whole word, in any case. The alert asks this of
// every talk and emote line, so a miss leaves a message unseen and a false hit calls the user
// for nothing.
class TestMention : public QObject
{
    Q_OBJECT

private slots:
    void mentions_data();
    void mentions();
};

void TestMention::mentions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("named");

    QTest::newRow("a word of the line") << u"hi zoe!"_s << u"zoe"_s << true;
    QTest::newRow("the whole line") << u"zoe"_s << u"zoe"_s << true;
    QTest::newRow("first") << u"zoe: look"_s << u"zoe"_s << true;
    QTest::newRow("last") << u"thanks zoe"_s << u"zoe"_s << true;
    QTest::newRow("in another case") << u"ZOE, look"_s << u"zoe"_s << true;
    QTest::newRow("another case, not ASCII") << u"JÜRGEN!"_s << u"jürgen"_s << true;
    QTest::newRow("after a sign") << u"waves at @zoe"_s << u"zoe"_s << true;
    QTest::newRow("before an apostrophe") << u"zoe's turn"_s << u"zoe"_s << true;
    QTest::newRow("not named") << u"hello all"_s << u"zoe"_s << false;
    QTest::newRow("empty line") << QString() << u"zoe"_s << false;
    QTest::newRow("longer than the line") << u"zo"_s << u"zoe"_s << false;
    QTest::newRow("no name is never named") << u"hi zoe"_s << QString() << false;

    // Inside a word: a letter, digit, '_' or combining mark on either side.
    QTest::newRow("letter after") << u"zoey is here"_s << u"zoe"_s << false;
    QTest::newRow("letter before") << u"azoe"_s << u"zoe"_s << false;
    QTest::newRow("digit after") << u"zoe2 left"_s << u"zoe"_s << false;
    QTest::newRow("underscore after") << u"zoe_2"_s << u"zoe"_s << false;
    QTest::newRow("underscore before") << u"_zoe"_s << u"zoe"_s << false;
    QTest::newRow("combining mark after") << u"zoe\u0301"_s << u"zoe"_s << false;
    QTest::newRow("only inside words") << u"zoey and zoe_2 and azoe"_s << u"zoe"_s << false;
    // A letter outside the basic plane is two UTF-16 units: the pair is one character.
    QTest::newRow("letter of two units before") << u"\U0001D400zoe"_s << u"zoe"_s << false;
    QTest::newRow("letter of two units after") << u"zoe\U0001D400"_s << u"zoe"_s << false;
    QTest::newRow("emoji of two units around") << u"\U0001F600zoe\U0001F600"_s << u"zoe"_s << true;

    // A word found after a hit inside another, even one that overlaps it.
    QTest::newRow("after a hit inside a word") << u"zoey, not zoe"_s << u"zoe"_s << true;
    QTest::newRow("overlapping an earlier hit") << u"ba-a-a"_s << u"a-a"_s << true;

    // A name as the gateway assigns it when the one asked for is taken.
    QTest::newRow("name with a number") << u"hi alice#2!"_s << u"alice#2"_s << true;
    QTest::newRow("another number") << u"hi alice#23"_s << u"alice#2"_s << false;
    QTest::newRow("the name it was given for") << u"hi alice"_s << u"alice#2"_s << false;
}

void TestMention::mentions()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(bool, named);

    QCOMPARE(::mentions(text, name), named);
}

QTEST_APPLESS_MAIN(TestMention)
#include "tst_mention.moc"
