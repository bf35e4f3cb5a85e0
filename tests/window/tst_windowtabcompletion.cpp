#include "ignorelist.h"
#include "testbot.h"
#include "userlistmodel.h"

#include "names/userlistpanel.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Tab in the window's entry line: the names it offers, in the order the session made, and the
// focus moving on from an empty line, never from one that holds text.
class TestWindowTabCompletion : public QObject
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

void TestWindowTabCompletion::orderAfterLinesSpoken_data()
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

void TestWindowTabCompletion::orderAfterLinesSpoken()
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

void TestWindowTabCompletion::tabOrderWithNothingToComplete_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("sent");          // sent first, and so kept selected
    QTest::addColumn<QStringList>("focus");  // after Tab, Shift+Tab, Shift+Tab, Tab, Tab
    QTest::addColumn<QString>("afterSpace"); // a Space after the first Tab; none: not pressed

    const QStringList round{u"send"_s, u"entry"_s, u"log"_s, u"entry"_s, u"send"_s};
    const QStringList kept{u"entry"_s, u"log"_s, u"users"_s, u"log"_s, u"entry"_s};
    QTest::newRow("empty line") << QString() << false << round << QString();
    // The line half typed stays where it is, and so does the focus: the Space after the Tab
    // goes into the line instead of sending it from Send.
    QTest::newRow("no name matches") << u"zq"_s << false << kept << u"zq "_s;
    QTest::newRow("after a space") << u"hi "_s << false << kept << u"hi  "_s;
    QTest::newRow("after /w ") << u"/w "_s << false << kept << u"/w  "_s;
    // "wa" begins a name, but the line is not being typed.
    QTest::newRow("a command kept selected") << u"/w wa"_s << true << kept << u" "_s;
}

// Tab and Shift+Tab go round the log, the entry line and Send, from the entry line with the
// caret at its end as from a control before or after it; from an entry line that holds text
// Tab moves nowhere.
void TestWindowTabCompletion::tabOrderWithNothingToComplete()
{
    QFETCH(QString, typed);
    QFETCH(bool, sent);
    QFETCH(QStringList, focus);
    QFETCH(QString, afterSpace);

    ConnectedBot f;
    QVERIFY(showActive(f.bot));
    QVERIFY(f.connectAndLogIn(u"me"_s));
    f.server.write(f.client, channel);
    QTRY_COMPARE(f.bot.users().count(), 7);
    f.bot.mnuUsers()->setChecked(true);
    f.bot.txtSend()->setFocus();
    QTest::keyClicks(f.bot.txtSend(), typed);
    if (sent)
        QTest::keyClick(f.bot.txtSend(), Qt::Key_Return);
    const QString log = f.bot.logText();

    if (!afterSpace.isNull()) {
        QTest::keyClick(f.bot.txtSend(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(f.bot.txtSend()->text(), afterSpace);
        QCOMPARE(f.bot.logText(), log);
        f.bot.txtSend()->setText(typed);
        if (sent)
            f.bot.txtSend()->selectAll();
    }

    const std::map<QWidget *, QString> names{{f.bot.txtChat(), u"log"_s},
                                             {f.bot.txtSend(), u"entry"_s},
                                             {f.bot.cmdSend(), u"send"_s},
                                             {f.bot.userPanel()->lstUsers, u"users"_s}};
    QStringList seen;
    const auto press = [&](bool back) {
        QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        const auto it = names.find(QApplication::focusWidget());
        seen << (it == names.end() ? QString() : it->second);
    };
    press(false);
    press(true);
    press(true);
    press(false);
    press(false);
    QCOMPARE(seen, focus);
    if (!sent) {
        // Shift+Tab from the entry line entered by a click, the caret at the end.
        f.bot.txtSend()->setFocus(Qt::MouseFocusReason);
        f.bot.txtSend()->deselect();
        press(true);
        QCOMPARE(seen.constLast(), u"log"_s);
    }
    QCOMPARE(f.bot.txtSend()->text(), typed);
}

QUORREL_WINDOW_TEST_MAIN(TestWindowTabCompletion)
#include "tst_windowtabcompletion.moc"
