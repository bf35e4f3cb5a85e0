#include "messagerows.h"
#include "testbot.h"

#include <QAction>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

// The alert: the window asks for the user's attention for a message that may be meant for them
// while it is not active, once until they have looked, and only while the setting is on. Which
// words name the user is tst_mention's table; these rows are the lines that reach the alert.
class TestMessageAlert : public QObject
{
    Q_OBJECT

private slots:
    void alerts_data();
    void alerts();
    void onlyWhenItHelps_data();
    void onlyWhenItHelps();
    void alertAgainOnceTheUserHasLooked();
};

void TestMessageAlert::alerts_data()
{
    addMessageForTheUserRows();
}

// The window, not active, asks for attention for a message that may be meant for the user: a
// whisper, or a talk or emote line that names the user.
void TestMessageAlert::alerts()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, summary);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"zoe"_s));
    f.server.write(f.client, lines + "1005 TALK bob 0010 \"end\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"<bob> end\r\n"_s));
    QCOMPARE(f.bot.attentions, summary.isEmpty() ? 0 : 1);
}

void TestMessageAlert::onlyWhenItHelps_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("setting");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("alerts");

    const QByteArray whisper = "1004 WHISPER bob 0010 \"psst\"\r\n";
    const QByteArray naming = "1005 TALK bob 0010 \"hi zoe!\"\r\n";
    QTest::newRow("whisper") << false << true << whisper << 1;
    QTest::newRow("whisper, window active") << true << true << whisper << 0;
    QTest::newRow("whisper, setting off") << false << false << whisper << 0;
    QTest::newRow("two whispers, one alert") << false << true << whisper + whisper << 1;
    QTest::newRow("talk naming me, window active") << true << true << naming << 0;
}

// Not while the window is active, not with the setting off (as an earlier run saved it), and
// once for several messages.
void TestMessageAlert::onlyWhenItHelps()
{
    QFETCH(bool, active);
    QFETCH(bool, setting);
    QFETCH(QByteArray, lines);
    QFETCH(int, alerts);

    ConnectedBot f([&](AccountSettings &settings) {
        WindowSettings(settings.fileName()).set(WindowSettings::alerts, setting);
    });
    QVERIFY(f.connectAndLogIn(u"zoe"_s));
    if (active) {
        QVERIFY(showActive(f.bot));
    }
    f.server.write(f.client, lines + "1005 TALK bob 0010 \"end\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"<bob> end\r\n"_s));
    QCOMPARE(f.bot.attentions, alerts);
}

void TestMessageAlert::alertAgainOnceTheUserHasLooked()
{
    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"zoe"_s));
    f.bot.show();
    QWidget other;
    QVERIFY(showActive(other));
    // There is no session bus here: the desktop notifications are left out without a word.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    const auto whisper = [&](const QByteArray &text) {
        f.server.write(f.client, "1004 WHISPER bob 0010 \"" + text + "\"\r\n");
        QTRY_VERIFY(f.bot.logText().endsWith(QString::fromUtf8(text) + u"\r\n"_s));
    };

    whisper("one");
    whisper("two");
    QCOMPARE(f.bot.attentions, 1);
    QVERIFY(showActive(f.bot));
    QVERIFY(showActive(other));
    whisper("three");
    QCOMPARE(f.bot.attentions, 2);

    // Turned off from the menu: no mark any more, and the choice is kept.
    f.bot.mnuAlerts()->trigger();
    QVERIFY(showActive(f.bot));
    QVERIFY(showActive(other));
    whisper("four");
    QCOMPARE(f.bot.attentions, 2);
    QVERIFY(!WindowSettings(f.settings.fileName()).isOn(WindowSettings::alerts));
}

QUORREL_WINDOW_TEST_MAIN(TestMessageAlert)
#include "tst_messagealert.moc"
