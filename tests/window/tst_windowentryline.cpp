#include "names/userlistpanel.h"
#include "testbot.h"
#include "userlistmodel.h"

#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The entry line and its Send button: what a click sends and echoes, and when it does nothing;
// Enter anywhere in the window, and Up and Down through the lines sent; a command that went out
// and what comes after it.
class TestWindowEntryLine : public QObject
{
    Q_OBJECT

private slots:
    void sendDoesNothingUnlessConnectedAndNamed_data();
    void sendDoesNothingUnlessConnectedAndNamed();
    void send_data();
    void send();
    void enterClicksSend_data();
    void enterClicksSend();
    void upAndDownRecallSentLines();
    void commandNeverSwallowsTheNextLine_data();
    void commandNeverSwallowsTheNextLine();
};

void TestWindowEntryLine::sendDoesNothingUnlessConnectedAndNamed_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("name");

    QTest::newRow("closed, named") << false << u"bob"_s;
    QTest::newRow("connected, no name yet") << true << QString();
}

void TestWindowEntryLine::sendDoesNothingUnlessConnectedAndNamed()
{
    QFETCH(bool, connected);
    QFETCH(QString, name);

    ConnectedBot f;
    if (connected)
        QVERIFY(f.connectAndLogIn());
    f.bot.client().nameAssigned(name);
    const QByteArray before = f.server.received(f.client);
    f.bot.txtSend()->setText(u"hello"_s);

    f.bot.cmdSend_Click();
    QTest::keyClick(f.bot.txtSend(), Qt::Key_Return);
    QCOMPARE(f.bot.txtSend()->text(), u"hello"_s);
    QCOMPARE(f.bot.logText(), QString());
    if (connected) {
        // A line that the server does see shows that nothing went before it.
        f.bot.client().nameAssigned(u"bob"_s);
        f.bot.txtSend()->setText(u"/probe"_s);
        f.bot.cmdSend_Click();
        QTRY_COMPARE(f.server.received(f.client), before + "/probe\r\n");
    }
}

void TestWindowEntryLine::send_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("entryAfter");

    QTest::newRow("chat line") << u"hello all"_s << QByteArray("hello all\r\n")
                               << u"<bob> hello all\r\n"_s << QString();
    QTest::newRow("empty line") << QString() << QByteArray("\r\n") << u"<bob> \r\n"_s << QString();
    QTest::newRow("command") << u"/join Lobby"_s << QByteArray("/join Lobby\r\n") << QString()
                             << u"/join Lobby"_s;
    QTest::newRow("utf-8") << u"grüß"_s << QByteArray("gr\xc3\xbc\xc3\x9f\r\n")
                           << u"<bob> grüß\r\n"_s << QString();
}

void TestWindowEntryLine::send()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, sent);
    QFETCH(QString, log);
    QFETCH(QString, entryAfter);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    const QByteArray login = f.server.received(f.client);
    f.bot.txtChat()->setFocus();

    f.bot.txtSend()->setText(text);
    f.bot.cmdSend_Click();
    QTRY_COMPARE(f.server.received(f.client), login + sent);
    QCOMPARE(f.bot.logText(), u"Assigned Name: bob\r\n"_s + log);
    QCOMPARE(f.bot.txtSend()->text(), entryAfter);
    // The echo puts the focus into the emptied entry line; a command leaves it where it was.
    QCOMPARE(f.bot.focusWidget(), entryAfter.isEmpty() ? static_cast<QWidget *>(f.bot.txtSend())
                                                       : static_cast<QWidget *>(f.bot.txtChat()));
}

void TestWindowEntryLine::enterClicksSend_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");

    for (const char *widget : {"txtChat", "txtSend", "cmdSend"}) {
        QTest::addRow("Return in %s", widget) << QString::fromLatin1(widget) << int(Qt::Key_Return);
        QTest::addRow("Enter in %s", widget) << QString::fromLatin1(widget) << int(Qt::Key_Enter);
    }
}

