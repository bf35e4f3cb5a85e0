/*
 * Feeds gateway lines to a window, right-clicks one point of the entry shown for a line and checks
 * which menu opens. Each data row gives the line, the entry's text with the clicked characters in
 * braces, and the name expected. Qt Test runs rightClick() once per row, and the braces become
 * first a position in the document, then a point in the viewport. Where the name menu opens, its
 * copy item is clicked, so the clipboard tells which name the menu is for.
 */
#include "feedarrival.h"
#include "ignorelist.h"
#include "names/namemenu.h"
#include "receivepath.h"
#include "testbot.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

using namespace Qt::StringLiterals;

// The menu on a name in the log: a right-click on the user's name in a talk, emote, whisper
// or presence entry opens it for that name; anywhere else the log's own menu opens.
class TestLogMenu : public QObject
{
    Q_OBJECT

private slots:
    void rightClick_data();
    void rightClick();
};

void TestLogMenu::rightClick_data()
{
    QTest::addColumn<QString>("line");    // from the gateway
    QTest::addColumn<QString>("clicked"); // its entry, the point clicked in braces
    QTest::addColumn<QString>("name");    // the menu's; none: the log's own menu

    QTest::newRow("talk") << u"1005 TALK bob 0010 \"hi\""_s << u"<{bob}> hi"_s << u"bob"_s;
    // A click on part of the name must still give the whole of it, here Bob_2 from its last three
    // characters.
    QTest::newRow("emote") << u"1023 EMOTE Bob_2 0010 \"waves\""_s << u"<Bo{b_2} waves>"_s
                           << u"Bob_2"_s;
    QTest::newRow("whisper from") << u"1004 WHISPER bob 0010 \"psst\""_s << u"<From: {b}ob> psst"_s
                                  << u"bob"_s;
    QTest::newRow("whisper to") << u"1010 WHISPER bob 0010 \"psst\""_s << u"<To: bo{b}> psst"_s
                                << u"bob"_s;
    QTest::newRow("here") << u"1001 USER bob 0010 [CHAT]"_s << u"{bob} is here using [CHAT]"_s
                          << u"bob"_s;
    QTest::newRow("joined") << u"1002 JOIN bob 0010 [CHAT]"_s << u"{bob} joined using [CHAT]"_s
                            << u"bob"_s;
    QTest::newRow("left") << u"1003 LEAVE bob 0010"_s << u"{bob} left"_s << u"bob"_s;
    QTest::newRow("beyond ASCII") << u"1005 TALK Ölaf 0010 \"hej\""_s << u"<Öl{af}> hej"_s
                                  << u"Ölaf"_s;
    QTest::newRow("the message") << u"1005 TALK bob 0010 \"hi\""_s << u"<bob> {hi}"_s << QString();
    QTest::newRow("a name in the message")
        << u"1005 TALK bob 0010 \"hi carl\""_s << u"<bob> hi {carl}"_s << QString();
    // The first character past the name, so a range one too long at its end fails here.
    QTest::newRow("the bracket after the name")
        << u"1005 TALK bob 0010 \"hi\""_s << u"<bob{>} hi"_s << QString();
    QTest::newRow("a broadcast") << u"1006 BROADCAST \"bob was here\""_s
                                 << u"Broadcast Message: {bob} was here"_s << QString();
    QTest::newRow("a line shown as it came") << u"bob says hi"_s << u"{bob} says hi"_s << QString();
}

// Each entry comes after a line of an ignored user's, held back, and before another entry of
// the same arrival; with timestamps and without.
void TestLogMenu::rightClick()
{
    QFETCH(QString, line);
    QFETCH(QString, clicked);
    QFETCH(QString, name);

    // For "<{bob}> hi" from is 1 and length 5 - 1 - 1 = 3. With the braces gone, from is still the
    // index of the first clicked character in entry.
    const qsizetype from = clicked.indexOf(u'{');
    const qsizetype length = clicked.indexOf(u'}') - from - 1;
    const QString entry = QString(clicked).remove(u'{').remove(u'}');
    for (const bool timestamps : {false, true}) {
        BotFixture f;
        f.bot.mnuTimestamps()->setChecked(timestamps);
        f.bot.ignoreList().add(u"zoe"_s);
        QVERIFY(showActive(f.bot));
        feedArrival(f.bot.chatView(), "1005 TALK carl 0010 \"before\"\r\n");
        feedArrival(f.bot.chatView(), (u"1005 TALK zoe 0010 \"held back\"\r\n"_s + line +
                                       u"\r\n1005 TALK carl 0010 \"after\"\r\n"_s)
                                          .toUtf8());
        QPlainTextEdit *log = f.bot.txtChat();
        // The line break that ends the arrival leaves an empty last block; before it comes carl's
        // "after", and before that the entry to click.
        const QTextBlock block = log->document()->lastBlock().previous().previous();
        QVERIFY2(block.text().endsWith(entry), qPrintable(block.text()));
        // Counted back from the block's end, so a timestamp in front does not shift it; length()
        // includes the block separator, hence the - 1. For "<bob> hi" that is 8 - 1 = 7 characters
        // back.
        const int at = block.position() + block.length() - 1 - int(entry.size() - from);
        QTextCursor first(log->document());
        first.setPosition(at);
        QTextCursor last(log->document());
        last.setPosition(at + int(length));
        const QRect start = log->cursorRect(first);
        const QPoint point((start.left() + log->cursorRect(last).left()) / 2, start.center().y());

        // Both passes expect the same name, so what the first one copied must not satisfy the
        // second.
        QGuiApplication::clipboard()->clear();
        QContextMenuEvent click(QContextMenuEvent::Mouse, point,
                                log->viewport()->mapToGlobal(point));
        QApplication::sendEvent(log->viewport(), &click);
        QMenu *menu = f.bot.nameMenu().shown();
        if (name.isEmpty()) {
            QVERIFY(!menu);
            auto *own = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(own);
            QVERIFY(own->objectName() != u"mnuName"_s);
            own->close();
            continue;
        }
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        for (QAction *item : menu->actions()) {
            if (item->text() == u"&Copy Name"_s)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        }
        // Had no item matched, the clipboard would still be empty and this would fail.
        QCOMPARE(QGuiApplication::clipboard()->text(), name);
    }
}

QUORREL_WINDOW_TEST_MAIN(TestLogMenu)
#include "tst_logmenu.moc"
