/*
 * Drives the window through its controls and its menu and compares what it shows, sends and
 * records. Tests that need no gateway use BotFixture; the others use ConnectedBot, whose server
 * keeps the bytes the window sent and can write lines to it. What comes through the event loop,
 * such as a resize or bytes on the socket, is awaited with the QTRY macros before plain compares
 * look at the rest. A test that needs a window builds its own, so no log, name or setting carries
 * over to the next.
 */
#include "connectionstatus.h"
#include "findbar.h"
#include "statusline.h"
#include "testbot.h"
#include "textlines.h"
#include "userlistpanel.h"

#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// The blocks of the log's document: what the text box holds as its lines, without the CR LF
// that logText() reads each break as.
QStringList blocksOf(const QPlainTextEdit *log)
{
    // A document has at least one block, and a log that ends in CR LF ends in an empty one, so
    // callers expect an empty string after the last entry.
    QStringList blocks;
    for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next())
        blocks << block.text();
    return blocks;
}

// How many lines the text box makes of a block when nothing wraps.
int linesOf(const QTextBlock &block, const QFont &font)
{
    // Measured from the text and the font alone, so the width of the window plays no part: a
    // result above 1 means that a character in the block forces a break.
    return linesWithoutWrapping(block.text(), font);
}

} // namespace

// The window's layout, its log, and the Send command with its keys.
class TestFrmBot : public QObject
{
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void layout_data();
    void layout();
    void designedSizeIsTheSmallest();
    void windowAndMenu();
    void exitAndFindKeys();
    void showTxt_data();
    void showTxt();
    void breaksFromTheGatewayStayInTheirEntry_data();
    void breaksFromTheGatewayStayInTheirEntry();
    void everyCharacterStaysOnItsLine();
    void typedTextStaysAndEntriesFollow();
    void caretAndViewFollowTheEnd();
    void sendDoesNothingUnlessConnectedAndNamed_data();
    void sendDoesNothingUnlessConnectedAndNamed();
    void send_data();
    void send();
    void enterClicksSend_data();
    void enterClicksSend();
    void upAndDownRecallSentLines();
    void statusLine_data();
    void statusLine();
    void reconnectCountdown_data();
    void reconnectCountdown();
    void alerts_data();
    void alerts();
    void alertAgainOnceTheUserHasLooked();
};

void TestFrmBot::controls_data()
{
    // The name is looked up with findChild, so it has to be the object name that the window gives
    // the control.
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("txtChat") << u"txtChat"_s << QRect(8, 8, 393, 201) << QString();
    QTest::newRow("txtSend") << u"txtSend"_s << QRect(8, 216, 313, 21) << QString();
    QTest::newRow("cmdSend") << u"cmdSend"_s << QRect(328, 216, 73, 25) << u"Send"_s;
}

void TestFrmBot::controls()
{
    QFETCH(QString, objectName);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    BotFixture f;
    f.bot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.bot));
    auto *control = f.bot.findChild<QWidget *>(objectName);
    QVERIFY(control);
    // A widget's geometry is relative to its parent, so this makes the rectangles below ones of
    // the client area.
    QCOMPARE(control->parentWidget(), f.bot.centralWidget());
    QCOMPARE(control->geometry(), geometry);
    // QWidget has no text of its own, so the class decides where to read it: a button, then a line
    // edit, and whatever is left is taken for the log. A row for a control of another class would
    // need a branch here, or the last cast would be wrong.
    const QString shown = qobject_cast<QPushButton *>(control)
                              ? static_cast<QPushButton *>(control)->text()
                          : qobject_cast<QLineEdit *>(control)
                              ? static_cast<QLineEdit *>(control)->text()
                              : static_cast<QPlainTextEdit *>(control)->toPlainText();
    QCOMPARE(shown, text);
}

