/*
 * These tests drive a whole bot window and compare what a user would meet: where the controls
 * stand, what the menus hold, what the keys do, what the status line says and where the window
 * opens. Each test builds its own windows as local objects, so nothing is carried over from one
 * test to the next. Sizes are mostly those of the central widget, designed as 408 by 248, because
 * the menu bar and the status line lie outside it. Resizing, moving and maximising may take effect
 * only after events have run, so those results are polled with the QTRY macros before anything
 * that depends on them is read. The tests of the window's place pass one settings file from one
 * window to the next.
 */
#include "log/findbar.h"
#include "names/userlistpanel.h"
#include "statusline.h"
#include "testbot.h"
#include "windowplace.h"

#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The window's controls and where they go as it grows, its menus, its keys, and the status
// line below them.
class TestFrmBot : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row of that table, so the two names must change together.
    void controls_data();
    void controls();
    void layout_data();
    void layout();
    void designedSizeIsTheSmallest();
    void windowAndMenu();
    void shortcutsListEveryKey();
    void aboutSaysVersionLicenceAndAddress();
    void captionNamesTheProfile_data();
    void captionNamesTheProfile();
    void exitAndFindKeys();
    void statusLine_data();
    void statusLine();
    void placeIsKept_data();
    void placeIsKept();
    void placeOnNoScreenIsDropped();
};

void TestFrmBot::controls_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // With the designed client size of 408 by 248 these leave 8 pixels at the left and top and 7
    // elsewhere: the entry line ends at 8 + 313 = 321, the button starts at 328, ends at 401, and
    // 7 remain to the edge.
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
    // The layout has surely placed the controls only once the window is shown, so geometry is read
    // after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&f.bot));
    auto *control = f.bot.findChild<QWidget *>(objectName);
    QVERIFY(control);
    // A widget's geometry is relative to its parent, so the rectangles in the table hold only for
    // direct children of the central widget.
    QCOMPARE(control->parentWidget(), f.bot.centralWidget());
    QCOMPARE(control->geometry(), geometry);
    // The last branch casts without a check: whatever is neither a button nor a line edit is taken
    // for a plain text edit. That holds for the three rows above; a row for another kind of
    // control needs its own branch here.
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

    // Stands in the table where the list or the find bar is hidden. It is never compared with a
    // geometry, since the test then checks visibility alone.
    const QRect none;
    // The growth goes to the log and the entry line, while the button keeps its size and moves. In
    // the next row the client is 150 wider and 90 taller: the log goes from 393 by 201 to 543 by
    // 291, the entry line from 313 to 463 wide, and the button from (328, 216) to (478, 306).
    QTest::newRow("designed size")
        << QSize(408, 248) << false << false << QRect(8, 8, 393, 201) << QRect(8, 216, 313, 21)
        << QRect(328, 216, 73, 25) << none << none;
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
    // The bar is 25 high with a gap of 7 above it, so the log loses 32: 201 - 32 = 169. The bar
    // ends where the log ended before, at 184 + 25 = 209, and the entry line does not move.
    QTest::newRow("designed size, find")
        << QSize(408, 248) << false << true << QRect(8, 8, 393, 169) << QRect(8, 216, 313, 21)
        << QRect(328, 216, 73, 25) << none << QRect(8, 184, 393, 25);
    // With both shown, the find bar is only as wide as the log, 1138, and the list keeps the full
    // height of 686 beside them. The log's width is 1265 less the list's 120 and a gap of 7.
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
    f.bot.mnuUsers()->setChecked(users);
    if (find)
        f.bot.mnuFind()->trigger();
    // The table gives the size of the central widget, but resize takes that of the whole window.
    // Adding the difference between the wanted and the present client size leaves room for the
    // menu bar and the status line, whatever their heights are on this platform.
    f.bot.resize(f.bot.size() + client - f.bot.centralWidget()->size());
    QTRY_COMPARE(f.bot.centralWidget()->size(), client);

    // The log is the control that changes in each way the table tries, so it is waited for; the
    // others are then compared at once.
    QTRY_COMPARE(f.bot.txtChat()->geometry(), log);
    QCOMPARE(f.bot.txtSend()->geometry(), entry);
    QCOMPARE(f.bot.cmdSend()->geometry(), send);
    QCOMPARE(f.bot.userPanel()->isVisible(), users);
    QCOMPARE(f.bot.findBar()->isVisible(), find);
    if (users)
        QCOMPARE(f.bot.userPanel()->geometry(), list);
    if (find)
        QCOMPARE(f.bot.findBar()->geometry(), bar);
    // The status line stays below everything.
    QVERIFY(f.bot.statusLine()->mapTo(&f.bot, QPoint(0, 0)).y() >=
            f.bot.centralWidget()->geometry().bottom());
}