void TestWindowEntryLine::enterClicksSend()
{
    QFETCH(QString, focus);
    QFETCH(int, key);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    const QByteArray login = f.server.received(f.client);
    f.bot.ShowTxt(u"log\r\n"_s);
    f.bot.txtSend()->setText(u"hi"_s);

    QTest::keyClick(f.bot.findChild<QWidget *>(focus), Qt::Key(key));
    QTRY_COMPARE(f.server.received(f.client), login + "hi\r\n");
    // No line break went into the log: only the echo was added.
    QCOMPARE(f.bot.logText(), u"Assigned Name: bob\r\nlog\r\n<bob> hi\r\n"_s);
    QCOMPARE(f.bot.txtSend()->text(), QString());
}

void TestWindowEntryLine::upAndDownRecallSentLines()
{
    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    f.bot.holdSendClock();

    QLineEdit *entry = f.bot.txtSend();
    for (const QString &line : {u"one"_s, u"two"_s, u"two"_s, u"/three"_s}) {
        entry->setText(line);
        QTest::keyClick(entry, Qt::Key_Return);
    }
    entry->setText(u"draft"_s);
    QStringList seen;
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(entry, key);
        seen << entry->text();
    };
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Up);
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Down);
    // A line sent twice in a row is recalled once; past either end nothing changes.
    QCOMPARE(seen, (QStringList{u"/three"_s, u"two"_s, u"one"_s, u"one"_s, u"two"_s, u"/three"_s,
                                u"draft"_s, u"draft"_s}));

    // A recalled line is sent as typed.
    press(Qt::Key_Up);
    QTest::keyClick(entry, Qt::Key_Return);
    // The fifth line in a row waits for the gateway's window.
    QVERIFY(f.bot.passTime(f.bot.client().sendQueue().rule().window()));
    QTRY_VERIFY(f.server.received(f.client).endsWith("/three\r\n/three\r\n"));
}

void TestWindowEntryLine::commandNeverSwallowsTheNextLine_data()
{
    // What the user does, step by step, as "type TEXT", a key's name ("Enter", "End",
    // "Shift+Tab"), "click" at the end of the entry line, "click Send", or "double-click NAME"
    // in the user list. Keys go to whatever has the focus.
    QTest::addColumn<QStringList>("steps");
    // What the gateway receives, in order.
    QTest::addColumn<QStringList>("sent");

    // A command that went out, kept selected.
    QTest::newRow("sent command, selected: typed text replaces it")
        << QStringList{u"type /me waves"_s, u"Enter"_s, u"type /w zoe secret"_s, u"Enter"_s}
        << QStringList{u"/me waves"_s, u"/w zoe secret"_s};
    QTest::newRow("sent command, selected: Enter sends it again")
        << QStringList{u"type /me waves"_s, u"Enter"_s, u"Enter"_s}
        << QStringList{u"/me waves"_s, u"/me waves"_s};
    QTest::newRow("sent command, selected: a double-click replaces it")
        << QStringList{u"type /join Den"_s, u"Enter"_s, u"double-click zoe"_s, u"type hi"_s,
                       u"Enter"_s}
        << QStringList{u"/join Den"_s, u"/w zoe hi"_s};
    QTest::newRow("sent whisper, selected: a double-click replaces it")
        << QStringList{u"type /w Bob hi"_s, u"Enter"_s, u"double-click zoe"_s, u"type yo"_s,
                       u"Enter"_s}
        << QStringList{u"/w Bob hi"_s, u"/w zoe yo"_s};
    QTest::newRow("sent by a click on Send, back by Shift+Tab: typed text replaces it")
        << QStringList{u"type /me waves"_s, u"click Send"_s, u"Shift+Tab"_s,
                       u"type /w zoe secret"_s, u"Enter"_s}
        << QStringList{u"/me waves"_s, u"/w zoe secret"_s};
    // The same command, no longer selected: kept for editing.
    QTest::newRow("sent command, End: typed text goes after it")
        << QStringList{u"type /join Den"_s, u"Enter"_s, u"End"_s, u"type 2"_s, u"Enter"_s}
        << QStringList{u"/join Den"_s, u"/join Den2"_s};
    QTest::newRow("sent command, clicked: a double-click goes before it")
        << QStringList{u"type /join Den"_s, u"Enter"_s, u"click"_s, u"double-click zoe"_s,
                       u"Enter"_s}
        << QStringList{u"/join Den"_s, u"/w zoe /join Den"_s};
    // What the user typed and has not sent.
    QTest::newRow("typed command, not selected: a double-click goes before it")
        << QStringList{u"type /join Den"_s, u"double-click zoe"_s, u"Enter"_s}
        << QStringList{u"/w zoe /join Den"_s};
    QTest::newRow("typed whisper, not selected: a double-click takes its place")
        << QStringList{u"type /w Bob see you"_s, u"double-click zoe"_s, u"Enter"_s}
        << QStringList{u"/w zoe see you"_s};
    QTest::newRow("typed text: a double-click goes before it")
        << QStringList{u"type see you"_s, u"double-click zoe"_s, u"Enter"_s}
        << QStringList{u"/w zoe see you"_s};
    QTest::newRow("empty: a double-click, then text")
        << QStringList{u"double-click zoe"_s, u"type hi"_s, u"Enter"_s}
        << QStringList{u"/w zoe hi"_s};
    QTest::newRow("sent chat line: gone, the next line alone")
        << QStringList{u"type hello"_s, u"Enter"_s, u"type /w zoe secret"_s, u"Enter"_s}
        << QStringList{u"hello"_s, u"/w zoe secret"_s};
}