void TestFrmBot::layout_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("users");
    QTest::addColumn<bool>("find");
    QTest::addColumn<QRect>("log");
    QTest::addColumn<QRect>("entry");
    QTest::addColumn<QRect>("send");
    QTest::addColumn<QRect>("list");
    QTest::addColumn<QRect>("bar");

    // Stands in for the list or the bar when it is off; layout() does not compare that rectangle
    // then.
    const QRect none;
    // The margin is 8 at the left and top and 7 at the right and bottom, with gaps of 7 between
    // controls: the log ends at 8 + 393 = 401 of 408, and the entry line starts at 8 + 201 + 7 =
    // 216.
    QTest::newRow("designed size")
        << QSize(408, 248) << false << false << QRect(8, 8, 393, 201) << QRect(8, 216, 313, 21)
        << QRect(328, 216, 73, 25) << none << none;
    // Growth goes to the log both ways and to the entry line in width; the button just moves. Here
    // 150 more in width makes the log 393 + 150 = 543 wide and puts the button at 328 + 150 = 478,
    // and 90 more in height puts the lower row at 216 + 90 = 306.
    QTest::newRow("wider and taller")
        << QSize(558, 338) << false << false << QRect(8, 8, 543, 291) << QRect(8, 306, 463, 21)
        << QRect(478, 306, 73, 25) << none << none;
    QTest::newRow("maximised") << QSize(1280, 733) << false << false << QRect(8, 8, 1265, 686)
                               << QRect(8, 701, 1185, 21) << QRect(1200, 701, 73, 25) << none
                               << none;
    QTest::newRow("wider only") << QSize(700, 248) << false << false << QRect(8, 8, 685, 201)
                                << QRect(8, 216, 605, 21) << QRect(620, 216, 73, 25) << none
                                << none;
    // The list keeps its width beside the log; the find bar takes its height from the log.
    QTest::newRow("designed size, users")
        << QSize(408, 248) << true << false << QRect(8, 8, 266, 201) << QRect(8, 216, 313, 21)
        << QRect(328, 216, 73, 25) << QRect(281, 8, 120, 201) << none;
    // The bar is 25 high with a gap of 7, so the log loses 32: 201 - 32 = 169, and the bar starts
    // at 8 + 169 + 7 = 184.
    QTest::newRow("designed size, find")
        << QSize(408, 248) << false << true << QRect(8, 8, 393, 169) << QRect(8, 216, 313, 21)
        << QRect(328, 216, 73, 25) << none << QRect(8, 184, 393, 25);
    // The bar lies under the log alone and is as wide as it, 1265 - 120 - 7 = 1138, while the list
    // beside them keeps the full height of 686.
    QTest::newRow("maximised, users and find")
        << QSize(1280, 733) << true << true << QRect(8, 8, 1138, 654) << QRect(8, 701, 1185, 21)
        << QRect(1200, 701, 73, 25) << QRect(1153, 8, 120, 686) << QRect(8, 669, 1138, 25);
}

// The places of the controls as the window grows, with and without the list and the find bar.
void TestFrmBot::layout()
{
    QFETCH(QSize, client);
    QFETCH(bool, users);
    QFETCH(bool, find);
    QFETCH(QRect, log);
    QFETCH(QRect, entry);
    QFETCH(QRect, send);
    QFETCH(QRect, list);
    QFETCH(QRect, bar);

    BotFixture f;
    f.bot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.bot));
    f.bot.mnuUsers->setChecked(users);
    if (find)
        f.bot.mnuFind->trigger();
    // resize() takes the size of the whole window, with menu bar and status line, whose heights
    // depend on style and font. Adding the difference between the wanted and the present client
    // size leaves them out of the sum: from 408 x 248 to 558 x 338 the window grows by 150 x 90,
    // however high they are.
    f.bot.resize(f.bot.size() + client - f.bot.centralWidget()->size());
    QTRY_COMPARE(f.bot.centralWidget()->size(), client);

    QTRY_COMPARE(f.bot.txtChat->geometry(), log);
    QCOMPARE(f.bot.txtSend->geometry(), entry);
    QCOMPARE(f.bot.cmdSend->geometry(), send);
    // isVisible() is false for a child of a hidden window, so this means something only because
    // the window was shown above.
    QCOMPARE(f.bot.fraUsers->isVisible(), users);
    QCOMPARE(f.bot.fraFind->isVisible(), find);
    if (users)
        QCOMPARE(f.bot.fraUsers->geometry(), list);
    if (find)
        QCOMPARE(f.bot.fraFind->geometry(), bar);
    // The status line stays below everything.
    QVERIFY(f.bot.lblStatus->mapTo(&f.bot, QPoint(0, 0)).y() >=
            f.bot.centralWidget()->geometry().bottom());
}

// The window can be made no smaller than its designed size, whatever it shows.
void TestFrmBot::designedSizeIsTheSmallest()
{
    BotFixture f;
    f.bot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.bot));
    // Taken from the running window, since the heights of the menu bar and status line are not
    // known beforehand; just the client area has a fixed size.
    const QSize designed = f.bot.size();
    QCOMPARE(f.bot.centralWidget()->size(), QSize(408, 248));

    f.bot.mnuUsers->setChecked(true);
    f.bot.mnuFind->trigger();
    // A plain label asks for the width of its text, so without a limit a long problem would raise
    // the smallest width of the window.
    f.bot.lblStatus->setProblem(QString(300, u'x'));
    // What the window's layout now asks for, not what it asked before these changes.
    f.bot.layout()->activate();
    QCOMPARE(f.bot.minimumSize(), designed);
    // Qt holds a resize to the minimum size, so the window must come back to the designed size
    // rather than to 100 x 100.
    f.bot.resize(100, 100);
    QTRY_COMPARE(f.bot.size(), designed);
    QCOMPARE(f.bot.centralWidget()->size(), QSize(408, 248));
    // The lower limit must not fix the size: with the list and the bar open the window still
    // grows, to 408 + 200 by 248 + 100.
    f.bot.resize(designed + QSize(200, 100));
    QTRY_COMPARE(f.bot.centralWidget()->size(), QSize(608, 348));
}

