#include "log/chatlog.h"
#include "log/findbar.h"
#include "log/logsearch.h"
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

// Finding text in the chat log: the search in steps on its own, and the find bar in the window.
class TestFind : public QObject
{
    Q_OBJECT

private slots:
    void search_data();
    void search();
    void searchLetsTheWindowRunBetweenSteps();
    void newSearchEndsTheOneRunning();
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

void TestFind::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fromBlock");
    QTest::addColumn<int>("fromColumn");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("hit");
    QTest::addColumn<bool>("wrapped");

    QTest::newRow("forward from the start") << u"apple"_s << 0 << 0 << true << u"0:4"_s << false;
    QTest::newRow("forward from a hit's end") << u"apple"_s << 0 << 9 << true << u"2:6"_s << false;
    QTest::newRow("forward within a block") << u"apple"_s << 2 << 7 << true << u"2:19"_s << false;
    QTest::newRow("without regard to case") << u"APPLE"_s << 2 << 20 << true << u"3:5"_s << false;
    QTest::newRow("forward past the last hit") << u"apple"_s << 3 << 6 << true << u"0:4"_s << true;
    QTest::newRow("the only hit, where it starts")
        << u"pear"_s << 1 << 4 << true << u"1:4"_s << false;
    QTest::newRow("the only hit, from just after its start")
        << u"pear"_s << 1 << 5 << true << u"1:4"_s << true;
    QTest::newRow("backward from the end") << u"apple"_s << 5 << 0 << false << u"3:5"_s << false;
    QTest::newRow("backward from a hit's start")
        << u"apple"_s << 2 << 19 << false << u"2:6"_s << false;
    QTest::newRow("backward before the first hit")
        << u"apple"_s << 0 << 4 << false << u"3:5"_s << true;
    QTest::newRow("backward, the only hit") << u"plum"_s << 4 << 5 << false << u"4:5"_s << true;
    QTest::newRow("no hit") << u"kiwi"_s << 2 << 3 << true << u"none"_s << false;
    QTest::newRow("no hit backward") << u"kiwi"_s << 2 << 3 << false << u"none"_s << false;
    QTest::newRow("longer than any entry")
        << u"three apple and an apple and more"_s << 0 << 0 << true << u"none"_s << false;
    QTest::newRow("across two entries is no hit")
        << u"apple two"_s << 0 << 0 << true << u"none"_s << false;
}

// Every search ends at a hit or without one, the same in many small steps as in few large ones.
void TestFind::search()
{
    QFETCH(QString, text);
    QFETCH(int, fromBlock);
    QFETCH(int, fromColumn);
    QFETCH(bool, forward);
    QFETCH(QString, hit);
    QFETCH(bool, wrapped);

    QTextDocument doc;
    doc.setPlainText(fruit.join(u'\n') + u'\n');
    for (int stepBlocks : {1, 2, 1000}) {
        LogSearch search(&doc);
        search.setStepBlocks(stepBlocks);
        QSignalSpy found(&search, &LogSearch::found);
        QSignalSpy notFound(&search, &LogSearch::notFound);
        search.start(text, positionOf(doc, fromBlock, fromColumn),
                     forward ? LogSearch::Direction::Forward : LogSearch::Direction::Backward);
        QTRY_COMPARE(found.size() + notFound.size(), 1);
        QVERIFY(!search.isRunning());
        if (hit == u"none"_s) {
            QCOMPARE(notFound.size(), 1);
            continue;
        }
        const auto cursor = found[0][0].value<QTextCursor>();
        QCOMPARE(where(cursor), hit);
        QCOMPARE(cursor.selectedText().compare(text, Qt::CaseInsensitive), 0);
        QCOMPARE(found[0][1].toBool(), wrapped);
    }
}

// A search of a long log gives the event loop its turn between steps: what is queued runs
// before the search ends, and the log may grow meanwhile.
void TestFind::searchLetsTheWindowRunBetweenSteps()
{
    QTextDocument doc;
    QStringList lines(1000, u"nothing to see here"_s);
    lines[0] = u"the needle"_s;
    doc.setPlainText(lines.join(u'\n'));
    LogSearch search(&doc);
    search.setStepBlocks(10);
    QStringList order;
    connect(&search, &LogSearch::found, this, [&] { order << u"found"_s; });
    QSignalSpy found(&search, &LogSearch::found);

    search.start(u"needle"_s, positionOf(doc, 500, 0), LogSearch::Direction::Forward);
    QVERIFY(search.isRunning());
    QTimer::singleShot(0, this, [&] {
        order << u"queued"_s;
        QTextCursor end(&doc);
        end.movePosition(QTextCursor::End);
        end.insertText(u"\nanother needle"_s);
    });
    QTRY_COMPARE(order.size(), 2);
    QCOMPARE(order, (QStringList{u"queued"_s, u"found"_s}));
    // The line added at the end was searched on the way: the hit is there, before the search
    // went round to the top.
    QCOMPARE(where(found[0][0].value<QTextCursor>()), u"1000:8"_s);
    QCOMPARE(found[0][1].toBool(), false);
}

void TestFind::newSearchEndsTheOneRunning()
{
    QTextDocument doc;
    QStringList lines(1000, u"hay"_s);
    lines[900] = u"old needle"_s;
    lines[100] = u"new needle"_s;
    doc.setPlainText(lines.join(u'\n'));
    LogSearch search(&doc);
    search.setStepBlocks(10);
    QSignalSpy found(&search, &LogSearch::found);

    search.start(u"old"_s, 0, LogSearch::Direction::Forward);
    search.start(u"new"_s, 0, LogSearch::Direction::Forward);
    QVERIFY(found.wait());
    QCOMPARE(where(found[0][0].value<QTextCursor>()), u"100:0"_s);
    // Nothing more comes of the first: no search runs any more.
    QVERIFY(!search.isRunning());
    QCoreApplication::processEvents();
    QCOMPARE(found.size(), 1);
}

void TestFind::keys_data()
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
void TestFind::keys()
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

void TestFind::noHitIsShownPlainly()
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

void TestFind::escapeGivesTheFocusBack_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("byButton");

    QTest::newRow("from the log") << u"txtChat"_s << false;
    QTest::newRow("from the entry line") << u"txtSend"_s << false;
    QTest::newRow("closed with its button") << u"txtSend"_s << true;
}

void TestFind::escapeGivesTheFocusBack()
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
void TestFind::newEntriesKeepTheHit()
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

QUORREL_WINDOW_TEST_MAIN(TestFind)
#include "tst_find.moc"
