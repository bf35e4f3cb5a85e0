#include "feedarrival.h"
#include "log/chatlog.h"
#include "log/findbar.h"
#include "log/logbox.h"
#include "log/logstyles.h"
#include "log/newentriesbar.h"
#include "receivepath.h"
#include "testbot.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

// The log following its end, and holding still while the user reads back: what arrivals do to
// the view, the caret, the selection and the bar that counts them, what follows again, and the
// line under the last entry read.
class TestLogFollow : public QObject
{
    Q_OBJECT

private slots:
    void arrivals_data();
    void arrivals();
    void followsAgain_data();
    void followsAgain();
    void sendingALineFollowsAgain();
    void barCountsWhatIsNotInView();
    void layoutKeepsTheEnd_data();
    void layoutKeepsTheEnd();
    void readMarker();
    void leftToRight();
};

namespace {

constexpr int filled = 120;

// Where the user is in the log.
struct Place
{
    int top = 0; // the scroll bar's value: the view's first line
    int anchor = 0;
    int position = 0;
};

Place placeOf(const QPlainTextEdit *log)
{
    const QTextCursor caret = log->textCursor();
    return {log->verticalScrollBar()->value(), caret.anchor(), caret.position()};
}

int endOf(const QPlainTextEdit *log)
{
    return log->document()->characterCount() - 1;
}

bool atEnd(const QPlainTextEdit *log)
{
    const QScrollBar *bar = log->verticalScrollBar();
    return bar->value() == bar->maximum();
}

// The last `entries` entries of the log that the view does not show whole, the caret's
// rectangle of each one's end below the view's bottom.
int belowTheView(const QPlainTextEdit *log, int entries)
{
    int below = 0;
    QTextBlock block = log->document()->lastBlock().previous();
    for (int k = 0; k < entries && block.isValid(); ++k, block = block.previous()) {
        QTextCursor end(block);
        end.movePosition(QTextCursor::EndOfBlock);
        if (log->cursorRect(end).bottom() >= log->viewport()->height())
            ++below;
    }
    return below;
}

QString barText(int count)
{
    return count == 1 ? u"1 new entry"_s : u"%1 new entries"_s.arg(count);
}

// A window with a log long enough to scroll, following its end.
struct Filled : BotFixture
{
    LogBox *box = nullptr;

    bool setUp()
    {
        if (!showActive(bot))
            return false;
        box = qobject_cast<LogBox *>(bot.txtChat());
        QString lines;
        for (int k = 0; k < filled; ++k)
            lines += u"entry %1 of a log long enough to scroll\r\n"_s.arg(k);
        feedArrival(bot.chatView(), lines.toUtf8());
        return box && bot.chatLog().isFollowing() && box->verticalScrollBar()->maximum() > 0;
    }

    void arrive(int entries)
    {
        QString lines;
        for (int k = 0; k < entries; ++k)
            lines += u"new entry %1\r\n"_s.arg(k);
        feedArrival(bot.chatView(), lines.toUtf8());
    }

    void wheel(int notches)
    {
        const QPoint at = box->viewport()->rect().center();
        QWheelEvent event(at, box->viewport()->mapToGlobal(at), {}, QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(box->viewport(), &event);
    }

    QPoint onLine(int block) const
    {
        QTextCursor at(box->document()->findBlockByNumber(block));
        at.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 3);
        return box->cursorRect(at).center();
    }

    // What the user does before the entries come.
    void read(const QString &how)
    {
        if (how == u"wheel"_s) {
            wheel(3);
        } else if (how == u"Page Up"_s) {
            QTest::keyClick(box, Qt::Key_PageUp);
        } else if (how == u"scroll bar"_s) {
            box->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        } else if (how == u"selection"_s) {
            QTest::keyClick(box, Qt::Key_Up, Qt::ShiftModifier);
        } else if (how == u"button held"_s) {
            QTest::mousePress(box->viewport(), Qt::LeftButton, {}, onLine(filled - 2));
        }
    }
};

} // namespace

