#include "entry/sendhistory.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Up and Down through the lines sent, and the lines that never went put back into them when a
// connection ends.
class TestSendHistory : public QObject
{
    Q_OBJECT

private slots:
    void unsentLinesOnceInOrder_data();
    void unsentLinesOnceInOrder();
    void browsingStartsAgainAtTheNewest();
};

namespace {

// What Up after Up brings back, newest first, until there is nothing older.
QStringList upToTheOldest(SendHistory &history)
{
    QStringList seen;
    while (const std::optional<QString> line = history.older(u"draft"_s))
        seen << *line;
    return seen;
}

QStringList lines(const QString &prefix, int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << prefix + QString::number(i);
    return out;
}

} // namespace

void TestSendHistory::unsentLinesOnceInOrder_data()
{
    QTest::addColumn<QStringList>("queued");   // each recorded with add() when it was queued
    QTest::addColumn<QStringList>("unsent");   // what the queue handed back, oldest first
    QTest::addColumn<QStringList>("expected"); // Up after Up: newest first

    const QStringList ten = lines(u"line "_s, 10);
    QStringList tenBack = ten;
    std::reverse(tenBack.begin(), tenBack.end());
    QTest::newRow("ten waiting") << ten << ten << tenBack;
    QTest::newRow("the last three of ten waiting") << ten << ten.mid(7) << tenBack;
    QTest::newRow("a command among them")
        << QStringList{u"hi"_s, u"/join Den"_s, u"bye"_s} << QStringList{u"/join Den"_s, u"bye"_s}
        << QStringList{u"bye"_s, u"/join Den"_s, u"hi"_s};
    QTest::newRow("a line typed twice, both waiting")
        << QStringList{u"a"_s, u"again"_s, u"again"_s} << QStringList{u"again"_s, u"again"_s}
        << QStringList{u"again"_s, u"a"_s};
    QTest::newRow("the same lines sent before")
        << QStringList{u"x"_s, u"y"_s, u"x"_s, u"y"_s} << QStringList{u"x"_s, u"y"_s}
        << QStringList{u"y"_s, u"x"_s, u"y"_s, u"x"_s};
    // The first piece of a long line went: the rest of it stands before the lines after it.
    QTest::newRow("the rest of a line cut into pieces")
        << QStringList{u"long line"_s, u"next"_s} << QStringList{u"line"_s, u"next"_s}
        << QStringList{u"next"_s, u"line"_s, u"long line"_s};
    QTest::newRow("lines never recorded") << QStringList{u"old"_s} << QStringList{u"p"_s, u"q"_s}
                                          << QStringList{u"q"_s, u"p"_s, u"old"_s};
    QTest::newRow("an unrecorded line that repeats the one before")
        << QStringList{u"p"_s} << QStringList{u"p"_s, u"q"_s} << QStringList{u"q"_s, u"p"_s};
    QTest::newRow("nothing waiting") << QStringList{u"a"_s} << QStringList{} << QStringList{u"a"_s};
    QTest::newRow("empty history, empty lines")
        << QStringList{} << QStringList{QString(), u"p"_s, QString()} << QStringList{u"p"_s};
}

void TestSendHistory::unsentLinesOnceInOrder()
{
    QFETCH(QStringList, queued);
    QFETCH(QStringList, unsent);
    QFETCH(QStringList, expected);

    SendHistory history;
    for (const QString &line : queued)
        history.add(line);
    history.addUnsent(unsent);
    QCOMPARE(upToTheOldest(history), expected);
}

// Lines put back while the user is browsing: Up starts again from the newest, and Down comes
// back to what the entry line held.
void TestSendHistory::browsingStartsAgainAtTheNewest()
{
    SendHistory history;
    for (const QString &line : {u"a"_s, u"b"_s, u"c"_s})
        history.add(line);
    QCOMPARE(history.older(u"typing"_s), u"c"_s);
    QCOMPARE(history.older(u"c"_s), u"b"_s);

    history.addUnsent({u"b"_s, u"c"_s});
    QCOMPARE(history.older(u"half typed"_s), u"c"_s);
    QCOMPARE(history.newer(), u"half typed"_s);
    QCOMPARE(history.newer(), std::nullopt);
}

QTEST_APPLESS_MAIN(TestSendHistory)
#include "tst_sendhistory.moc"