// The window can be made no smaller than its designed size, whatever it shows.
void TestFrmBot::designedSizeIsTheSmallest()
{
    BotFixture f;
    f.bot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.bot));
    // Taken before anything optional is shown, as the measure for the minimum size further down.
    const QSize designed = f.bot.size();
    QCOMPARE(f.bot.centralWidget()->size(), QSize(408, 248));

    f.bot.mnuUsers()->setChecked(true);
    f.bot.mnuFind()->trigger();
    // A label normally asks for the width of its whole text. 300 letters would push the minimum
    // width far beyond the designed one if the status line passed that wish on to the window.
    f.bot.statusLine()->setProblem(QString(300, u'x'));
    // What the window's layout now asks for, not what it asked before these changes.
    f.bot.layout()->activate();
    QCOMPARE(f.bot.minimumSize(), designed);
    // Qt holds a resize to the minimum size, so asking for far too little must end at exactly the
    // designed size.
    f.bot.resize(100, 100);
    QTRY_COMPARE(f.bot.size(), designed);
    QCOMPARE(f.bot.centralWidget()->size(), QSize(408, 248));
    // The window must not be fixed at its smallest size either: 408 + 200 and 248 + 100 give the
    // 608 by 348 expected next.
    f.bot.resize(designed + QSize(200, 100));
    QTRY_COMPARE(f.bot.centralWidget()->size(), QSize(608, 348));
}

