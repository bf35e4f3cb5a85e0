#include "connection.h"
#include "sendrows.h"
#include "statusline.h"
#include "testbot.h"
#include "textrun.h"

#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// The lines a gateway received, without their CR LF, after the login.
QStringList linesAfterLogin(const QByteArray &received)
{
    QStringList lines;
    for (const QByteArray &line : received.sliced(loginBytes().size()).split('\n')) {
        if (!line.isEmpty())
            lines << QString::fromUtf8(line.chopped(1));
    }
    return lines;
}

// The log a run of lines makes as they go out: the echo of each chat line, none of a command.
QString echoes(const QStringList &lines)
{
    QString log;
    for (const QString &line : lines) {
        if (!line.startsWith(u'/'))
            log += u"<bob> "_s + line + u"\r\n"_s;
    }
    return log;
}

} // namespace

// Sending through the window as the gateway takes it: lines paced on a clock the test holds,
// echoed when they go out, never lost on a close, and pastes sent as the one line they show.
class TestSending : public QObject
{
    Q_OBJECT

private slots:
    void echoWhenTheLineGoesOut_data();
    void echoWhenTheLineGoesOut();
    void unsentAtTheEnd_data();
    void unsentAtTheEnd();
    void refusedLineStaysInTheEntryLine_data();
    void refusedLineStaysInTheEntryLine();
    void pasteGoesAsOneLine_data();
    void pasteGoesAsOneLine();
    void ruleOfTheSettings();
};

void TestSending::echoWhenTheLineGoesOut_data()
{
    QTest::addColumn<QStringList>("typed");
    // What the gateway has received at once and after each further window, and how many of
    // the typed lines wait then.
    QTest::addColumn<QList<QStringList>>("received");
    QTest::addColumn<QList<int>>("waiting");

    QTest::newRow("six short lines")
        << QStringList{u"one"_s, u"two"_s, u"three"_s, u"four"_s, u"five"_s, u"six"_s}
        << QList<QStringList>{{u"one"_s, u"two"_s, u"three"_s, u"four"_s}, {u"five"_s, u"six"_s}}
        << QList<int>{2, 0};
    QTest::newRow("a long line, piece by piece")
        << QStringList{u"hi"_s, run(401)}
        << QList<QStringList>{{u"hi"_s}, {run(160)}, {run(160)}, {run(81)}}
        << QList<int>{1, 1, 1, 0};
    QTest::newRow("commands among them")
        << QStringList{u"/join Chat"_s, u"a"_s, u"/me waves"_s, u"b"_s}
        << QList<QStringList>{{u"/join Chat"_s, u"a"_s, u"/me waves"_s}, {u"b"_s}}
        << QList<int>{1, 0};
}

void TestSending::echoWhenTheLineGoesOut()
{
    QFETCH(QStringList, typed);
    QFETCH(QList<QStringList>, received);
    QFETCH(QList<int>, waiting);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    f.bot.holdSendClock();
    const QString named = f.bot.logText();
    for (const QString &line : typed) {
        f.bot.txtSend()->setText(line);
        QTest::keyClick(f.bot.txtSend(), Qt::Key_Return);
        // Emptied when queued, whether or not it went.
        QCOMPARE(f.bot.txtSend()->text(), line.startsWith(u'/') ? line : QString());
    }

    QStringList sent;
    for (qsizetype step = 0; step < received.size(); ++step) {
        if (step > 0)
            QVERIFY(f.bot.passTime(f.bot.client().sendQueue().rule().window()));
        sent += received[step];
        QTRY_COMPARE(linesAfterLogin(f.server.received(f.client)), sent);
        QCOMPARE(f.bot.logText(), named + echoes(sent));
        QCOMPARE(f.bot.statusLine()->waiting(), waiting[step]);
    }
    QVERIFY(!f.bot.statusLine()->text().contains(u"waiting"_s));
}

void TestSending::unsentAtTheEnd_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("said");

    QTest::newRow("Disconnect") << u"disconnect"_s << QString();
    QTest::newRow("closed by the gateway") << u"close"_s << u"Server closed connection\r\n"_s;
    QTest::newRow("socket error") << u"error"_s << u"Network error\r\n"_s;
    // As another part of the window might close it: the lines are found unsent when due.
    QTest::newRow("closed without a word to the queue") << u"other"_s << QString();
}

