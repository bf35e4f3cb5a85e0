#include "log/logsearch.h"

#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

using namespace Qt::StringLiterals;

// Finding text in the chat log's document, the search on its own: in steps of any size, with the
// event loop running between them, and a new search ending the one running.
class TestLogSearch : public QObject
{
    Q_OBJECT

private slots:
    void search_data();
    void search();
    void searchLetsTheWindowRunBetweenSteps();
    void newSearchEndsTheOneRunning();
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

int positionOf(const QTextDocument &doc, int block, int column)
{
    return doc.findBlockByNumber(block).position() + column;
}

const QStringList fruit{u"one apple"_s, u"two pear"_s, u"three apple and an apple"_s,
                        u"four Apple pie"_s, u"five plum"_s};

} // namespace
void TestLogSearch::search_data()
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
void TestLogSearch::search()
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
void TestLogSearch::searchLetsTheWindowRunBetweenSteps()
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

void TestLogSearch::newSearchEndsTheOneRunning()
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

QTEST_MAIN(TestLogSearch)
#include "tst_logsearch.moc"
