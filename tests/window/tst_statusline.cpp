#include "connectionstatus.h"
#include "statusline.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

// The status line on its own: a text longer than the line is shortened in the middle and
// whole in the tooltip, and no text makes the line ask for more room.
class TestStatusLine : public QObject
{
    Q_OBJECT

private slots:
    void shortensInTheMiddle_data();
    void shortensInTheMiddle();
    void asksForNoMoreRoomWhenLong();
    void failureNamesTheAddress_data();
    void failureNamesTheAddress();
};

namespace {

const QString connection = u"Connected as zoe in Lobby"_s;
const QString problem =
    u"The log file is not being kept: /home/zoe/.local/share/Quorrel/Quorrel/logs/"
    "localhost/Lobby/2026-12-25.log: Permission denied"_s;

} // namespace

void TestStatusLine::shortensInTheMiddle_data()
{
    QTest::addColumn<int>("spare");
    QTest::addColumn<bool>("shortened");

    QTest::newRow("narrow") << -400 << true;
    QTest::newRow("a pixel short") << -1 << true;
    QTest::newRow("just room") << 0 << false;
    QTest::newRow("room to spare") << 100 << false;
}

void TestStatusLine::shortensInTheMiddle()
{
    QFETCH(int, spare);
    QFETCH(bool, shortened);

    StatusLine line;
    line.setConnection(connection);
    line.setWaiting(2);
    line.setProblem(problem);
    const QString whole = connection + u" · 2 lines waiting to be sent · "_s + problem;
    QCOMPARE(line.text(), whole);

    const QMargins frame = line.contentsMargins();
    const int needed = int(std::ceil(QFontMetricsF(line.font()).horizontalAdvance(whole))) +
                       frame.left() + frame.right();
    line.resize(needed + spare, line.sizeHint().height());
    line.show();
    QVERIFY(QTest::qWaitForWindowExposed(&line));

    const QString shown = line.shownText();
    if (shortened) {
        QVERIFY2(shown.startsWith(u"Conn"_s), qPrintable(shown));
        QVERIFY2(shown.endsWith(u"denied"_s), qPrintable(shown));
        QCOMPARE(shown.count(u'…'), 1);
        QVERIFY(line.fontMetrics().horizontalAdvance(shown) <= line.contentsRect().width());
        QCOMPARE(line.toolTip(), whole);
    } else {
        QCOMPARE(shown, whole);
        QCOMPARE(line.toolTip(), QString());
    }
    // The whole text stays the label's, for whoever reads it out.
    QCOMPARE(line.text(), whole);

    // What is drawn is the shown text, as a plain label of the same size draws it.
    QLabel label(shown);
    label.setTextFormat(Qt::PlainText);
    label.resize(line.size());
    QCOMPARE(line.grab().toImage(), label.grab().toImage());

    // Made wide enough, the whole text shows and the tooltip goes.
    line.resize(needed + 10, line.height());
    QTRY_COMPARE(line.shownText(), whole);
    QCOMPARE(line.toolTip(), QString());
}

// However long the text, neither the line nor a window around it needs more width.
void TestStatusLine::asksForNoMoreRoomWhenLong()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *line = new StatusLine;
    layout->addWidget(line);
    line->setConnection(u"Not connected"_s);
    layout->activate();
    const QSize shortHint = line->minimumSizeHint();
    const QSize shortWindow = window.minimumSizeHint();

    line->setProblem(QString(300, u'x'));
    layout->activate();
    QCOMPARE(line->minimumSizeHint(), shortHint);
    QCOMPARE(window.minimumSizeHint(), shortWindow);
    QVERIFY(shortHint.width() < line->fontMetrics().horizontalAdvance(u"Not connected"_s));
    QVERIFY(shortHint.height() >= line->fontMetrics().height());
}

void TestStatusLine::failureNamesTheAddress_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("text");

    QTest::newRow("refused") << 10061 << u"127.0.0.1"_s
                             << u"Connection refused by 127.0.0.1:6112"_s;
    QTest::newRow("host not found")
        << 11001 << u"gateway.invalid"_s << u"Host not found: gateway.invalid:6112"_s;
    QTest::newRow("an IPv6 address is bracketed")
        << 10061 << u"::1"_s << u"Connection refused by [::1]:6112"_s;
    // The rest say enough in the log, and the line says it was lost.
    QTest::newRow("timed out") << 10060 << u"127.0.0.1"_s << QString();
}

void TestStatusLine::failureNamesTheAddress()
{
    QFETCH(int, error);
    QFETCH(QString, host);
    QFETCH(QString, text);
    QCOMPARE(ConnectionStatus::failureText(error, host, 6112), text);
}

QTEST_MAIN(TestStatusLine)
#include "tst_statusline.moc"