// The window as it first appears: title, menus, icon, the log's settings, the order of focus and
// the state of the connection. A new menu item, or a changed default of a checkable one, has to be
// entered in the lists here.
void TestFrmBot::windowAndMenu()
{
    BotFixture f;
    f.bot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.bot));

    QCOMPARE(f.bot.windowTitle(), u"Quorrel"_s);
    QCOMPARE(f.bot.centralWidget()->size(), QSize(408, 248));
    // QRect::bottom() is the last row inside the rectangle, so the row just below the menu bar is
    // one further down.
    QCOMPARE(f.bot.centralWidget()->y(), f.bot.menuBar()->geometry().bottom() + 1);

    QCOMPARE(f.bot.menuBar()->actions(),
             (QList<QAction *>{f.bot.mnuFile()->menuAction(), f.bot.mnuView()->menuAction(),
                               f.bot.mnuSettings()->menuAction(), f.bot.mnuHelp()->menuAction()}));
    QCOMPARE(f.bot.mnuFile()->title(), u"&File"_s);
    // Writes a menu as a list of strings, so that one comparison covers order, texts, separators
    // and check marks. A separator becomes "-", and a checkable item gets its state after its
    // text, as in "&Users [ ]".
    const auto items = [](QMenu *menu) {
        QStringList items;
        for (QAction *item : menu->actions())
            items << (item->isSeparator() ? u"-"_s
                      : item->isCheckable()
                          ? item->text() + (item->isChecked() ? u" [x]"_s : u" [ ]"_s)
                          : item->text());
        return items;
    };
    QCOMPARE(items(f.bot.mnuFile()),
             (QStringList{u"&Connect"_s, u"&Account…"_s, u"-"_s, u"E&xit"_s}));
    // The texts alone would not show that the accessors return these very items, so the actions
    // are compared as pointers too.
    QCOMPARE(f.bot.mnuFile()->actions(), (QList<QAction *>{f.bot.mnuConnect(), f.bot.mnuAccount(),
                                                           f.bot.mnuSep1(), f.bot.mnuExit()}));
    // The list, the timestamps and the log file are off, so the window starts as designed.
    QCOMPARE(f.bot.mnuView()->title(), u"&View"_s);
    QCOMPARE(items(f.bot.mnuView()),
             (QStringList{u"&Users [ ]"_s, u"&Timestamps [ ]"_s, u"&Colours [x]"_s,
                          u"&Joins and Leaves [x]"_s, u"-"_s, u"&Find…"_s, u"Search &History…"_s,
                          u"-"_s, u"Zoom &In"_s, u"Zoom &Out"_s, u"&Actual Size"_s, u"-"_s,
                          u"&Next Tab"_s, u"&Previous Tab"_s, u"Close Ta&b"_s}));
    // Only a partner's tab closes; none is open.
    QVERIFY(!f.bot.mnuCloseTab()->isEnabled());
    QCOMPARE(f.bot.mnuSettings()->title(), u"&Settings"_s);
    QCOMPARE(items(f.bot.mnuSettings()),
             (QStringList{u"Keep a &log file [ ]"_s, u"&Alert on a whisper or my name [x]"_s,
                          u"&Notifications [x]"_s, u"Show the &Message in Notifications [x]"_s,
                          u"&Ignored Users…"_s, u"&Font…"_s, u"&History…"_s,
                          u"Spell Check &Language"_s, u"Close to the &Tray [ ]"_s}));
    QCOMPARE(items(f.bot.mnuHelp()), (QStringList{u"&Keyboard Shortcuts"_s, u"&About Quorrel"_s}));
    QVERIFY(!f.bot.userPanel()->isVisible());
    QVERIFY(!f.bot.findBar()->isVisible());

    // Quorrel's own icon, in the sizes drawn for a window's frame, once the first frame is
    // shown.
    QTRY_COMPARE(f.bot.windowIcon().availableSizes(),
                 (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}}));
    QVERIFY(!f.bot.windowIcon().pixmap(32).toImage().isNull());

    QCOMPARE(f.bot.txtChat()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(f.bot.txtChat()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(f.bot.txtChat()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // What was received is not the user's to change.
    QVERIFY(f.bot.txtChat()->isReadOnly());
    QVERIFY(!f.bot.txtChat()->isUndoRedoEnabled());

    // Focus starts in the log; Tab goes on in the order log, entry line, button.
    QWidgetList order{f.bot.focusWidget()};
    // Each Tab is sent to the control that took the focus last. Three of them lead past the entry
    // line and the button and back to the log, which shows that the round is closed.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(order.constLast(), Qt::Key_Tab);
        order << f.bot.focusWidget();
    }
    QCOMPARE(order,
             (QWidgetList{f.bot.txtChat(), f.bot.txtSend(), f.bot.cmdSend(), f.bot.txtChat()}));

    // Showing the window neither fills in a name nor starts a connection.
    QVERIFY(f.bot.strName().isEmpty());
    QCOMPARE(f.bot.socket().State(), Winsock::sckClosed);
}

// Ctrl+Q is Exit; Ctrl+F opens the find bar.
// Every menu item with a key is in the list, with its key as the desktop writes it.
void TestFrmBot::shortcutsListEveryKey()
{
    BotFixture f;
    QVERIFY(showActive(f.bot));
    f.bot.mnuShortcuts()->trigger();
    auto *list = f.bot.findChild<QTreeWidget *>(u"shortcutsList"_s);
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible());
    QStringList rows;
    // A row becomes one string, with the key from the first column before " = " and the item from
    // the second after it.
    for (int k = 0; k < list->topLevelItemCount(); ++k)
        rows << list->topLevelItem(k)->text(0) + u" = "_s + list->topLevelItem(k)->text(1);

    int withKeys = 0;
    // The search goes through the whole tree of children, so an item added later with a key is
    // covered without a change here, and fails the test until the list names it.
    for (QAction *action : f.bot.findChildren<QAction *>()) {
        if (action->shortcut().isEmpty())
            continue;
        ++withKeys;
        const QString key = action->shortcut().toString(QKeySequence::NativeText);
        // The mark for the access key and the dots are dropped, so "&Find…" is looked for as
        // "Find".
        QString text = action->text().remove(u'&').remove(u'…');
        // Only the start and the end of a row are compared, because a row may name a second key
        // and the menu between them. "Ctrl++" and "Zoom In" match "Ctrl++ or Ctrl+= = View > Zoom
        // In".
        QVERIFY2(std::any_of(
                     rows.begin(), rows.end(),
                     [&](const QString &row) { return row.startsWith(key) && row.endsWith(text); }),
                 qPrintable(key + u' ' + text + u"\n"_s + rows.join(u'\n')));
    }
    // Without this the loop would also pass if it had found no item with a key at all.
    QVERIFY(withKeys >= 5);
    QVERIFY(rows.contains(u"Ctrl++ or Ctrl+= = View > Zoom In"_s));
    // The loop above sees only keys that are the shortcut of an action. These rows are asked for
    // by name, and the " = " after the key makes it match the whole first column.
    for (const QString &key :
         {u"F6, Shift+F6"_s, u"Tab"_s, u"Shift+F10, Menu"_s, u"Alt+1 … Alt+9"_s})
        QVERIFY2(std::any_of(rows.begin(), rows.end(),
                             [&](const QString &row) { return row.startsWith(key + u" = "_s); }),
                 qPrintable(key));
    list->window()->close();
}