// What the gateway receives as the user goes on after a command, through the window against a
// gateway that has zoe and Bob in the channel.
void TestWindowEntryLine::commandNeverSwallowsTheNextLine()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, sent);

    ConnectedBot f;
    f.bot.mnuUsers()->setChecked(true);
    QVERIFY(showActive(f.bot));
    QVERIFY(f.connectAndLogIn(u"me"_s));
    f.server.write(
        f.client,
        "1007 CHANNEL \"Lobby\"\r\n1001 USER zoe 0010 [CHAT]\r\n1001 USER Bob 0010 [CHAT]\r\n");
    QTRY_COMPARE(f.bot.users().count(), 2);
    const QByteArray login = f.server.received(f.client);
    f.bot.holdSendClock();
    f.bot.txtSend()->setFocus();

    QListView *list = f.bot.userPanel()->lstUsers;
    for (const QString &step : steps) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (step.startsWith(u"type "_s)) {
            QTest::keyClicks(focus, step.sliced(5));
        } else if (step == u"click"_s) {
            QTest::mouseClick(f.bot.txtSend(), Qt::LeftButton, {},
                              QPoint(f.bot.txtSend()->width() - 4, f.bot.txtSend()->height() / 2));
        } else if (step == u"click Send"_s) {
            QTest::mouseClick(f.bot.cmdSend(), Qt::LeftButton);
        } else if (step.startsWith(u"double-click "_s)) {
            const int row = f.bot.users().rowOf(step.sliced(13));
            const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        } else if (step == u"Shift+Tab"_s) {
            // As the desktop gives it.
            QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
        } else {
            const QKeySequence key(step);
            QVERIFY2(key.count() == 1, qPrintable(step));
            QTest::keySequence(focus, key);
        }
    }
    // A line sent last shows that nothing else went before it.
    f.bot.txtSend()->setText(u"/probe"_s);
    f.bot.cmdSend_Click();
    // Two emotes fill the gateway's window.
    QVERIFY(f.bot.passTime(f.bot.client().sendQueue().rule().window()));
    QByteArray expected = login;
    for (const QString &line : sent)
        expected += line.toUtf8() + "\r\n";
    QTRY_COMPARE(f.server.received(f.client), expected + "/probe\r\n");
}

QUORREL_WINDOW_TEST_MAIN(TestWindowEntryLine)
#include "tst_windowentryline.moc"