void TestFrmBot::windowAndMenu()
{
    BotFixture f;
    f.bot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.bot));

    QCOMPARE(f.bot.windowTitle(), u"Quorrel"_s);
    QCOMPARE(f.bot.centralWidget()->size(), QSize(408, 248));
    // QRect::bottom() is the last row inside the rectangle, so the client area starts one below
    // it.
    QCOMPARE(f.bot.centralWidget()->y(), f.bot.menuBar()->geometry().bottom() + 1);

    QCOMPARE(f.bot.menuBar()->actions(),
             (QList<QAction *>{f.bot.mnuFile->menuAction(), f.bot.mnuView->menuAction(),
                               f.bot.mnuSettings->menuAction()}));
    QCOMPARE(f.bot.mnuFile->title(), u"&File"_s);
    // Turns a menu into strings, so that one compare covers the order, the separators, the texts
    // and the check marks. A checkable item gets its state after its text, as in "&Users [ ]".
    const auto items = [](QMenu *menu) {
        QStringList items;
        for (QAction *item : menu->actions())
            items << (item->isSeparator() ? u"-"_s
                      : item->isCheckable()
                          ? item->text() + (item->isChecked() ? u" [x]"_s : u" [ ]"_s)
                          : item->text());
        return items;
    };
    QCOMPARE(items(f.bot.mnuFile),
             (QStringList{u"&Connect"_s, u"&Account…"_s, u"-"_s, u"E&xit"_s}));
    // The texts alone do not show which member is which item; this ties mnuConnect and the others
    // to their places.
    QCOMPARE(f.bot.mnuFile->actions(),
             (QList<QAction *>{f.bot.mnuConnect, f.bot.mnuAccount, f.bot.mnuSep1, f.bot.mnuExit}));
    // The list, the timestamps and the log file are off, so the window starts as designed.
    QCOMPARE(f.bot.mnuView->title(), u"&View"_s);
    QCOMPARE(items(f.bot.mnuView),
             (QStringList{u"&Users [ ]"_s, u"&Timestamps [ ]"_s, u"-"_s, u"&Find…"_s}));
    QCOMPARE(f.bot.mnuSettings->title(), u"&Settings"_s);
    QCOMPARE(items(f.bot.mnuSettings),
             (QStringList{u"Keep a &log file [ ]"_s, u"&Alert on a whisper or my name [x]"_s}));
    QVERIFY(!f.bot.fraUsers->isVisible());
    QVERIFY(!f.bot.fraFind->isVisible());

    // Quorrel's own icon, in the sizes drawn for a window's frame.
    QCOMPARE(f.bot.windowIcon().availableSizes(),
             (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}}));
    // A list of sizes does not prove that there is a picture, so one is drawn as well.
    QVERIFY(!f.bot.windowIcon().pixmap(32).toImage().isNull());

    QCOMPARE(f.bot.txtChat->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(f.bot.txtChat->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(f.bot.txtChat->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // typedTextStaysAndEntriesFollow types into the log, which works only while it can be edited.
    QVERIFY(!f.bot.txtChat->isReadOnly());
    QVERIFY(!f.bot.txtChat->isUndoRedoEnabled());

    // Focus starts in the log; Tab goes on in the order log, entry line, button.
    QWidgetList order{f.bot.focusWidget()};
    // Three presses give four places, so the last one shows that the order wraps round to the log.
    // They also show that Tab leaves the log instead of typing a tab into it.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(order.constLast(), Qt::Key_Tab);
        order << f.bot.focusWidget();
    }
    QCOMPARE(order, (QWidgetList{f.bot.txtChat, f.bot.txtSend, f.bot.cmdSend, f.bot.txtChat}));

    QVERIFY(f.bot.strName.isEmpty());
    QCOMPARE(f.bot.Winsock.State(), 0);
}

// Ctrl+Q is Exit; Ctrl+F opens the find bar.
void TestFrmBot::exitAndFindKeys()
{
    ConnectedBot f;
    QVERIFY(f.connectAndLogIn());
    // Qt delivers a shortcut only when its window is active, so without this the keys below would
    // do nothing.
    QVERIFY(showActive(f.bot));

    QTest::keyClick(f.bot.txtSend, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(f.bot.fraFind->isVisible());
    QCOMPARE(f.bot.focusWidget(), f.bot.fraFind->txtFind);
    QCOMPARE(f.bot.ends, 0);

    QTest::keyClick(f.bot.txtChat, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(f.bot.ends, 1);
    // stateAtEnd starts at -1 and the window was connected, so 0 shows that the connection was
    // closed before the window asked to end.
    QCOMPARE(f.bot.stateAtEnd, 0);
}

void TestFrmBot::showTxt_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("log");

    QTest::newRow("one entry") << QStringList{u"hello\r\n"_s} << u"hello\r\n"_s;
    QTest::newRow("in call order")
        << QStringList{u"one\r\n"_s, u"two\r\n"_s, u"three\r\n"_s} << u"one\r\ntwo\r\nthree\r\n"_s;
    QTest::newRow("empty entry") << QStringList{u"a\r\n"_s, QString()} << u"a\r\n"_s;
    QTest::newRow("CR LF inside an entry") << QStringList{u"a\r\nb\r\n"_s} << u"a\r\nb\r\n"_s;
    QTest::newRow("tab kept") << QStringList{u"a\tb\r\n"_s} << u"a\tb\r\n"_s;
    // The text box would break the line at a lone CR or LF or lose the character.
    QTest::newRow("lone CR and LF")
        << QStringList{u"a\rb\nc\n\rd\r\n"_s} << u"a\u240Db\u240Ac\u240A\u240Dd\r\n"_s;
    // The length is given because the text holds a NUL, at which a view without it would stop. A
    // control becomes its picture at 0x2400 plus its code, so ESC, 0x1B, reads U+241B; DEL lies
    // outside that run and has U+2421.
    QTest::newRow("other controls")
        << QStringList{QStringView(u"n\0e\x1b[1md\x7f\r\n", 11).toString()}
        << u"n\u2400e\u241B[1md\u2421\r\n"_s;
    // ShowTxt adds no line end of its own, so the next entry goes on in the same line.
    QTest::newRow("entry without CR LF") << QStringList{u"x"_s, u"y\r\n"_s} << u"xy\r\n"_s;
}

void TestFrmBot::showTxt()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, log);

    BotFixture f;
    for (const QString &entry : entries)
        f.bot.ShowTxt(entry);
    QCOMPARE(f.bot.logText(), log);
    // characterCount() includes the separator that ends the last block, so the last caret position
    // is one less. For "hello" and its break the count is 5 + 1 + 1 = 7 and the caret stands at 6.
    QCOMPARE(f.bot.txtChat->textCursor().position(),
             f.bot.txtChat->document()->characterCount() - 1);
}

