#include "accountdialog.h"
#include "feedarrival.h"
#include "log/chatlog.h"
#include "log/findbar.h"
#include "log/newentriesbar.h"
#include "menukey.h"
#include "names/namemenu.h"
#include "names/userlistpanel.h"
#include "receivepath.h"
#include "statusline.h"
#include "testbot.h"
#include "userlistmodel.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

using namespace Qt::StringLiterals;

// What a screen reader finds in the window: a name for every control that takes the focus, a
// description where its use is not plain, the count with the list, the status line's
// whole text; and F6 between the log, the entry line and the list.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void everyFocusableControlIsNamed();
    void accountDialogIsNamed();
    void statusLineSaysItsWholeText();
    void f6MovesBetweenAreas_data();
    void f6MovesBetweenAreas();
    void menuKeyOpensTheMenuOfWhatIsAtTheCaret_data();
    void menuKeyOpensTheMenuOfWhatIsAtTheCaret();
    void newEntriesBarIsNamed();
};

namespace {

// The window with everything shown: the list with a few users, and the find bar.
struct Shown : BotFixture
{
    bool setUp()
    {
        bot.mnuUsers()->setChecked(true);
        bot.users().add(u"bob"_s, u"CHAT"_s);
        bot.users().add(u"carol"_s, u"CHAT"_s);
        if (!showActive(bot))
            return false;
        bot.findBar()->open();
        return bot.findBar()->isVisible();
    }
};

struct Walked
{
    // Each control that takes the focus and is shown, as the tree has it.
    QList<QAccessibleInterface *> focusable;
    QStringList unnamed;
};

void walk(QAccessibleInterface *node, Walked &walked, int depth = 0)
{
    // A tree this deep would be a cycle.
    QVERIFY(depth < 30);
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child)
            continue;
        const QAccessible::State state = child->state();
        if (state.focusable && !state.invisible) {
            walked.focusable << child;
            if (child->text(QAccessible::Name).trimmed().isEmpty()) {
                const QObject *object = child->object();
                walked.unnamed << u"%1 (%2)"_s.arg(
                    object ? QString::fromLatin1(object->metaObject()->className()) : u"item"_s,
                    object ? object->objectName() : QString());
            }
        }
        walk(child, walked, depth + 1);
    }
}

} // namespace

// The tree is walked from the window down, so what is checked is what a screen reader reaches.
void TestAccessibility::everyFocusableControlIsNamed()
{
    Shown f;
    QVERIFY(f.setUp());
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&f.bot);
    QVERIFY(window);
    Walked walked;
    walk(window, walked);
    QVERIFY2(walked.unnamed.isEmpty(), qPrintable(walked.unnamed.join(u", "_s)));

    // The walk reached the controls, each with a description of its use.
    const FindBar *find = f.bot.findBar();
    const UserListPanel *users = f.bot.userPanel();
    const QList<QWidget *> described{f.bot.txtChat(), f.bot.txtSend(), f.bot.cmdSend(),
                                     users->lstUsers, find->txtFind,   find->cmdPrevious,
                                     find->cmdNext,   find->cmdClose};
    for (QWidget *control : described) {
        const auto reached = std::find_if(
            walked.focusable.begin(), walked.focusable.end(),
            [control](QAccessibleInterface *node) { return node->object() == control; });
        QVERIFY2(reached != walked.focusable.end(), qPrintable(control->objectName()));
        QVERIFY2(!(*reached)->text(QAccessible::Description).isEmpty(),
                 qPrintable((*reached)->text(QAccessible::Name)));
    }
    // The close button is named in words, not by its sign.
    QCOMPARE(QAccessible::queryAccessibleInterface(find->cmdClose)->text(QAccessible::Name),
             u"Close the find bar"_s);

    // The count goes with the list, as it changes.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(users->lstUsers);
    QVERIFY(list->text(QAccessible::Description).startsWith(u"2 users in the channel"_s));
    f.bot.users().add(u"dave"_s, u"CHAT"_s);
    QVERIFY(list->text(QAccessible::Description).startsWith(u"3 users in the channel"_s));
}

