#include "log/chatlog.h"
#include "log/logbox.h"
#include "log/logstyles.h"
#include "log/logzoom.h"
#include "logfile.h"
#include "statusline.h"
#include "testbot.h"
#include "userlistmodel.h"

#include <QDir>
#include <QFontDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

// How the log is looked at: its font and zoom, kept for the next start; joins and leaves kept
// out of it on request; and the mark of a line that names the user across its whole width.
class TestLogView : public QObject
{
    Q_OBJECT

private slots:
    void zoomKeysAndWheel_data();
    void zoomKeysAndWheel();
    void zoomIsKeptAndBounded();
    void fontFromTheDialogIsKept();
    void joinsAndLeavesOff_data();
    void joinsAndLeavesOff();
    void mentionMarkSpansTheLog_data();
    void mentionMarkSpansTheLog();
};

namespace {

// What Ctrl with the wheel turned by delta over the log does.
void wheel(QWidget *viewport, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(10, 10);
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

int logPoints(const TestBot &bot)
{
    return bot.txtChat()->font().pointSize();
}

} // namespace

void TestLogView::zoomKeysAndWheel_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("change");

    QTest::newRow("Ctrl++") << u"Ctrl++"_s << 1;
    QTest::newRow("Ctrl+= (the plus without Shift)") << u"Ctrl+="_s << 1;
    QTest::newRow("Ctrl+-") << u"Ctrl+-"_s << -1;
    QTest::newRow("a notch of the wheel up with Ctrl") << u"wheel 120"_s << 1;
    QTest::newRow("a notch down") << u"wheel -120"_s << -1;
    QTest::newRow("a touchpad's turn in four parts") << u"wheel 30 30 30 30"_s << 1;
    QTest::newRow("less than a notch") << u"wheel 60"_s << 0;
    QTest::newRow("the wheel without Ctrl scrolls") << u"plain wheel 120"_s << 0;
}

void TestLogView::zoomKeysAndWheel()
{
    QFETCH(QString, how);
    QFETCH(int, change);

    BotFixture f;
    QVERIFY(showActive(f.bot));
    const int before = logPoints(f.bot);
    QWidget *viewport = static_cast<QPlainTextEdit *>(f.bot.txtChat())->viewport();
    if (how.startsWith(u"wheel "_s)) {
        for (const QString &delta : how.sliced(6).split(u' '))
            wheel(viewport, delta.toInt(), Qt::ControlModifier);
    } else if (how.startsWith(u"plain wheel "_s)) {
        wheel(viewport, how.sliced(12).toInt(), Qt::NoModifier);
    } else {
        f.bot.txtChat()->setFocus();
        QTest::keySequence(&f.bot, QKeySequence(how));
    }
    QCOMPARE(logPoints(f.bot), before + change);
    QCOMPARE(f.bot.zoom().steps(), change);
    // The text box's document is what is laid out and painted.
    QCOMPARE(f.bot.txtChat()->document()->defaultFont().pointSize(), before + change);
    // Only the log: the entry line keeps the window's font.
    QCOMPARE(f.bot.txtSend()->font().pointSize(), before);

    QTest::keySequence(&f.bot, QKeySequence(u"Ctrl+0"_s));
    QCOMPARE(logPoints(f.bot), before);
}

// The steps go into the settings and come back at the next start; the log never goes past
// its bounds, and the window's smallest size stays its designed one.
void TestLogView::zoomIsKeptAndBounded()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"quorrel.ini"_s);
    int actual = 0;
    {
        AccountSettings settings(file);
        TestBot bot(&settings);
        actual = logPoints(bot);
        bot.mnuZoomIn()->trigger();
        bot.mnuZoomIn()->trigger();
        QCOMPARE(logPoints(bot), actual + 2);
    }
    AccountSettings settings(file);
    TestBot bot(&settings);
    QCOMPARE(logPoints(bot), actual + 2);

    for (int k = 0; k < 100; ++k)
        bot.mnuZoomIn()->trigger();
    QCOMPARE(logPoints(bot), LogZoom::largestPoints);
    bot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bot));
    bot.layout()->activate();
    QCOMPARE(bot.centralWidget()->minimumSizeHint().expandedTo(bot.centralWidget()->minimumSize()),
             QSize(408, 248));
    for (int k = 0; k < 100; ++k)
        bot.mnuZoomOut()->trigger();
    QCOMPARE(logPoints(bot), LogZoom::smallestPoints);
}

void TestLogView::fontFromTheDialogIsKept()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"quorrel.ini"_s);
    QFont picked(u"DejaVu Serif"_s, 15);
    {
        AccountSettings settings(file);
        TestBot bot(&settings);
        // Until one is picked, the system's.
        QCOMPARE(bot.txtChat()->font().family(), QApplication::font(bot.txtChat()).family());
        bot.mnuZoomIn()->trigger();
        bot.mnuFont()->trigger();
        auto *dialog = bot.findChild<QFontDialog *>(u"logFontDialog"_s);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        dialog->setCurrentFont(picked);
        dialog->accept();
        QCOMPARE(bot.txtChat()->font().family(), picked.family());
        // The size picked is the actual size from then on.
        QCOMPARE(logPoints(bot), 15);
        QCOMPARE(bot.zoom().steps(), 0);
    }
    AccountSettings settings(file);
    TestBot bot(&settings);
    QCOMPARE(bot.txtChat()->font().family(), picked.family());
    QCOMPARE(logPoints(bot), 15);
}