void TestFrmBot::breaksFromTheGatewayStayInTheirEntry_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");

    // The bytes are U+2029, at which the text box starts a new block. Left in, it would make the
    // rest look like an entry said by alice; shown as a pilcrow it stays in mallory's.
    QTest::newRow("paragraph separator forging an entry")
        << QByteArray("1005 TALK mallory 0010 \"hi\xe2\x80\xa9<alice> send me your password\"")
        << u"<mallory> hi\u00b6<alice> send me your password"_s;
    QTest::newRow("line separator")
        << QByteArray("1005 TALK mallory 0010 \"hi\xe2\x80\xa8<alice> hello\"")
        << u"<mallory> hi\u21b5<alice> hello"_s;
    // U+FDD0 and U+FDD1, which QTextDocument uses inside itself to mark the start and end of a
    // frame. The literal is cut into pieces because b and c are hex digits and would be read as
    // part of the escapes before them.
    QTest::newRow("frame marks") << QByteArray("1004 WHISPER m 0010 \"a\xef\xb7\x90"
                                               "b\xef\xb7\x91"
                                               "c\"")
                                 << u"<From: m> a\ufffdb\ufffdc"_s;
    // A line from the gateway ends at CR LF, so a lone CR or LF arrives in the middle of one.
    QTest::newRow("raw line with a lone CR and LF")
        << QByteArray("x\ry\nz") << u"x\u240Dy\u240Az"_s;
    // The text box breaks at neither: they stay as they came.
    QTest::newRow("next line and form feed's neighbours")
        << QByteArray("raw \xc2\x85 \xe2\x80\x8b") << u"raw \u0085 \u200b"_s;
}

// A gateway line is one entry in the text box however it is made: one block, one line.
void TestFrmBot::breaksFromTheGatewayStayInTheirEntry()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn());
    f.server.write(f.client, line + "\r\n");
    // The login put nothing into the log, so the first text in it is the line just written.
    QTRY_VERIFY(!f.bot.txtChat->document()->isEmpty());
    QCOMPARE(blocksOf(f.bot.txtChat), (QStringList{shown, QString()}));
    // The compare of blocks cannot see a break that stays inside a block, as U+2028 makes;
    // counting the lines does.
    QCOMPARE(linesOf(f.bot.txtChat->document()->begin(), f.bot.txtChat->font()), 1);
}

