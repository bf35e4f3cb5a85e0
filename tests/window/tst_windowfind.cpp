#include "log/chatlog.h"
#include "log/findbar.h"
#include "testbot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The find bar in the window: its keys, from the hit shown on or back, what it says of no hit,
// the hits it marks as the view moves, where Escape gives the focus back to, a hit kept as new
// entries come, and its room beside the list of users.
class TestWindowFind : public QObject
{
    Q_OBJECT

private slots:
    void everyHitInViewIsMarked();
    void escapeAfterTheFocusMoved_data();
    void escapeAfterTheFocusMoved();
    void readableBesideTheList_data();
    void readableBesideTheList();
    void keys_data();
    void keys();
    void noHitIsShownPlainly();
    void escapeGivesTheFocusBack_data();
    void escapeGivesTheFocusBack();
    void newEntriesKeepTheHit();
};

namespace {

// Where a hit stands, as "block:column", or "none".
QString where(const QTextCursor &hit)
{
    if (hit.isNull() || !hit.hasSelection())
        return u"none"_s;
    const QTextBlock block = hit.document()->findBlock(hit.selectionStart());
    return u"%1:%2"_s.arg(block.blockNumber()).arg(hit.selectionStart() - block.position());
}

// The hit the log marks most strongly: the last of its marks.
QString strongMark(const QPlainTextEdit *log)
{
    const QList<QTextEdit::ExtraSelection> marks = log->extraSelections();
    return marks.isEmpty() ? u"none"_s : where(marks.constLast().cursor);
}

int positionOf(const QTextDocument &doc, int block, int column)
{
    return doc.findBlockByNumber(block).position() + column;
}

const QStringList fruit{u"one apple"_s, u"two pear"_s, u"three apple and an apple"_s,
                        u"four Apple pie"_s, u"five plum"_s};

void fill(frmBot &bot, const QStringList &entries)
{
    for (const QString &entry : entries)
        bot.ShowTxt(entry + u"\r\n"_s);
}

} // namespace
// While a search stands, the hits in view are marked, the current one apart; as the view
// moves, the marks go with it, and once nothing is found none stays.
void TestWindowFind::everyHitInViewIsMarked()
{
    BotFixture f;
    QVERIFY(showActive(f.bot));
    QStringList entries;
    for (int k = 0; k < 300; ++k)
        entries << (k % 3 ? u"entry %1 with a pear"_s : u"entry %1 with an apple, apple"_s).arg(k);
    fill(f.bot, entries);
    QPlainTextEdit *log = f.bot.txtChat();
    log->verticalScrollBar()->setValue(100);
    f.bot.mnuFind()->trigger();
    FindBar *bar = f.bot.findBar();
    QTest::keyClicks(bar->txtFind, u"apple"_s);
    QTRY_VERIFY(!bar->hit().isNull());

    // The hits of the blocks in view, and no others but the current one.
    const auto hitsInView = [&] {
        QStringList hits;
        const int first = log->cursorForPosition(QPoint(0, 0)).blockNumber();
        const int last =
            log->cursorForPosition(QPoint(log->viewport()->width(), log->viewport()->height()))
                .blockNumber();
        for (int b = first; b <= last; ++b) {
            const QString text = log->document()->findBlockByNumber(b).text();
            for (qsizetype at = text.indexOf(u"apple"_s); at >= 0;
                 at = text.indexOf(u"apple"_s, at + 1))
                hits << u"%1:%2"_s.arg(b).arg(at);
        }
        if (!hits.contains(where(bar->hit())))
            hits << where(bar->hit());
        return hits;
    };
    const auto marked = [&] {
        QStringList marks;
        for (const QTextEdit::ExtraSelection &mark : log->extraSelections())
            marks << where(mark.cursor);
        return marks;
    };
    const auto check = [&] {
        QStringList expected = hitsInView();
        QVERIFY(expected.size() >= 5);
        QStringList marks = marked();
        QCOMPARE(marks.constLast(), where(bar->hit()));
        const QList<QTextEdit::ExtraSelection> all = log->extraSelections();
        for (qsizetype k = 0; k + 1 < all.size(); ++k)
            QVERIFY(all[k].format != all.constLast().format);
        marks.sort();
        expected.sort();
        QCOMPARE(marks, expected);
    };
    QTRY_COMPARE(marked().size(), hitsInView().size());
    check();
    log->verticalScrollBar()->setValue(200);
    QTRY_COMPARE(marked().size(), hitsInView().size());
    check();
    QTest::keyClick(bar->txtFind, Qt::Key_F3);
    QTRY_COMPARE(marked().size(), hitsInView().size());
    check();

    QTest::keyClicks(bar->txtFind, u"s"_s);
    QTRY_COMPARE(bar->lblResult->text(), u"Not found"_s);
    QVERIFY(log->extraSelections().isEmpty());
    log->verticalScrollBar()->setValue(10);
    QCoreApplication::processEvents();
    QVERIFY(log->extraSelections().isEmpty());
}