void TestLogFollow::arrivals_data()
{
    QTest::addColumn<QString>("reading");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("bar");

    QTest::newRow("at the end, one") << QString() << 1 << QString();
    QTest::newRow("at the end, twelve") << QString() << 12 << QString();
    for (const QString &how : {u"wheel"_s, u"Page Up"_s, u"scroll bar"_s}) {
        QTest::addRow("scrolled up by %s, one", qPrintable(how)) << how << 1 << u"1 new entry"_s;
        QTest::addRow("scrolled up by %s, twelve", qPrintable(how))
            << how << 12 << u"12 new entries"_s;
    }
    // The last line in view while the button is held: what comes into view is not counted.
    QTest::newRow("button held, twelve") << u"button held"_s << 12 << QString();
    // A selection made at the end: the log follows it, and it stays.
    QTest::newRow("a selection at the end, one") << u"selection"_s << 1 << QString();
    QTest::newRow("a selection at the end, twelve") << u"selection"_s << 12 << QString();
}

// At the end, each arrival brings the end into view and the caret to it, or keeps a selection
// made there; read back or with a button held, the arrivals leave the view, the caret and the
// selection where they were, and those not in view are counted.
void TestLogFollow::arrivals()
{
    QFETCH(QString, reading);
    QFETCH(int, entries);
    QFETCH(QString, bar);

    Filled f;
    QVERIFY(f.setUp());
    f.read(reading);
    const bool follows = reading.isEmpty() || reading == u"selection"_s;
    QCOMPARE(f.bot.chatLog().isFollowing(), follows);
    const Place before = placeOf(f.box);
    const QString selected = f.box->textCursor().selectedText();

    // In arrivals of their own and in one: the count goes on.
    f.arrive(1);
    f.arrive(entries - 1);
    QCoreApplication::processEvents();

    NewEntriesBar *shown = f.box->newEntriesBar();
    if (follows) {
        QVERIFY(atEnd(f.box));
        if (reading.isEmpty()) {
            QCOMPARE(f.box->textCursor().position(), endOf(f.box));
            QVERIFY(!f.box->textCursor().hasSelection());
        } else {
            QCOMPARE(f.box->textCursor().anchor(), before.anchor);
            QCOMPARE(f.box->textCursor().position(), before.position);
            QCOMPARE(f.box->textCursor().selectedText(), selected);
        }
        QCOMPARE(f.bot.chatLog().unread(), 0);
        QVERIFY(!shown->isVisible());
        return;
    }
    const Place after = placeOf(f.box);
    QCOMPARE(after.top, before.top);
    QCOMPARE(after.anchor, before.anchor);
    QCOMPARE(after.position, before.position);
    QCOMPARE(f.box->textCursor().selectedText(), selected);
    const int unread = belowTheView(f.box, entries);
    if (!bar.isEmpty())
        QCOMPARE(unread, entries);
    QVERIFY(unread > 0);
    QCOMPARE(f.bot.chatLog().unread(), unread);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->text(), barText(unread));
    // Low in the log, over its last line.
    QVERIFY(f.box->viewport()->geometry().contains(shown->geometry()));
    QVERIFY(shown->geometry().bottom() > f.box->viewport()->geometry().center().y());
    if (reading == u"button held"_s)
        QTest::mouseRelease(f.box->viewport(), Qt::LeftButton, {}, f.onLine(filled - 2));
}

void TestLogFollow::followsAgain_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("follows");

    QTest::newRow("the bar clicked") << u"bar"_s << true;
    QTest::newRow("Ctrl+End") << u"Ctrl+End"_s << true;
    QTest::newRow("the wheel back to the end") << u"wheel"_s << true;
    QTest::newRow("Page Down to the end") << u"Page Down"_s << true;
    QTest::newRow("a click on a line, released") << u"click"_s << false;
    QTest::newRow("back at the end with a selection") << u"selection"_s << true;
}