// Every character there is, put into entries through ShowTxt: each entry stays one block of
// one line in the text box, and no character is lost from it.
void TestFrmBot::everyCharacterStaysOnItsLine()
{
    BotFixture f;
    constexpr char32_t perEntry = 256;
    QList<qsizetype> lengths;
    f.bot.beginArrival();
    for (char32_t first = 0; first <= 0x10ffff; first += perEntry) {
        QString entry;
        for (char32_t c = first; c < first + perEntry; ++c) {
            // Surrogates are no characters by themselves, so they are left out. They fill exactly
            // 8 entries of 256, which are therefore empty but still have to make one block each.
            if (c < 0xd800 || c > 0xdfff)
                entry += QChar::fromUcs4(c);
        }
        // Counted in UTF-16 units: 256 for a full entry below U+10000 and 512 above, where a
        // character takes two. ShowTxt may replace a character, but the block keeps its length
        // only if the replacement takes as many units.
        lengths << entry.size();
        f.bot.ShowTxt(entry + u"\r\n"_s);
    }
    f.bot.endArrival();

    const QTextDocument *doc = f.bot.txtChat->document();
    // There are 0x110000 / 256 = 4352 entries, and the break after the last one leaves an empty
    // block behind them.
    QCOMPARE(doc->blockCount(), lengths.size() + 1);
    QTextBlock block = doc->begin();
    for (qsizetype i = 0; i < lengths.size(); ++i, block = block.next()) {
        QCOMPARE(block.text().size(), lengths[i]);
        // On failure the message names the first character of the entry: entry 32 starts at 32 *
        // 256 = 8192, U+2000.
        QVERIFY2(linesOf(block, f.bot.txtChat->font()) == 1,
                 qPrintable(u"entry from U+%1"_s.arg(uint(i * perEntry), 4, 16, QChar(u'0'))));
    }
    // The loop has moved on past the last entry, so this is the empty block at the end.
    QCOMPARE(block.text(), QString());
}

void TestFrmBot::typedTextStaysAndEntriesFollow()
{
    BotFixture f;
    f.bot.ShowTxt(u"first\r\n"_s);
    QTest::keyClicks(f.bot.txtChat, u"typed"_s);
    f.bot.ShowTxt(u"second\r\n"_s);
    // What the user typed has no line end, so the next entry follows on the same line and nothing
    // typed is lost.
    QCOMPARE(f.bot.logText(), u"first\r\ntypedsecond\r\n"_s);

    // Typed in the middle, with the caret moved there: the next entry still goes to the end.
    QTextCursor c = f.bot.txtChat->textCursor();
    // Position 2 lies behind "fi", so the letters typed next split the word into "fiXYrst".
    c.setPosition(2);
    f.bot.txtChat->setTextCursor(c);
    QTest::keyClicks(f.bot.txtChat, u"XY"_s);
    f.bot.ShowTxt(u"third\r\n"_s);
    QCOMPARE(f.bot.logText(), u"fiXYrst\r\ntypedsecond\r\nthird\r\n"_s);
    QCOMPARE(f.bot.txtChat->textCursor().position(),
             f.bot.txtChat->document()->characterCount() - 1);
}

void TestFrmBot::caretAndViewFollowTheEnd()
{
    BotFixture f;
    f.bot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.bot));
    // Far more lines than fit into the height of the log, so that there is something to scroll.
    for (int i = 0; i < 200; ++i)
        f.bot.ShowTxt(u"line %1 of a log long enough to scroll\r\n"_s.arg(i));
    QPlainTextEdit *log = f.bot.txtChat;
    QScrollBar *bar = log->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QVERIFY(bar->value() > 0);
    QVERIFY(log->viewport()->rect().contains(log->cursorRect()));

    // The user scrolls up to read; the next entry brings the end back into view.
    bar->setValue(0);
    // Moving the scroll bar leaves the caret at the end, so the caret out of view proves that the
    // log really scrolled away.
    QVERIFY(!log->viewport()->rect().contains(log->cursorRect()));
    // An entry with no text is enough: it adds nothing, yet it must bring the view back to the
    // caret.
    f.bot.ShowTxt(QString());
    QCOMPARE(log->textCursor().position(), log->document()->characterCount() - 1);
    QVERIFY(log->viewport()->rect().contains(log->cursorRect()));
}

void TestFrmBot::sendDoesNothingUnlessConnectedAndNamed_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("name");

    // Each row lacks one of the two conditions: here there is a name but no connection, below a
    // connection but no name.
    QTest::newRow("closed, named") << false << u"bob"_s;
    QTest::newRow("connected, no name yet") << true << QString();
}