// Lines still waiting when the connection ends are shown as not sent, never as sent, and Up
// brings them back, newest first, to be sent again; the rest of a line cut in pieces is one.
void TestSending::unsentAtTheEnd()
{
    QFETCH(QString, end);
    QFETCH(QString, said);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    f.bot.holdSendClock();
    const QString named = f.bot.logText();
    const QString cut = run(150, 'x') + u' ' + run(100, 'y');
    for (const QString &line : {u"a"_s, u"b"_s, u"c"_s, u"five"_s, cut, u"/join Chat"_s}) {
        f.bot.txtSend()->setText(line);
        f.bot.cmdSend_Click();
    }
    QVERIFY(f.bot.passTime(f.bot.client().sendQueue().rule().window()));
    QTRY_VERIFY(f.server.received(f.client).endsWith("five\r\n" + run(150, 'x').toUtf8() + "\r\n"));
    QCOMPARE(f.bot.statusLine()->waiting(), 2);

    if (end == u"disconnect")
        f.bot.mnuConnect_Click();
    else if (end == u"close")
        f.server.closeClient(f.client);
    else if (end == u"error")
        f.bot.client().Winsock_Error(10050, u"Network error"_s);
    else {
        CloseSocket(f.bot.socket());
        QVERIFY(f.bot.passTime(f.bot.client().sendQueue().rule().window()));
    }
    const QString log = named + echoes({u"a"_s, u"b"_s, u"c"_s, u"five"_s, run(150, 'x')}) + said +
                        u"Not sent (the connection closed): "_s + run(100, 'y') + u"\r\n"_s +
                        u"Not sent (the connection closed): /join Chat\r\n"_s;
    QTRY_COMPARE(f.bot.logText(), log);
    QCOMPARE(f.bot.statusLine()->waiting(), 0);
    QCOMPARE(f.bot.socket().State(), Winsock::sckClosed);

    // Each once, in the order typed: the rest of the cut line just before the line after it.
    QStringList recalled;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(f.bot.txtSend(), Qt::Key_Up);
        recalled << f.bot.txtSend()->text();
    }
    QCOMPARE(recalled, (QStringList{u"/join Chat"_s, run(100, 'y'), cut, u"five"_s}));

    // Nothing of the old connection goes on the next one by itself.
    if (end != u"disconnect")
        f.bot.mnuConnect_Click();
    f.bot.mnuConnect_Click();
    const int next = f.server.waitForClient();
    QVERIFY(f.server.waitForReceived(next, loginBytes()));
    QVERIFY(f.bot.passTime(f.bot.client().sendQueue().rule().window() * 3));
    f.bot.txtSend()->setText(u"/probe"_s);
    f.bot.cmdSend_Click();
    QTRY_COMPARE(f.server.received(next), loginBytes() + "/probe\r\n");
}

void TestSending::refusedLineStaysInTheEntryLine_data()
{
    addRefusalRows();
}

void TestSending::refusedLineStaysInTheEntryLine()
{
    QFETCH(QStringList, before);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    f.bot.holdSendClock();
    QSignalSpy out(&f.bot.client().sendQueue(), &SendQueue::lineOut);
    for (const QString &line : before) {
        f.bot.txtSend()->setText(line);
        f.bot.cmdSend_Click();
    }
    QTRY_COMPARE(linesAfterLogin(f.server.received(f.client)).size(), out.size());
    const QString log = f.bot.logText();

    f.bot.txtSend()->setText(typed);
    QTest::keyClick(f.bot.txtSend(), Qt::Key_Return);
    QCOMPARE(f.bot.txtSend()->text(), typed);
    QCOMPARE(f.bot.logText(), log + refusal + u"\r\n"_s);
    // Up recalls what was sent before it, not the refused line.
    f.bot.txtSend()->clear();
    QTest::keyClick(f.bot.txtSend(), Qt::Key_Up);
    QCOMPARE(f.bot.txtSend()->text(), before.isEmpty() ? QString() : before.constLast());
}

void TestSending::pasteGoesAsOneLine_data()
{
    addOneLineRows();
}

// What goes is what the entry line shows: one line, whatever the clipboard held, with one
// space for each line break in it.
void TestSending::pasteGoesAsOneLine()
{
    QFETCH(QString, typed);
    QFETCH(QString, line);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    QApplication::clipboard()->setText(typed);
    f.bot.txtSend()->setFocus();
    QTest::keyClick(f.bot.txtSend(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.bot.txtSend()->displayText(), line);
    QCOMPARE(f.bot.txtSend()->text(), line);
    QTest::keyClick(f.bot.txtSend(), Qt::Key_Return);

    QTRY_COMPARE(linesAfterLogin(f.server.received(f.client)), QStringList{line});
    QVERIFY(!f.server.received(f.client).sliced(loginBytes().size()).chopped(2).contains('\n'));
    QVERIFY(f.bot.logText().endsWith(u"<bob> "_s + line + u"\r\n"_s));
}

// Each connection paces by the rule the settings hold when it comes up.
void TestSending::ruleOfTheSettings()
{
    ConnectedBot f;
    f.settings.sendSettings().setRule({.windowSeconds = 1, .refuseUnits = 3, .marginMsec = 0});
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    f.bot.holdSendClock();
    for (const QString &line : {u"a"_s, u"b"_s, run(81, 'c')}) {
        f.bot.txtSend()->setText(line);
        f.bot.cmdSend_Click();
    }
    QTRY_COMPARE(linesAfterLogin(f.server.received(f.client)), (QStringList{u"a"_s, u"b"_s}));
    QVERIFY(f.bot.passTime(std::chrono::milliseconds(999)));
    QCOMPARE(f.bot.statusLine()->waiting(), 1);
    QVERIFY(f.bot.passTime(std::chrono::milliseconds(1)));
    QTRY_COMPARE(linesAfterLogin(f.server.received(f.client)),
                 (QStringList{u"a"_s, u"b"_s, run(80, 'c')}));
    QVERIFY(f.bot.passTime(std::chrono::milliseconds(1000)));
    QTRY_COMPARE(linesAfterLogin(f.server.received(f.client)),
                 (QStringList{u"a"_s, u"b"_s, run(80, 'c'), u"c"_s}));
}

QUORREL_WINDOW_TEST_MAIN(TestSending)
#include "tst_sending.moc"
