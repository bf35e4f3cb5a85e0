#include "testbot.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

// The entry line and its Send button: what a click sends and echoes, and when it does nothing;
// Enter anywhere in the window, and Up and Down through the lines sent.
class TestEntryLine : public QObject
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
};

void TestEntryLine::sendDoesNothingUnlessConnectedAndNamed_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("name");

    QTest::newRow("closed, named") << false << u"bob"_s;
    QTest::newRow("connected, no name yet") << true << QString();
}

void TestEntryLine::sendDoesNothingUnlessConnectedAndNamed()
{
    QFETCH(bool, connected);
    QFETCH(QString, name);

    ConnectedBot f;
    if (connected)
        QVERIFY(f.connectAndLogIn());
    f.bot.client().setName(name);
    const QByteArray before = f.server.received(f.client);
    f.bot.txtSend->setText(u"hello"_s);

    f.bot.cmdSend_Click();
    QTest::keyClick(f.bot.txtSend, Qt::Key_Return);
    QCOMPARE(f.bot.txtSend->text(), u"hello"_s);
    QCOMPARE(f.bot.logText(), QString());
    if (connected) {
        // A line that the server does see shows that nothing went before it.
        f.bot.client().setName(u"bob"_s);
        f.bot.txtSend->setText(u"/probe"_s);
        f.bot.cmdSend_Click();
        QTRY_COMPARE(f.server.received(f.client), before + "/probe\r\n");
    }
}

void TestEntryLine::send_data()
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

void TestEntryLine::send()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, sent);
    QFETCH(QString, log);
    QFETCH(QString, entryAfter);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    const QByteArray login = f.server.received(f.client);
    f.bot.txtChat->setFocus();

    f.bot.txtSend->setText(text);
    f.bot.cmdSend_Click();
    QTRY_COMPARE(f.server.received(f.client), login + sent);
    QCOMPARE(f.bot.logText(), u"Assigned Name: bob\r\n"_s + log);
    QCOMPARE(f.bot.txtSend->text(), entryAfter);
    // The echo puts the focus into the emptied entry line; a command leaves it where it was.
    QCOMPARE(f.bot.focusWidget(), entryAfter.isEmpty() ? static_cast<QWidget *>(f.bot.txtSend)
                                                       : static_cast<QWidget *>(f.bot.txtChat));
}

void TestEntryLine::enterClicksSend_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");

    for (const char *widget : {"txtChat", "txtSend", "cmdSend"}) {
        QTest::addRow("Return in %s", widget) << QString::fromLatin1(widget) << int(Qt::Key_Return);
        QTest::addRow("Enter in %s", widget) << QString::fromLatin1(widget) << int(Qt::Key_Enter);
    }
}

void TestEntryLine::enterClicksSend()
{
    QFETCH(QString, focus);
    QFETCH(int, key);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    const QByteArray login = f.server.received(f.client);
    f.bot.ShowTxt(u"log\r\n"_s);
    f.bot.txtSend->setText(u"hi"_s);

    QTest::keyClick(f.bot.findChild<QWidget *>(focus), Qt::Key(key));
    QTRY_COMPARE(f.server.received(f.client), login + "hi\r\n");
    // No line break went into the log: only the echo was added.
    QCOMPARE(f.bot.logText(), u"Assigned Name: bob\r\nlog\r\n<bob> hi\r\n"_s);
    QCOMPARE(f.bot.txtSend->text(), QString());
}

void TestEntryLine::upAndDownRecallSentLines()
{
    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"bob"_s));
    f.bot.holdSendClock();

    QLineEdit *entry = f.bot.txtSend;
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
    f.bot.passTime(f.bot.client().sendQueue().rule().window());
    QTRY_VERIFY(f.server.received(f.client).endsWith("/three\r\n/three\r\n"));
}

QUORREL_WINDOW_TEST_MAIN(TestEntryLine)
#include "tst_entryline.moc"