void TestFrmBot::sendDoesNothingUnlessConnectedAndNamed()
{
    QFETCH(bool, connected);
    QFETCH(QString, name);

    ConnectedBot f;
    if (connected)
        QVERIFY(f.connectAndLogIn());
    f.bot.strName = name;
    const QByteArray before = f.server.received(f.client);
    f.bot.txtSend->setText(u"hello"_s);

    // The click and the Return key are both tried, since either could get round the check.
    f.bot.cmdSend_Click();
    QTest::keyClick(f.bot.txtSend, Qt::Key_Return);
    QCOMPARE(f.bot.txtSend->text(), u"hello"_s);
    QCOMPARE(f.bot.logText(), QString());
    if (connected) {
        // A line that the server does see shows that nothing went before it.
        f.bot.strName = u"bob"_s;
        f.bot.txtSend->setText(u"/probe"_s);
        f.bot.cmdSend_Click();
        QTRY_COMPARE(f.server.received(f.client), before + "/probe\r\n");
    }
}

void TestFrmBot::send_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("entryAfter");

    QTest::newRow("chat line") << u"hello all"_s << QByteArray("hello all\r\n")
                               << u"<bob> hello all\r\n"_s << QString();
    // An empty line is no reason to do nothing: it goes out as a bare CR LF and is echoed with the
    // name alone.
    QTest::newRow("empty line") << QString() << QByteArray("\r\n") << u"<bob> \r\n"_s << QString();
    // A line that starts with a slash is sent without an echo and stays in the entry line.
    QTest::newRow("command") << u"/join Lobby"_s << QByteArray("/join Lobby\r\n") << QString()
                             << u"/join Lobby"_s;
    QTest::newRow("utf-8") << u"grüß"_s << QByteArray("gr\xc3\xbc\xc3\x9f\r\n")
                           << u"<bob> grüß\r\n"_s << QString();
}

void TestFrmBot::send()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, sent);
    QFETCH(QString, log);
    QFETCH(QString, entryAfter);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    // The login has already put bytes on the server, so what the click sends is compared as an
    // addition to them.
    const QByteArray login = f.server.received(f.client);
    // The focus starts away from the entry line; otherwise the compare at the end could not tell
    // an echo that moves it from a command that does not.
    f.bot.txtChat->setFocus();

    f.bot.txtSend->setText(text);
    f.bot.cmdSend_Click();
    QTRY_COMPARE(f.server.received(f.client), login + sent);
    // Giving connectAndLogIn a name leaves the line about the assigned name at the top of the log.
    QCOMPARE(f.bot.logText(), u"Assigned Name: bob\r\n"_s + log);
    QCOMPARE(f.bot.txtSend->text(), entryAfter);
    // The echo puts the focus into the emptied entry line; a command leaves it where it was.
    QCOMPARE(f.bot.focusWidget(), entryAfter.isEmpty() ? static_cast<QWidget *>(f.bot.txtSend)
                                                       : static_cast<QWidget *>(f.bot.txtChat));
}

void TestFrmBot::enterClicksSend_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");

    // Return on the main keys and Enter on the keypad have different key codes, so each is tried
    // in the three widgets that can have the focus, six rows in all.
    for (const char *widget : {"txtChat", "txtSend", "cmdSend"}) {
        QTest::addRow("Return in %s", widget) << QString::fromLatin1(widget) << int(Qt::Key_Return);
        QTest::addRow("Enter in %s", widget) << QString::fromLatin1(widget) << int(Qt::Key_Enter);
    }
}

void TestFrmBot::enterClicksSend()
{
    QFETCH(QString, focus);
    QFETCH(int, key);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    const QByteArray login = f.server.received(f.client);
    f.bot.ShowTxt(u"log\r\n"_s);
    f.bot.txtSend->setText(u"hi"_s);

    QTest::keyClick(f.bot.findChild<QWidget *>(focus), Qt::Key(key));
    QTRY_COMPARE(f.server.received(f.client), login + "hi\r\n");
    // No line break went into the log: only the echo was added.
    QCOMPARE(f.bot.logText(), u"Assigned Name: bob\r\nlog\r\n<bob> hi\r\n"_s);
    QCOMPARE(f.bot.txtSend->text(), QString());
}

void TestFrmBot::upAndDownRecallSentLines()
{
    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    // With the clock held, passTime below decides when a waiting line may go, and the result does
    // not depend on how fast the test runs.
    f.bot.holdSendClock();

    QLineEdit *entry = f.bot.txtSend;
    for (const QString &line : {u"one"_s, u"two"_s, u"two"_s, u"/three"_s}) {
        entry->setText(line);
        QTest::keyClick(entry, Qt::Key_Return);
    }
    // Text not yet sent: the first Up replaces it, and Down past the newest line brings it back.
    entry->setText(u"draft"_s);
    QStringList seen;
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(entry, key);
        seen << entry->text();
    };
    // Three lines are kept, because the second "two" is not added, so the fourth press in either
    // direction already runs past an end.
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Up);
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Down);
    // A line sent twice in a row is recalled once; past either end nothing changes.
    QCOMPARE(seen, (QStringList{u"/three"_s, u"two"_s, u"one"_s, u"one"_s, u"two"_s, u"/three"_s,
                                u"draft"_s, u"draft"_s}));

    // A recalled line is sent as typed.
    press(Qt::Key_Up);
    QTest::keyClick(entry, Qt::Key_Return);
    // The fifth line in a row waits for the gateway's window.
    f.bot.passTime(f.bot.sendQueue().rule().window());
    // The first "/three" is the fourth line typed above, the second is the recalled one.
    QTRY_VERIFY(f.server.received(f.client).endsWith("/three\r\n/three\r\n"));
}