// The dialog's fields are named by their labels.
void TestAccessibility::accountDialogIsNamed()
{
    BotFixture f;
    AccountDialog dialog(f.settings, &f.bot);
    QVERIFY(showActive(dialog));
    Walked walked;
    walk(QAccessible::queryAccessibleInterface(&dialog), walked);
    QVERIFY2(walked.unnamed.isEmpty(), qPrintable(walked.unnamed.join(u", "_s)));
    QVERIFY(walked.focusable.size() >= 8);
    QCOMPARE(QAccessible::queryAccessibleInterface(dialog.txtChannel)->text(QAccessible::Name),
             u"Channel to join:"_s);
}

// The line may show only part of its text; a screen reader gets all of it, and hears of it
// when it changes.
void TestAccessibility::statusLineSaysItsWholeText()
{
    Shown f;
    QVERIFY(f.setUp());
    StatusLine *status = f.bot.statusLine();
    const QString problem = u"The log file is not being kept: could not create the folder "
                            "/home/someone/.local/share/Quorrel/logs/6112 (permission denied)"_s;
    status->setProblem(problem);
    QTRY_VERIFY(status->shownText() != status->text());

    QAccessibleInterface *line = QAccessible::queryAccessibleInterface(status);
    QCOMPARE(line->text(QAccessible::Name), u"Status"_s);
    const QString whole = line->text(QAccessible::Description);
    QVERIFY(whole.endsWith(problem));
    QCOMPARE(whole, status->text());

    status->setProblem({});
    QVERIFY(!line->text(QAccessible::Description).contains(u"log file"_s));
}

void TestAccessibility::f6MovesBetweenAreas_data()
{
    QTest::addColumn<bool>("users");
    QTest::addColumn<QString>("from");
    // F6, or Shift+F6 where "back".
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("path");

    const QStringList on{u"F6"_s, u"F6"_s, u"F6"_s};
    const QStringList back{u"back"_s, u"back"_s, u"back"_s};
    QTest::newRow("on, with the list")
        << true << u"txtChat"_s << on << QStringList{u"txtSend"_s, u"lstUsers"_s, u"txtChat"_s};
    QTest::newRow("back, with the list")
        << true << u"txtChat"_s << back << QStringList{u"lstUsers"_s, u"txtSend"_s, u"txtChat"_s};
    QTest::newRow("on, the list hidden")
        << false << u"txtChat"_s << on << QStringList{u"txtSend"_s, u"txtChat"_s, u"txtSend"_s};
    QTest::newRow("back, the list hidden")
        << false << u"txtSend"_s << back << QStringList{u"txtChat"_s, u"txtSend"_s, u"txtChat"_s};
    QTest::newRow("from Send, on the list's way")
        << true << u"cmdSend"_s << QStringList{u"F6"_s, u"back"_s}
        << QStringList{u"lstUsers"_s, u"txtSend"_s};
    QTest::newRow("from the find bar, as from the log")
        << true << u"txtFind"_s << QStringList{u"F6"_s} << QStringList{u"txtSend"_s};
}

void TestAccessibility::f6MovesBetweenAreas()
{
    QFETCH(bool, users);
    QFETCH(QString, from);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, path);

    Shown f;
    QVERIFY(f.setUp());
    f.bot.mnuUsers()->setChecked(users);
    auto *start = f.bot.findChild<QWidget *>(from);
    QVERIFY(start);
    start->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), start);

    QStringList went;
    for (const QString &key : keys) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6,
                        key == u"back"_s ? Qt::ShiftModifier : Qt::NoModifier);
        went << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(went, path);
}