// Read back with three entries counted, then the user does this: following again, the count
// goes, and the next entry brings the caret and the end into view again.
void TestLogFollow::followsAgain()
{
    QFETCH(QString, how);
    QFETCH(bool, follows);

    Filled f;
    QVERIFY(f.setUp());
    f.wheel(5);
    f.arrive(3);
    QCOMPARE(f.bot.chatLog().unread(), 3);

    if (how == u"bar"_s) {
        QTest::mouseClick(f.box->newEntriesBar(), Qt::LeftButton);
    } else if (how == u"Ctrl+End"_s) {
        QTest::keyClick(f.box, Qt::Key_End, Qt::ControlModifier);
    } else if (how == u"wheel"_s) {
        for (int k = 0; k < 20 && !f.bot.chatLog().isFollowing(); ++k)
            f.wheel(-3);
    } else if (how == u"Page Down"_s) {
        for (int k = 0; k < 20 && !f.bot.chatLog().isFollowing(); ++k)
            QTest::keyClick(f.box, Qt::Key_PageDown);
    } else if (how == u"click"_s) {
        QTest::mouseClick(f.box->viewport(), Qt::LeftButton, {}, f.onLine(filled - 20));
    } else if (how == u"selection"_s) {
        QTest::keyClick(f.box, Qt::Key_Up, Qt::ShiftModifier);
        f.wheel(-100);
    }
    QCOMPARE(f.bot.chatLog().isFollowing(), follows);
    QCOMPARE(f.box->newEntriesBar()->isVisible(), !follows);
    QCOMPARE(f.bot.chatLog().unread(), follows ? 0 : 3);

    const QTextCursor selection = f.box->textCursor();
    f.arrive(1);
    QCoreApplication::processEvents();
    QCOMPARE(atEnd(f.box), follows);
    QCOMPARE(f.bot.chatLog().unread(), follows ? 0 : 4);
    if (how == u"selection"_s) {
        // Followed with the selection as it was.
        QVERIFY(selection.hasSelection());
        QCOMPARE(f.box->textCursor().anchor(), selection.anchor());
        QCOMPARE(f.box->textCursor().position(), selection.position());
    } else {
        QCOMPARE(f.box->textCursor().position() == endOf(f.box), follows);
    }
}

void TestLogFollow::sendingALineFollowsAgain()
{
    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"me"_s));
    QVERIFY(showActive(f.bot));
    for (int k = 0; k < filled; ++k)
        f.server.write(f.client, "1005 TALK bob 0010 \"hello " + QByteArray::number(k) + "\"\r\n");
    QTRY_VERIFY(f.bot.txtChat()->document()->blockCount() > filled);
    f.bot.txtChat()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    QVERIFY(!f.bot.chatLog().isFollowing());

    f.bot.txtSend()->setText(u"back to the end"_s);
    f.bot.cmdSend_Click();
    QVERIFY(f.bot.chatLog().isFollowing());
    QTRY_VERIFY(f.bot.logText().endsWith(u"<me> back to the end\r\n"_s));
    QCOMPARE(f.bot.txtChat()->textCursor().position(), endOf(f.bot.txtChat()));
    QVERIFY(atEnd(f.bot.txtChat()));
}

// The bar counts what has not been in view: entries that come into a view that shows them are
// read at once, and one the user scrolls down to is read, whatever the view does after.
void TestLogFollow::barCountsWhatIsNotInView()
{
    // A log shorter than the view, a button held in it: what comes is in view.
    BotFixture shortLog;
    QVERIFY(showActive(shortLog.bot));
    auto *box = qobject_cast<LogBox *>(shortLog.bot.txtChat());
    feedArrival(shortLog.bot.chatView(), "one\r\ntwo\r\n");
    QTest::mousePress(box->viewport(), Qt::LeftButton, {}, box->viewport()->rect().center());
    QVERIFY(!shortLog.bot.chatLog().isFollowing());
    feedArrival(shortLog.bot.chatView(), "three\r\nfour\r\nfive\r\n");
    QCoreApplication::processEvents();
    QCOMPARE(shortLog.bot.chatLog().unread(), 0);
    QVERIFY(!box->newEntriesBar()->isVisible());
    QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, box->viewport()->rect().center());

    // Read back a little, then down to some of those that came.
    Filled f;
    QVERIFY(f.setUp());
    f.wheel(1);
    f.arrive(12);
    QCoreApplication::processEvents();
    QCOMPARE(f.bot.chatLog().unread(), 12);
    f.wheel(-2);
    QVERIFY(!f.bot.chatLog().isFollowing());
    const int below = belowTheView(f.box, 12);
    QVERIFY(below > 0 && below < 12);
    QCOMPARE(f.bot.chatLog().unread(), below);
    QCOMPARE(f.box->newEntriesBar()->text(), barText(below));
    f.wheel(3);
    QCOMPARE(f.bot.chatLog().unread(), below);
    f.arrive(2);
    QCOMPARE(f.bot.chatLog().unread(), below + 2);
}