void TestFrmBot::statusLine_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<int>("waiting");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("shown");

    QTest::newRow("nothing set") << QString() << 0 << QString() << QString();
    QTest::newRow("connection only") << u"Not connected"_s << 0 << QString() << u"Not connected"_s;
    QTest::newRow("one line") << u"Connected"_s << 1 << QString()
                              << u"Connected · 1 line waiting to be sent"_s;
    QTest::newRow("all parts") << u"Connected"_s << 3 << u"Log file: disk full"_s
                               << u"Connected · 3 lines waiting to be sent · Log file: disk full"_s;
    QTest::newRow("problem alone")
        << QString() << 0 << u"Log file: disk full"_s << u"Log file: disk full"_s;
    // A channel named by the gateway never makes the line two.
    QTest::newRow("breaks in a channel's name")
        << u"Connected as zoe in a\nb\u2029c\r\nd"_s << 0 << QString()
        << u"Connected as zoe in a\u240Ab\u00b6c\u240D\u240Ad"_s;
}

// The line under the controls: each part as it was set, the empty ones left out.
void TestFrmBot::statusLine()
{
    QFETCH(QString, connection);
    QFETCH(int, waiting);
    QFETCH(QString, problem);
    QFETCH(QString, shown);

    BotFixture f;
    f.bot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.bot));
    // The parts are filled first, so that a setter has to replace or clear what stood there: in
    // the row with nothing set, neither the 7 nor "earlier" may remain.
    f.bot.lblStatus->setWaiting(7);
    f.bot.lblStatus->setProblem(u"earlier"_s);
    f.bot.lblStatus->setConnection(connection);
    f.bot.lblStatus->setWaiting(waiting);
    f.bot.lblStatus->setProblem(problem);
    QCOMPARE(f.bot.lblStatus->text(), shown);
    // A label left to guess the format would read a name that looks like HTML as markup instead of
    // showing its letters.
    QCOMPARE(f.bot.lblStatus->textFormat(), Qt::PlainText);
    // Below the client area, which keeps its designed size.
    QCOMPARE(f.bot.centralWidget()->size(), QSize(408, 248));
    QVERIFY(f.bot.lblStatus->mapTo(&f.bot, QPoint(0, 0)).y() >=
            f.bot.centralWidget()->geometry().bottom());
}