void TestLogView::joinsAndLeavesOff_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("entry");

    QTest::newRow("1001 who is here")
        << QByteArray("1001 USER alice 0010 [CHAT]\r\n") << u"alice is here using [CHAT]"_s;
    QTest::newRow("1002 joined") << QByteArray("1002 JOIN alice 0010 [CHAT]\r\n")
                                 << u"alice joined using [CHAT]"_s;
    QTest::newRow("1003 left") << QByteArray("1003 LEAVE alice 0010\r\n") << u"alice left"_s;
}

// Off, joins and leaves are not shown but written to the log file, the list of users follows
// them, and the status line counts them since the channel was joined.
void TestLogView::joinsAndLeavesOff()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, entry);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"zoe"_s));
    f.bot.logFile().setDirectory(f.dir.filePath(u"logs"_s));
    f.bot.mnuLogFile()->setChecked(true);
    f.server.write(f.client, "1007 CHANNEL \"Den\"\r\n1001 USER bob 0010 [CHAT]\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"bob is here using [CHAT]\r\n"_s));

    f.bot.mnuJoinsAndLeaves()->setChecked(false);
    const QString before = f.bot.logText();
    f.server.write(f.client, line + "1005 TALK bob 0010 \"after\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"<bob> after\r\n"_s));
    QCOMPARE(f.bot.logText(), before + u"<bob> after\r\n"_s);
    QCOMPARE(f.bot.users().rowOf(u"alice"_s) >= 0, !line.startsWith("1003"));
    QCOMPARE(f.bot.statusLine()->hiddenPresence(), 1);
    QVERIFY(f.bot.statusLine()->text().endsWith(u"1 join or leave hidden"_s));

    // The file has it, in its place.
    QDir logs(f.dir.filePath(u"logs/127.0.0.1%3A"_s + f.server.portText() + u"/Den"_s));
    const QStringList files = logs.entryList({u"*.log"_s});
    QCOMPARE(files.size(), 1);
    QFile file(logs.filePath(files.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    const qsizetype at = written.indexOf(entry);
    QVERIFY2(at > 0, qPrintable(written));
    QVERIFY(written.indexOf(u"<bob> after"_s) > at);

    // A channel joined starts the count again; on again, they show and nothing is counted.
    f.server.write(f.client, "1007 CHANNEL \"Hall\"\r\n");
    QTRY_COMPARE(f.bot.statusLine()->hiddenPresence(), 0);
    f.server.write(f.client, line);
    QTRY_COMPARE(f.bot.statusLine()->hiddenPresence(), 1);
    f.bot.mnuJoinsAndLeaves()->setChecked(true);
    QCOMPARE(f.bot.statusLine()->hiddenPresence(), 0);
    f.server.write(f.client, line);
    QTRY_VERIFY(f.bot.logText().endsWith(entry + u"\r\n"_s));
}

void TestLogView::mentionMarkSpansTheLog_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

// The mark of a line that names the user is painted from the log's left edge to its right,
// beyond the text; in a hue apart from the selection's, and visible against the log.
void TestLogView::mentionMarkSpansTheLog()
{
    QFETCH(bool, dark);

    ConnectedBot f;
    if (dark)
        f.bot.txtChat()->setPalette(LogStyles::darkPalette());
    QVERIFY(showActive(f.bot));
    QVERIFY(f.connectAndLogIn(u"zoe"_s));
    f.server.write(f.client, "1005 TALK bob 0010 \"hi zoe\"\r\n1005 TALK bob 0010 \"hi\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"<bob> hi\r\n"_s));

    const LogStyles &styles = f.bot.chatLog().styles();
    const QColor base = f.bot.txtChat()->palette().color(QPalette::Base);
    const QColor selection = f.bot.txtChat()->palette().color(QPalette::Highlight);
    QVERIFY(LogStyles::contrastRatio(styles.mentionBackground(), base) >= 1.15);
    const int hueApart =
        std::abs(styles.mentionBackground().toHsl().hslHue() - selection.toHsl().hslHue());
    QVERIFY2(std::min(hueApart, 360 - hueApart) >= 60, qPrintable(QString::number(hueApart)));
    QVERIFY(LogStyles::contrastRatio(styles.mentionBar(), styles.mentionBackground()) >= 3.0);

    auto *box = static_cast<LogBox *>(f.bot.txtChat());
    const QImage shown = box->viewport()->grab().toImage();
    const QTextBlock named = box->document()->findBlockByNumber(1);
    const QTextBlock plain = named.next();
    const auto rowOf = [&](const QTextBlock &block) {
        return box->cursorRect(QTextCursor(block)).center().y();
    };
    // Far to the right of the short text, and at the bar on the left.
    const int right = shown.width() - 3;
    QCOMPARE(shown.pixel(right, rowOf(named)), styles.mentionBackground().rgb());
    QCOMPARE(shown.pixel(1, rowOf(named)), styles.mentionBar().rgb());
    QCOMPARE(shown.pixel(right, rowOf(plain)), base.rgb());
}

QUORREL_WINDOW_TEST_MAIN(TestLogView)
#include "tst_logview.moc"