void TestLogFollow::layoutKeepsTheEnd_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("restored from maximised") << u"restore"_s;
    QTest::newRow("made larger") << u"larger"_s;
    QTest::newRow("find bar opened") << u"find"_s;
    QTest::newRow("find bar opened and closed") << u"find and close"_s;
    QTest::newRow("user list shown") << u"users"_s;
}

// While following, a change of the log's size keeps its end in view; read back, it does not
// bring the end into view either.
void TestLogFollow::layoutKeepsTheEnd()
{
    QFETCH(QString, change);

    for (bool following : {true, false}) {
        Filled f;
        if (change == u"restore"_s)
            f.bot.resize(1280, 780);
        QVERIFY(f.setUp());
        // Long entries, so that a narrower log wraps them onto more lines.
        QString lines;
        for (int k = 0; k < 30; ++k)
            lines += u"a longer entry %1 that wraps onto a second line in a log as narrow "
                     u"as the window is at its designed size\r\n"_s.arg(k);
        feedArrival(f.bot.chatView(), lines.toUtf8());
        QCoreApplication::processEvents();
        QVERIFY(atEnd(f.box));
        if (!following)
            f.wheel(3);
        const QTextCursor caret = f.box->textCursor();
        const QSize size = f.bot.size();
        if (change == u"restore"_s)
            f.bot.resize(400, 300);
        else if (change == u"larger"_s)
            f.bot.resize(size + QSize(300, 200));
        else if (change == u"users"_s)
            f.bot.mnuUsers()->setChecked(true);
        else
            f.bot.mnuFind()->trigger();
        if (change == u"find and close"_s)
            QTest::keyClick(f.bot.findBar()->txtFind, Qt::Key_Escape);
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(f.bot.chatLog().isFollowing(), following);
        if (following) {
            QTRY_VERIFY(atEnd(f.box));
            QTRY_VERIFY(f.box->viewport()->rect().contains(f.box->cursorRect()));
        } else {
            QCOMPARE(f.box->textCursor(), caret);
        }
    }
}

// The line under the last entry read goes to the end when the window stops being the active
// one, not when the focus moves to the entry line, and is drawn across the log.
void TestLogFollow::readMarker()
{
    Filled f;
    QVERIFY(f.setUp());
    QVERIFY(f.box->readMarker().isNull());
    f.bot.txtSend()->setFocus();
    QVERIFY(f.box->readMarker().isNull());

    QWidget other;
    QVERIFY(showActive(other));
    QTRY_VERIFY(!f.box->readMarker().isNull());
    QCOMPARE(f.box->readMarker().block().blockNumber(), filled - 1);

    // What comes while the user is away lies below it.
    f.arrive(3);
    QCOMPARE(f.box->readMarker().block().blockNumber(), filled - 1);
    QCOMPARE(f.box->document()->blockCount(), filled + 4);
    QCoreApplication::processEvents();
    const QImage view = f.box->viewport()->grab().toImage();
    const QRgb marker = f.bot.chatLog().styles().readMarker().rgb();
    bool drawn = false;
    for (int y = 0; y < view.height() && !drawn; ++y) {
        int across = 0;
        for (int x = 0; x < view.width(); ++x)
            across += view.pixel(x, y) == marker ? 1 : 0;
        drawn = across == view.width();
    }
    QVERIFY(drawn);

    QVERIFY(showActive(f.bot));
    QVERIFY(showActive(other));
    QTRY_COMPARE(f.box->readMarker().block().blockNumber(), filled + 2);
}

// An entry that begins with right-to-left text is still laid out from the left.
void TestLogFollow::leftToRight()
{
    Filled f;
    QVERIFY(f.setUp());
    f.bot.ShowTxt(u"\u05e9\u05dc\u05d5\u05dd is here using [CHAT]\r\n"_s);
    const QTextBlock block = f.box->document()->lastBlock().previous();
    QCOMPARE(block.textDirection(), Qt::LeftToRight);
    QCOMPARE(f.box->document()->defaultTextOption().textDirection(), Qt::LeftToRight);
}

QUORREL_WINDOW_TEST_MAIN(TestLogFollow)
#include "tst_logfollow.moc"