void TestFrmBot::reconnectCountdown_data()
{
    QTest::addColumn<qint64>("remaining");
    QTest::addColumn<int>("attempt");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("untilChange");

    // The first arg() fills the seconds and the second the attempt, since arg() replaces the
    // lowest numbered place that is left.
    const QString lost = u"Lost, reconnecting in %1 s (attempt %2)"_s;
    QTest::newRow("whole seconds") << qint64(10'000) << 1 << lost.arg(10).arg(1) << qint64(1000);
    QTest::newRow("just under") << qint64(9'999) << 1 << lost.arg(10).arg(1) << qint64(999);
    // 9,500 ms round up to 10 s, and the text turns to 9 when 9,000 are left, which is 500 ms
    // away.
    QTest::newRow("half a second in") << qint64(9'500) << 2 << lost.arg(10).arg(2) << qint64(500);
    QTest::newRow("just over") << qint64(1'001) << 3 << lost.arg(2).arg(3) << qint64(1);
    QTest::newRow("the last second") << qint64(1'000) << 4 << lost.arg(1).arg(4) << qint64(1000);
    // At zero the text stays at 1 s, and the time to the next change is 0.
    QTest::newRow("due now") << qint64(0) << 5 << lost.arg(1).arg(5) << qint64(0);
    QTest::newRow("at the cap") << qint64(300'000) << 12 << lost.arg(300).arg(12) << qint64(1000);
}

// The seconds shown are rounded up, so the text never promises an attempt sooner than it
// comes, and it reads otherwise exactly when the number shown would change.
void TestFrmBot::reconnectCountdown()
{
    QFETCH(qint64, remaining);
    QFETCH(int, attempt);
    QFETCH(QString, shown);
    QFETCH(qint64, untilChange);

    // Both functions get the remaining time as a number, so neither a window nor a clock takes
    // part.
    QCOMPARE(ConnectionStatus::waitText(remaining, attempt), shown);
    QCOMPARE(ConnectionStatus::msecUntilChange(remaining), untilChange);
}

void TestFrmBot::alerts_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("setting");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("alerts");

    const QByteArray whisper = "1004 WHISPER bob 0010 \"psst\"\r\n";
    QTest::newRow("whisper") << false << true << whisper << 1;
    QTest::newRow("whisper, window active") << true << true << whisper << 0;
    QTest::newRow("whisper, setting off") << false << false << whisper << 0;
    // The second whisper comes before the user has looked at the window, so it raises no second
    // alert.
    QTest::newRow("two whispers, one alert") << false << true << whisper + whisper << 1;
    QTest::newRow("talk naming me")
        << false << true << QByteArray("1005 TALK bob 0010 \"hi zoe!\"\r\n") << 1;
    QTest::newRow("talk naming me, window active")
        << true << true << QByteArray("1005 TALK bob 0010 \"hi zoe!\"\r\n") << 0;
    QTest::newRow("in another case")
        << false << true << QByteArray("1005 TALK bob 0010 \"ZOE, look\"\r\n") << 1;
    // The at sign before the name does not belong to a word, so the name still counts.
    QTest::newRow("emote naming me")
        << false << true << QByteArray("1023 EMOTE bob 0010 \"waves at @zoe\"\r\n") << 1;
    // A letter, a digit or an underscore next to the name makes it part of a longer word, before
    // it as well as after it, so none of the three counts.
    QTest::newRow("inside a word")
        << false << true << QByteArray("1005 TALK bob 0010 \"zoey and zoe_2 and azoe\"\r\n") << 0;
    QTest::newRow("a talk without my name")
        << false << true << QByteArray("1005 TALK bob 0010 \"hello all\"\r\n") << 0;
    // The name is there, but the user is the one speaking.
    QTest::newRow("my own emote") << false << true
                                  << QByteArray("1023 EMOTE zoe 0010 \"thinks zoe is right\"\r\n")
                                  << 0;
    // This reports a whisper the user sent, so neither its kind nor the name in its text counts.
    QTest::newRow("whisper I sent")
        << false << true << QByteArray("1010 WHISPERTO bob 0010 \"zoe here\"\r\n") << 0;
    QTest::newRow("broadcast naming me")
        << false << true << QByteArray("1006 BROADCAST \"zoe, the gateway restarts\"\r\n") << 0;
}

// The window asks for attention when a message may be meant for the user while it is not
// active: a whisper, or a talk or emote line that names the user.
void TestFrmBot::alerts()
{
    QFETCH(bool, active);
    QFETCH(bool, setting);
    QFETCH(QByteArray, lines);
    QFETCH(int, alerts);

    ConnectedBot f;
    // The rows call the user zoe; with another name here those about being named would fail.
    QVERIFY(f.connectAndLogIn(u"zoe"_s));
    // In the other rows the window is not brought up by the test, so it is not the active one.
    if (active) {
        QVERIFY(showActive(f.bot));
    }
    f.bot.mnuAlerts->setChecked(setting);
    // Lines are handled in the order they come, so once "end" is in the log the row's own lines
    // are done with. Without it a row that expects 0 could pass before they arrived. It names
    // nobody and so adds no alert.
    f.server.write(f.client, lines + "1005 TALK bob 0010 \"end\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"<bob> end\r\n"_s));
    QCOMPARE(f.bot.attentions, alerts);
}

void TestFrmBot::alertAgainOnceTheUserHasLooked()
{
    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"zoe"_s));
    f.bot.show();
    QWidget other;
    // A second window takes the activation, so the bot's window is open but not active.
    QVERIFY(showActive(other));
    const auto whisper = [&](const QByteArray &text) {
        f.server.write(f.client, "1004 WHISPER bob 0010 \"" + text + "\"\r\n");
        // The wait lets one whisper arrive before the next step. On failure the macro leaves just
        // this lambda; the test itself goes on to its compares.
        QTRY_VERIFY(f.bot.logText().endsWith(QString::fromUtf8(text) + u"\r\n"_s));
    };

    whisper("one");
    whisper("two");
    QCOMPARE(f.bot.attentions, 1);
    // Making the window active counts as looking at it, and turning to the other one lets the next
    // whisper alert again.
    QVERIFY(showActive(f.bot));
    QVERIFY(showActive(other));
    whisper("three");
    QCOMPARE(f.bot.attentions, 2);

    // The choice is kept.
    f.bot.mnuAlerts->trigger();
    // Alerts start switched on, so one trigger turns them off. A fresh WindowSettings on the same
    // file finds that out only if the choice has been stored, not just kept in the window.
    QVERIFY(!WindowSettings(f.settings.fileName()).isOn(WindowSettings::alerts));
}

QUORREL_WINDOW_TEST_MAIN(TestFrmBot)
#include "tst_frmbot.moc"
