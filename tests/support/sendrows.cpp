/*
 * Fills the current QTest data table with cases of sending: lines refused with their exact
 * message, and typed text whose breaks become spaces. Each row streams its values in the order and
 * types of the columns declared above it, so a changed column means changing its rows too.
 */
#include "sendrows.h"

#include "textrun.h"

#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

void addRefusalRows()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");

    // "/w bob " is 7 bytes, and 7 + 154 = 161, one over the limit.
    QTest::newRow("a command over the longest line")
        << QStringList{} << u"/w bob "_s + run(154)
        << u"Not sent: this command is 161 bytes long, and the gateway takes at most 160; a "
           "command is not cut into pieces."_s;
    QTest::newRow("a command far over it")
        << QStringList{} << u"/w alice "_s + run(200)
        << u"Not sent: this command is 209 bytes long, and the gateway takes at most 160; a "
           "command is not cut into pieces."_s;
    // Here the limit is 80: 4 bytes of "/me " and 77 letters make 81.
    QTest::newRow("an emote whose text counts again")
        << QStringList{} << u"/me "_s + run(77)
        << u"Not sent: this command is 81 bytes long, and the gateway takes at most 80; a "
           "command is not cut into pieces."_s;
    // At 201 bytes it is too long for one piece, and after the "a" there are only slashes, so a
    // second piece would begin with one.
    QTest::newRow("a line that would leave a command in a piece")
        << QStringList{} << u"a"_s + run(200, '/')
        << u"Not sent: this line cannot be cut into pieces the gateway takes without one "
           "beginning with \"/\", which would be a command."_s;
    // Four of the 260 go out at once, which leaves 256 of one byte each.
    QTest::newRow("as many lines as may wait")
        << QStringList(260, u"x"_s) << u"one more"_s
        << u"Not sent: 256 lines (256 bytes) already wait to go out, as many as may wait; press "
           "Send again once fewer wait."_s;
    // 65 lines of 1000 bytes fit into 64 KiB (65536); a 66th would make 66000.
    QTest::newRow("as many bytes as may wait")
        << QStringList(70, run(1000)) << run(1000)
        << u"Not sent: 65 lines (65000 bytes) already wait to go out, as many as may wait; press "
           "Send again once fewer wait."_s;
}

void addOneLineRows()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");

    QTest::newRow("CR LF before a command") << u"hello\r\n/join Staff"_s << u"hello /join Staff"_s;
    QTest::newRow("LF") << u"hello\n/join Staff"_s << u"hello /join Staff"_s;
    QTest::newRow("CR") << u"hello\r/join Staff"_s << u"hello /join Staff"_s;
    // Only CR directly before LF counts as one break, so this order gives two spaces.
    QTest::newRow("LF CR is two breaks") << u"a\n\rb"_s << u"a  b"_s;
    QTest::newRow("two CR LF") << u"a\r\n\r\nb"_s << u"a  b"_s;
    // The space left by the break stands before the "/".
    QTest::newRow("a break first is no command") << u"\r\n/join Staff"_s << u" /join Staff"_s;
    QTest::newRow("lines behind a break first")
        << u"\n/join Staff\r\nmore"_s << u" /join Staff more"_s;
    QTest::newRow("a break at the end") << u"hi\n"_s << u"hi "_s;
}