void TestWindowFind::readableBesideTheList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("said");
    QTest::newRow("went round") << u"apple"_s << u"Went on from the other end"_s;
    QTest::newRow("not found") << u"kiwi kiwi kiwi"_s << u"Not found"_s;
}

// At the window's designed size with the list of users beside the log, the find bar has room
// for its field, its buttons and what it says, each whole.
void TestWindowFind::readableBesideTheList()
{
    QFETCH(QString, text);
    QFETCH(QString, said);

    BotFixture f;
    QVERIFY(showActive(f.bot));
    f.bot.mnuUsers()->setChecked(true);
    fill(f.bot, fruit);
    f.bot.mnuFind()->trigger();
    FindBar *bar = f.bot.findBar();
    QTest::keyClicks(bar->txtFind, text);
    for (int k = 0; k < 4; ++k)
        QTest::keyClick(bar->txtFind, Qt::Key_Return);
    QTRY_COMPARE(bar->lblResult->text(), said);
    QCOMPARE(f.bot.centralWidget()->size(), QSize(408, 248));
    QCoreApplication::processEvents();

    const QFontMetrics metrics = bar->txtFind->fontMetrics();
    // A dozen characters typed in the field are seen beside its clear button.
    QVERIFY2(bar->txtFind->width() >= metrics.averageCharWidth() * 12 + bar->txtFind->height(),
             qPrintable(QString::number(bar->txtFind->width())));
    // What the bar says is seen whole, on one line or wrapped.
    QLabel *result = bar->lblResult;
    if (result->wordWrap()) {
        QVERIFY2(
            result->heightForWidth(result->width()) <= result->height(),
            qPrintable(
                u"%1 > %2"_s.arg(result->heightForWidth(result->width())).arg(result->height())));
        QVERIFY(result->fontMetrics().horizontalAdvance(said) > result->width());
    } else {
        QVERIFY2(result->width() >= result->fontMetrics().horizontalAdvance(said),
                 qPrintable(u"%1 < %2"_s.arg(result->width())
                                .arg(result->fontMetrics().horizontalAdvance(said))));
    }
    for (QWidget *part : std::initializer_list<QWidget *>{
             bar->txtFind, bar->cmdPrevious, bar->cmdNext, bar->lblResult, bar->cmdClose})
        QVERIFY(bar->rect().contains(part->geometry()));
}

void TestWindowFind::escapeAfterTheFocusMoved_data()
{
    QTest::addColumn<QString>("steps"); // a control focused, then how the bar is opened, ...
    QTest::addColumn<QString>("back");

    QTest::newRow("F3 from the entry line") << u"txtSend F3"_s << u"txtSend"_s;
    QTest::newRow("the menu from the entry line") << u"txtSend menu"_s << u"txtSend"_s;
    QTest::newRow("from the list of users") << u"lstUsers Ctrl+F"_s << u"lstUsers"_s;
    QTest::newRow("Ctrl+F again from the log")
        << u"txtSend Ctrl+F txtChat Ctrl+F"_s << u"txtChat"_s;
    QTest::newRow("Ctrl+F again in the bar") << u"txtSend Ctrl+F txtFind Ctrl+F"_s << u"txtSend"_s;
}