void TestAccessibility::menuKeyOpensTheMenuOfWhatIsAtTheCaret_data()
{
    QTest::addColumn<bool>("inTheList");
    // In the log: the text the caret stands in, in the last entry; in the list: the current row.
    QTest::addColumn<QString>("at");
    QTest::addColumn<bool>("shiftF10");
    // The name menu's name, or none: the log's own menu, with "Open Link" first or without.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("linkItem");

    QTest::newRow("a name in the log, Shift+F10") << false << u"zoe"_s << true << u"zoe"_s << false;
    QTest::newRow("a name in the log, the menu key")
        << false << u"zoe"_s << false << u"zoe"_s << false;
    QTest::newRow("a link in the log") << false << u"example"_s << true << QString() << true;
    QTest::newRow("plain text in the log") << false << u"see"_s << true << QString() << false;
    QTest::newRow("the list's current row, Shift+F10")
        << true << u"carol"_s << true << u"carol"_s << false;
    QTest::newRow("the list's current row, the menu key")
        << true << u"bob"_s << false << u"bob"_s << false;
}

// Everything the mouse's right button opens, the keyboard opens too: the context-menu key, and
// Shift+F10, give the menu of what stands at the log's caret or the list's current row.
void TestAccessibility::menuKeyOpensTheMenuOfWhatIsAtTheCaret()
{
    QFETCH(bool, inTheList);
    QFETCH(QString, at);
    QFETCH(bool, shiftF10);
    QFETCH(QString, name);
    QFETCH(bool, linkItem);

    Shown f;
    QVERIFY(f.setUp());
    feedArrival(f.bot.chatView(), "1005 TALK zoe 0010 \"see https://www.example.org/x now\"\r\n");
    QWidget *control = nullptr;
    if (inTheList) {
        QListView *list = f.bot.userPanel()->lstUsers;
        const int row = f.bot.users().rowOf(at);
        QVERIFY(row >= 0);
        list->setCurrentIndex(list->model()->index(row, 0));
        control = list;
    } else {
        QPlainTextEdit *log = f.bot.txtChat();
        const QTextBlock entry = log->document()->lastBlock().previous();
        QTextCursor caret(entry);
        caret.setPosition(entry.position() + int(entry.text().indexOf(at)) + 1);
        log->setTextCursor(caret);
        control = log;
    }
    control->setFocus();
    QStringList items;
    QGuiApplication::clipboard()->clear();
    QTimer::singleShot(0, this, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *item : menu->actions()) {
                items << item->text();
                if (item->text() == u"&Copy Name"_s)
                    item->trigger();
            }
            menu->close();
        }
    });
    if (shiftF10) {
        QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
    } else {
        // What the platform sends for the context-menu key: the keyboard's event, at the caret.
        const QPoint point = MenuKey::menuPoint(*control);
        QContextMenuEvent key(QContextMenuEvent::Keyboard, point, control->mapToGlobal(point));
        QApplication::sendEvent(control, &key);
    }
    const QMenu *names = f.bot.nameMenu().shown();
    QCOMPARE(names != nullptr, !name.isEmpty());
    QTRY_VERIFY(!items.isEmpty());
    if (!name.isEmpty()) {
        QVERIFY(items.contains(u"&Copy Name"_s));
        QCOMPARE(QGuiApplication::clipboard()->text(), name);
        return;
    }
    QCOMPARE(items.value(0) == u"&Open Link"_s, linkItem);
    QCOMPARE(items.value(1) == u"Copy Link Address"_s, linkItem);
    QVERIFY(!items.contains(u"&Copy Name"_s));
}

// The bar that counts the entries come while reading back is named by its count.
void TestAccessibility::newEntriesBarIsNamed()
{
    Shown f;
    QVERIFY(f.setUp());
    for (int i = 0; i < 60; ++i)
        f.bot.ShowTxt(u"line %1\r\n"_s.arg(i));
    // Read back to the top: what comes is out of view.
    f.bot.txtChat()->verticalScrollBar()->setValue(0);
    f.bot.chatLog().stopFollowing();
    f.bot.ShowTxt(u"one more\r\n"_s);
    f.bot.ShowTxt(u"and another\r\n"_s);
    auto *bar = f.bot.findChild<NewEntriesBar *>();
    QVERIFY(bar);
    QTRY_VERIFY(bar->isVisible());
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(shown);
    QCOMPARE(shown->text(QAccessible::Name), u"2 new entries"_s);
    QVERIFY(!shown->text(QAccessible::Description).isEmpty());
}

QUORREL_WINDOW_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
