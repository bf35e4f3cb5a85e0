#include "ignorelist.h"
#include "testbot.h"
#include "userlistmodel.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Tab in the window's entry line: the names it offers, in the order the session made, and the
// focus moving on as before when there is nothing to complete.
class TestTabCompletion : public QObject
{
    Q_OBJECT

private slots:
    void orderAfterLinesSpoken_data();
    void orderAfterLinesSpoken();
    void tabOrderWithNothingToComplete_data();
    void tabOrderWithNothingToComplete();
};

namespace {

// The channel the gateway puts the user "me" in.
const QByteArray channel = "1007 CHANNEL \"Lobby\"\r\n"
                           "1001 USER me 0010 [CHAT]\r\n"
                           "1001 USER Bob 0010 [CHAT]\r\n"
                           "1001 USER brian 0010 [CHAT]\r\n"
                           "1001 USER bea 0010 [CHAT]\r\n"
                           "1001 USER Ben 0010 [CHAT]\r\n"
                           "1001 USER mia 0010 [CHAT]\r\n"
                           "1001 USER wanda 0010 [CHAT]\r\n";

} // namespace

void TestTabCompletion::orderAfterLinesSpoken_data()
{
    QTest::addColumn<QByteArray>("lines"); // after the channel
    QTest::addColumn<QStringList>("ignored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("tabs"); // the entry line after each Tab

    QTest::newRow("nobody spoke: the channel without regard to case")
        << QByteArray() << QStringList() << u"b"_s
        << QStringList{u"bea: "_s, u"Ben: "_s, u"Bob: "_s, u"brian: "_s, u"bea: "_s};
    QTest::newRow("the match is case-blind")
        << QByteArray() << QStringList() << u"BR"_s << QStringList{u"brian: "_s, u"brian: "_s};
    QTest::newRow("who spoke last comes first")
        << QByteArray("1005 TALK Bob 0010 \"hi\"\r\n1023 EMOTE brian 0010 \"waves\"\r\n")
        << QStringList() << u"b"_s
        << QStringList{u"brian: "_s, u"Bob: "_s, u"bea: "_s, u"Ben: "_s, u"brian: "_s};
    QTest::newRow("a whisper from someone not in the channel")
        << QByteArray("1005 TALK Bob 0010 \"hi\"\r\n1004 WHISPER bill 0010 \"psst\"\r\n")
        << QStringList() << u"b"_s
        << QStringList{u"bill: "_s, u"Bob: "_s, u"bea: "_s, u"Ben: "_s, u"brian: "_s};
    QTest::newRow("a whisper sent")
        << QByteArray("1010 WHISPER bert 0010 \"psst\"\r\n1005 TALK Ben 0010 \"hi\"\r\n")
        << QStringList() << u"b"_s
        << QStringList{u"Ben: "_s, u"bert: "_s, u"bea: "_s, u"Bob: "_s, u"brian: "_s};
    QTest::newRow("an ignored user's lines do not count")
        << QByteArray("1005 TALK bea 0010 \"hi\"\r\n1005 TALK Ben 0010 \"hi\"\r\n"
                      "1004 WHISPER bill 0010 \"psst\"\r\n")
        << QStringList{u"ben"_s, u"bill"_s} << u"b"_s
        << QStringList{u"bea: "_s, u"Ben: "_s, u"Bob: "_s, u"brian: "_s};
    QTest::newRow("the user's own emote does not count")
        << QByteArray("1005 TALK mia 0010 \"hi\"\r\n1023 EMOTE me 0010 \"waves\"\r\n")
        << QStringList() << u"m"_s << QStringList{u"mia: "_s, u"me: "_s, u"mia: "_s};
    QTest::newRow("after /w, a space")
        << QByteArray("1005 TALK Ben 0010 \"hi\"\r\n") << QStringList() << u"/w b"_s
        << QStringList{u"/w Ben "_s, u"/w bea "_s, u"/w Bob "_s};
}

void TestTabCompletion::orderAfterLinesSpoken()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, ignored);
    QFETCH(QString, typed);
    QFETCH(QStringList, tabs);

    ConnectedBot f;
    for (const QString &name : ignored)
        f.bot.ignoreList().add(name);
    QVERIFY(showActive(f.bot));
    QVERIFY(f.connectAndLogIn(u"me"_s));
    f.server.write(f.client, channel + lines + "1016 INFO \"done\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"done\r\n"_s));

    f.bot.txtSend()->setFocus();
    QTest::keyClicks(f.bot.txtSend(), typed);
    QStringList seen;
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        QTest::keyClick(f.bot.txtSend(), Qt::Key_Tab);
        seen << f.bot.txtSend()->text();
    }
    QCOMPARE(seen, tabs);
    QCOMPARE(QApplication::focusWidget(), f.bot.txtSend());
}

void TestTabCompletion::tabOrderWithNothingToComplete_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("sent"); // sent first, and so kept selected

    QTest::newRow("empty line") << QString() << false;
    QTest::newRow("no name matches") << u"hi xy"_s << false;
    QTest::newRow("after a space") << u"hi "_s << false;
    QTest::newRow("after /w ") << u"/w "_s << false;
    // "wa" begins a name, but the line is not being typed.
    QTest::newRow("a command kept selected") << u"/w wa"_s << true;
}

// Tab and Shift+Tab go round the log, the entry line and Send as they always did, from the
// entry line with the caret at its end as from a control before or after it.
void TestTabCompletion::tabOrderWithNothingToComplete()
{
    QFETCH(QString, typed);
    QFETCH(bool, sent);

    ConnectedBot f;
    QVERIFY(showActive(f.bot));
    QVERIFY(f.connectAndLogIn(u"me"_s));
    f.server.write(f.client, channel);
    QTRY_COMPARE(f.bot.users().count(), 7);
    f.bot.txtSend()->setFocus();
    QTest::keyClicks(f.bot.txtSend(), typed);
    if (sent)
        QTest::keyClick(f.bot.txtSend(), Qt::Key_Return);

    QWidget *const log = f.bot.txtChat();
    QWidget *const entry = f.bot.txtSend();
    QWidget *const send = f.bot.cmdSend();
    QList<QWidget *> seen;
    const auto press = [&](bool back) {
        QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        seen << QApplication::focusWidget();
    };
    press(false);
    press(true);
    press(true);
    press(false);
    press(false);
    QCOMPARE(seen, (QList<QWidget *>{send, entry, log, entry, send}));
    if (!sent) {
        // Shift+Tab from the entry line entered by a click, the caret at the end.
        entry->setFocus(Qt::MouseFocusReason);
        f.bot.txtSend()->deselect();
        press(true);
        QCOMPARE(seen.constLast(), log);
    }
    QCOMPARE(f.bot.txtSend()->text(), typed);
}

QUORREL_WINDOW_TEST_MAIN(TestTabCompletion)
#include "tst_tabcompletion.moc"