// Escape gives the focus back to the control that had it when the bar was last opened, not to
// the bar's own field nor to the one of an earlier opening.
void TestWindowFind::escapeAfterTheFocusMoved()
{
    QFETCH(QString, steps);
    QFETCH(QString, back);

    BotFixture f;
    f.bot.mnuUsers()->setChecked(true);
    QVERIFY(showActive(f.bot));
    fill(f.bot, fruit);
    QWidget *focus = nullptr;
    for (const QString &step : steps.split(u' ')) {
        if (step == u"F3"_s)
            QTest::keyClick(focus, Qt::Key_F3);
        else if (step == u"Ctrl+F"_s)
            QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier);
        else if (step == u"menu"_s)
            f.bot.mnuFind()->trigger();
        else if ((focus = f.bot.findChild<QWidget *>(step)))
            focus->setFocus();
        QVERIFY(focus);
    }
    FindBar *bar = f.bot.findBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(f.bot.focusWidget(), bar->txtFind);
    QTest::keyClick(bar->txtFind, Qt::Key_Escape);
    QCOMPARE(f.bot.focusWidget(), f.bot.findChild<QWidget *>(back));
}

void TestWindowFind::keys_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("hits");
    QTest::addColumn<QString>("said");

    QTest::newRow("typed") << QStringList{u"apple"_s} << QStringList{u"0:4"_s} << QString();
    QTest::newRow("Enter and F3 go on")
        << QStringList{u"apple"_s, u"Enter"_s, u"F3"_s, u"Enter"_s}
        << QStringList{u"0:4"_s, u"2:6"_s, u"2:19"_s, u"3:5"_s} << QString();
    QTest::newRow("on past the end")
        << QStringList{u"apple"_s, u"F3"_s, u"F3"_s, u"F3"_s, u"F3"_s}
        << QStringList{u"0:4"_s, u"2:6"_s, u"2:19"_s, u"3:5"_s, u"0:4"_s}
        << u"Went on from the other end"_s;
    QTest::newRow("Shift goes back")
        << QStringList{u"apple"_s, u"Shift+Enter"_s, u"Shift+F3"_s, u"Shift+Enter"_s}
        << QStringList{u"0:4"_s, u"3:5"_s, u"2:19"_s, u"2:6"_s} << QString();
    // Typing on keeps the hit where it still matches and moves on where it does not.
    QTest::newRow("incremental") << QStringList{u"p"_s, u"l"_s, u"u"_s}
                                 << QStringList{u"0:5"_s, u"0:6"_s, u"4:5"_s} << QString();
}

// The find bar's keys: each search goes from the hit shown, on or back.
void TestWindowFind::keys()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, hits);
    QFETCH(QString, said);

    BotFixture f;
    QVERIFY(showActive(f.bot));
    fill(f.bot, fruit);
    f.bot.txtChat()->verticalScrollBar()->setValue(0);
    f.bot.mnuFind()->trigger();
    FindBar *bar = f.bot.findBar();
    QSignalSpy searched(bar, &FindBar::searched);

    // A key of the find bar searches once; text typed, once for each letter.
    const auto press = [&](const QString &key) -> qsizetype {
        if (key == u"Enter"_s)
            QTest::keyClick(bar->txtFind, Qt::Key_Return);
        else if (key == u"Shift+Enter"_s)
            QTest::keyClick(bar->txtFind, Qt::Key_Return, Qt::ShiftModifier);
        else if (key == u"F3"_s)
            QTest::keyClick(f.bot.txtSend(), Qt::Key_F3);
        else if (key == u"Shift+F3"_s)
            QTest::keyClick(f.bot.txtChat(), Qt::Key_F3, Qt::ShiftModifier);
        else
            return QTest::keyClicks(bar->txtFind, key), key.size();
        return 1;
    };
    QStringList seen;
    for (const QString &key : keys) {
        const qsizetype searches = searched.size() + press(key);
        QTRY_COMPARE(searched.size(), searches);
        seen << where(bar->hit());
        // The hit is selected in the log and marked there.
        QCOMPARE(where(f.bot.txtChat()->textCursor()), seen.back());
        QCOMPARE(strongMark(f.bot.txtChat()), seen.back());
    }
    QCOMPARE(seen, hits);
    QCOMPARE(bar->lblResult->text(), said);
}

