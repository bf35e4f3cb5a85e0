/*
 * Fills a data-driven test's table with raw gateway lines and the notification summary and body
 * expected for each. The first three rows expect a notification; the rest, with two null strings,
 * expect none.
 */
#include "messagerows.h"

#include <QByteArray>
#include <QString>
#include <QTest>

using namespace Qt::StringLiterals;

void addMessageForTheUserRows()
{
    // Columns come before the first row, and every row streams its values in this order and with
    // these exact types.
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");

    QTest::newRow("a whisper") << QByteArray("1004 WHISPER carol 0010 \"x < y && <b>\"\r\n")
                               << u"carol"_s << u"x < y && <b>"_s;
    QTest::newRow("a talk line naming the user")
        << QByteArray("1005 TALK carol 0010 \"zoe & me\"\r\n") << u"carol in Lobby"_s
        << u"zoe & me"_s;
    QTest::newRow("an emote naming the user")
        << QByteArray("1023 EMOTE carol 0010 \"waves at @zoe\"\r\n") << u"carol in Lobby"_s
        << u"carol waves at @zoe"_s;
    // Here zoe is only the start of a longer word, so a plain substring search would wrongly
    // match.
    QTest::newRow("a talk line without the name")
        << QByteArray("1005 TALK carol 0010 \"zoey, hi\"\r\n") << QString() << QString();
    QTest::newRow("the user's own line")
        << QByteArray("1005 TALK zoe 0010 \"zoe is here\"\r\n") << QString() << QString();
    QTest::newRow("the user's own emote")
        << QByteArray("1023 EMOTE zoe 0010 \"thinks zoe is right\"\r\n") << QString() << QString();
    QTest::newRow("a whisper the user sent")
        << QByteArray("1010 WHISPERTO carol 0010 \"zoe here\"\r\n") << QString() << QString();
    QTest::newRow("a broadcast naming the user")
        << QByteArray("1006 BROADCAST \"zoe, the gateway restarts\"\r\n") << QString() << QString();
}