void TestFrmBot::aboutSaysVersionLicenceAndAddress()
{
    BotFixture f;
    QVERIFY(showActive(f.bot));
    f.bot.mnuAbout()->trigger();
    // The box is found by its object name among the window's children while it is open, so the
    // menu item must return without waiting for the box to be closed.
    auto *box = f.bot.findChild<QMessageBox *>(u"aboutBox"_s);
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), u"About Quorrel"_s);
    // A text always contains the empty string, so with no application version set the check would
    // prove nothing; the start of the program's own version text is looked for instead.
    QVERIFY(box->text().contains(QCoreApplication::applicationVersion().isEmpty()
                                     ? u"Quorrel 0."_s
                                     : QCoreApplication::applicationVersion()));
    QVERIFY(box->text().contains(u"GNU General Public License, version 3"_s));
    QVERIFY(box->text().contains(u"https://"_s));
    box->close();
}

void TestFrmBot::captionNamesTheProfile_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<QString>("caption");

    // The default profile adds nothing to the caption, and its name "default" is not shown;
    // another profile's name follows a dash.
    QTest::newRow("the default profile") << u"default"_s << true << u"Quorrel"_s;
    QTest::newRow("another") << u"work"_s << false << u"Quorrel — work"_s;
}

// Which account a window is; the name box keeps the program's name.
void TestFrmBot::captionNamesTheProfile()
{
    QFETCH(QString, profile);
    QFETCH(bool, isDefault);
    QFETCH(QString, caption);

    BotFixture f;
    f.bot.setProfileName(profile, isDefault);
    QCOMPARE(f.bot.windowTitle(), caption);
}