void TestWindowFind::noHitIsShownPlainly()
{
    BotFixture f;
    f.bot.show();
    fill(f.bot, fruit);
    f.bot.mnuFind()->trigger();
    FindBar *bar = f.bot.findBar();
    QSignalSpy searched(bar, &FindBar::searched);

    QTest::keyClicks(bar->txtFind, u"pear"_s);
    QTRY_COMPARE(where(bar->hit()), u"1:4"_s);
    QTest::keyClicks(bar->txtFind, u"s"_s);
    QTRY_COMPARE(bar->lblResult->text(), u"Not found"_s);
    QVERIFY(bar->lblResult->isVisible());
    QCOMPARE(where(bar->hit()), u"none"_s);
    QCOMPARE(f.bot.txtChat()->extraSelections().size(), 0);

    // Without text there is nothing to say; with a hit again, the bar says nothing either.
    bar->txtFind->clear();
    QCOMPARE(bar->lblResult->text(), QString());
    QTest::keyClicks(bar->txtFind, u"plum"_s);
    QTRY_COMPARE(where(bar->hit()), u"4:5"_s);
    QCOMPARE(bar->lblResult->text(), QString());
}

void TestWindowFind::escapeGivesTheFocusBack_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("byButton");

    QTest::newRow("from the log") << u"txtChat"_s << false;
    QTest::newRow("from the entry line") << u"txtSend"_s << false;
    QTest::newRow("closed with its button") << u"txtSend"_s << true;
}

void TestWindowFind::escapeGivesTheFocusBack()
{
    QFETCH(QString, focus);
    QFETCH(bool, byButton);

    BotFixture f;
    QVERIFY(showActive(f.bot));
    fill(f.bot, fruit);
    auto *start = f.bot.findChild<QWidget *>(focus);
    start->setFocus();
    QTest::keyClick(start, Qt::Key_F, Qt::ControlModifier);
    FindBar *bar = f.bot.findBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(f.bot.focusWidget(), bar->txtFind);
    QTest::keyClicks(bar->txtFind, u"apple"_s);
    QTRY_COMPARE(strongMark(f.bot.txtChat()), u"0:4"_s);

    if (byButton)
        bar->cmdClose->click();
    else
        QTest::keyClick(bar->txtFind, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QCOMPARE(f.bot.focusWidget(), start);
    QCOMPARE(f.bot.txtChat()->extraSelections().size(), 0);
    // The hit is no longer selected, the caret just after it; what the user types next goes
    // to the entry line, never into a received line.
    QVERIFY(!f.bot.txtChat()->textCursor().hasSelection());
    QCOMPARE(f.bot.txtChat()->textCursor().position(),
             positionOf(*f.bot.txtChat()->document(), 0, 9));
    QTest::keyClicks(f.bot.txtChat(), u"!"_s);
    QCOMPARE(f.bot.logText().section(u"\r\n"_s, 0, 0), u"one apple"_s);
    QCOMPARE(f.bot.txtSend()->text(), u"!"_s);
    // Opened again, it has the text it had, selected, to type over.
    f.bot.mnuFind()->trigger();
    QCOMPARE(bar->txtFind->selectedText(), u"apple"_s);
}

// A hit stops the log following its end: new entries leave the caret at the hit, which stays
// selected and marked, and the next search goes on from the hit. The log is short: the entry
// comes into view, and the bar does not count it.
void TestWindowFind::newEntriesKeepTheHit()
{
    BotFixture f;
    f.bot.show();
    fill(f.bot, fruit);
    f.bot.mnuFind()->trigger();
    FindBar *bar = f.bot.findBar();
    QTest::keyClicks(bar->txtFind, u"apple"_s);
    QTRY_COMPARE(where(bar->hit()), u"0:4"_s);
    QVERIFY(!f.bot.chatLog().isFollowing());

    fill(f.bot, {u"six apple"_s});
    QCOMPARE(where(f.bot.txtChat()->textCursor()), u"0:4"_s);
    QCOMPARE(strongMark(f.bot.txtChat()), u"0:4"_s);
    QCOMPARE(f.bot.chatLog().unread(), 0);
    bar->findNext();
    QTRY_COMPARE(where(bar->hit()), u"2:6"_s);
}

QUORREL_WINDOW_TEST_MAIN(TestWindowFind)
#include "tst_windowfind.moc"
