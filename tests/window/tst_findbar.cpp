#include "log/findbar.h"
#include "testbot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The find bar in the window: the hits it marks as the view moves, where Escape gives the
// focus back to, and its room beside the list of users.
class TestFindBar : public QObject
{
    Q_OBJECT

private slots:
    void everyHitInViewIsMarked();
    void escapeAfterTheFocusMoved_data();
    void escapeAfterTheFocusMoved();
    void readableBesideTheList_data();
    void readableBesideTheList();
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
void TestFindBar::everyHitInViewIsMarked()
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

void TestFindBar::readableBesideTheList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("said");
    QTest::newRow("went round") << u"apple"_s << u"Went on from the other end"_s;
    QTest::newRow("not found") << u"kiwi kiwi kiwi"_s << u"Not found"_s;
}

// At the window's designed size with the list of users beside the log, the find bar has room
// for its field, its buttons and what it says, each whole.
void TestFindBar::readableBesideTheList()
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

void TestFindBar::escapeAfterTheFocusMoved_data()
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
void TestFindBar::escapeAfterTheFocusMoved()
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

QUORREL_WINDOW_TEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