void TestFrmBot::exitAndFindKeys()
{
    ConnectedBot f;
    QVERIFY(f.connectAndLogIn());
    QVERIFY(showActive(f.bot));

    // The keys are pressed in the entry line and in the log, not in the menu, so they have to work
    // wherever the focus is in the window.
    QTest::keyClick(f.bot.txtSend(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(f.bot.findBar()->isVisible());
    QCOMPARE(f.bot.focusWidget(), f.bot.findBar()->txtFind);
    // Still 0 here, so the one counted below comes from Ctrl+Q and not from opening the find bar.
    QCOMPARE(f.bot.ends, 0);

    QTest::keyClick(f.bot.txtChat(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(f.bot.ends, 1);
    // The bot was logged in, so this shows that the connection was already closed when the program
    // was told to end. An optional never set would differ from the expected value.
    QCOMPARE(f.bot.stateAtEnd, std::optional(Winsock::sckClosed));
}

// The parts stand in a fixed order, connection, waiting lines, problem, with a dot between those
// that are set. A count of 0 is left out, and 1 takes the singular. A line break inside a part is
// replaced by a visible sign, one for each character, so "\r\n" gives two.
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
    // Earlier values are set first, so each row also tests replacing them. The row with nothing
    // set passes only if 7 and "earlier" are both cleared again.
    f.bot.statusLine()->setWaiting(7);
    f.bot.statusLine()->setProblem(u"earlier"_s);
    f.bot.statusLine()->setConnection(connection);
    f.bot.statusLine()->setWaiting(waiting);
    f.bot.statusLine()->setProblem(problem);
    QCOMPARE(f.bot.statusLine()->text(), shown);
    // Parts of the text come from outside the program, and as plain text they are shown letter by
    // letter instead of being read as markup.
    QCOMPARE(f.bot.statusLine()->textFormat(), Qt::PlainText);
    // Below the client area, which keeps its designed size.
    QCOMPARE(f.bot.centralWidget()->size(), QSize(408, 248));
    // mapTo gives the label's top in the window's coordinates, the same in which the central
    // widget's geometry is expressed.
    QVERIFY(f.bot.statusLine()->mapTo(&f.bot, QPoint(0, 0)).y() >=
            f.bot.centralWidget()->geometry().bottom());
}

void TestFrmBot::placeIsKept_data()
{
    QTest::addColumn<bool>("byExit");
    QTest::addColumn<bool>("maximised");

    QTest::newRow("closed by its frame") << false << false;
    QTest::newRow("Exit") << true << false;
    QTest::newRow("maximised") << false << true;
}

// The window opens as it was left: its size, its place and whether it was maximised. It never
// opens smaller than designed.
void TestFrmBot::placeIsKept()
{
    QFETCH(bool, byExit);
    QFETCH(bool, maximised);

    QTemporaryDir dir;
    AccountSettings settings(dir.filePath(u"quorrel.ini"_s));
    QRect left;
    {
        // The inner block destroys this window before the next one is built. Both use the same
        // settings, which are all that links them.
        TestBot bot(&settings);
        bot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bot));
        // Moved and enlarged, so that neither the default place nor the designed size could pass
        // for the one kept.
        bot.setGeometry(QRect(QPoint(60, 40), bot.size() + QSize(120, 80)));
        QTRY_COMPARE(bot.geometry().topLeft(), QPoint(60, 40));
        // Read once the move has taken effect and before maximising, so it is the normal place in
        // both cases.
        left = bot.geometry();
        if (maximised) {
            bot.showMaximized();
            QTRY_VERIFY(bot.isMaximized());
        }
        // Exit and closing the frame are two ways out of the window, and each must keep the place.
        if (byExit)
            bot.mnuExit_Click();
        else
            bot.close();
    }
    TestBot again(&settings);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.isMaximized(), maximised);
    // A maximised window's geometry is that of the screen area it fills, so only the normal
    // geometry, compared below, can show that the earlier place was kept.
    if (!maximised)
        QCOMPARE(again.geometry(), left);
    QCOMPARE(again.normalGeometry(), left);

    // A place kept from a smaller window than designed is not taken smaller.
    WindowSettings(settings.fileName()).setPlace({QRect(60, 40, 50, 50), false});
    // The place written just before is 50 by 50, yet the client area must come out at the full
    // designed size.
    TestBot small(&settings);
    small.show();
    QVERIFY(QTest::qWaitForWindowExposed(&small));
    QCOMPARE(small.centralWidget()->size(), QSize(408, 248));
}

// A place on no screen of this session (another monitor, since unplugged) is dropped; the
// size and the maximised state stay.
void TestFrmBot::placeOnNoScreenIsDropped()
{
    QTemporaryDir dir;
    AccountSettings settings(dir.filePath(u"quorrel.ini"_s));
    // Never shown; it only supplies the designed size, to which 100 by 50 is added so that a
    // window falling back to its default size would fail the comparison below.
    TestBot designed(&settings);
    const QSize size = designed.size() + QSize(100, 50);
    const QRect away(QPoint(20'000, 20'000), size);
    // These two checks are the ground of the test: the far rectangle must really miss every screen
    // of this session, and one of the same size near the origin must not, or the result below
    // would say nothing.
    QVERIFY(!WindowPlace::isOnAScreen(away));
    QVERIFY(WindowPlace::isOnAScreen(QRect(QPoint(10, 10), size)));
    WindowSettings(settings.fileName()).setPlace({away, false});

    TestBot bot(&settings);
    bot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bot));
    // Only the position may be given up: the size is still the stored one, now at a place that a
    // screen shows.
    QCOMPARE(bot.size(), size);
    QVERIFY(WindowPlace::isOnAScreen(bot.geometry()));
}

// The class with Q_OBJECT is declared in a source file, not a header, so the code generated for it
// has to be included after it, as is done below.
QUORREL_WINDOW_TEST_MAIN(TestFrmBot)
#include "tst_frmbot.moc"
