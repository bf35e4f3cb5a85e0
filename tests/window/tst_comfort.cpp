#include "desktop/desktopnotifier.h"
#include "desktop/trayicon.h"
#include "entry/entryspelling.h"
#include "testbot.h"
#include "windowsettings.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// The window as a daily client: spelling in the entry line, and the tray.
class TestComfort : public QObject
{
    Q_OBJECT

private slots:
    void misspeltWordsOfTheLine_data();
    void misspeltWordsOfTheLine();
    void menuOffersSuggestionsAndAdds();
    void spellCheckSwitchIsKept();
    void wordTypedAtStartIsMarkedOnceTheDictionaryIsRead();
    void languagePickedWhileTheStartReadsStays();
    void trayClickAndMenu();
    void closeToTheTray_data();
    void closeToTheTray();
    void trayGoneBringsTheWindowBack();
    void notificationBringsTheWindowOutOfTheTray();
    void unreadMarksTheTray();
};

namespace {

EntrySpelling &spelling(const TestBot &bot)
{
    auto *found = bot.findChild<EntrySpelling *>(u"entrySpelling"_s);
    if (!found)
        qFatal("no entrySpelling");
    return *found;
}

TrayIcon &tray(const TestBot &bot)
{
    auto *found = bot.findChild<TrayIcon *>(u"trayIcon"_s);
    if (!found)
        qFatal("no trayIcon");
    return *found;
}

QString misspelt(const QLineEdit &line, const EntrySpelling &spelling)
{
    QStringList words;
    const QString text = line.text();
    for (const SpellWord &word : spelling.misspelt())
        words << text.mid(word.from, word.length);
    return words.join(u'|');
}

QString misspelt(const TestBot &bot)
{
    return misspelt(*bot.txtSend(), spelling(bot));
}

// The window's spelling in American English, whatever the machine's language.
void inEnglish(TestBot &bot)
{
    spelling(bot).setLanguage(u"en_US"_s);
}

} // namespace

void TestComfort::misspeltWordsOfTheLine_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("marked");

    QTest::newRow("a misspelt word") << u"see you tomorow"_s << u"tomorow"_s;
    QTest::newRow("a user of the channel") << u"qqbobx: hello"_s << QString();
    QTest::newRow("a whisper partner") << u"thanks zyxwhisp"_s << QString();
    QTest::newRow("the user's own name") << u"zoe here"_s << QString();
    QTest::newRow("a whisper's name, not its text") << u"/w qqqname helo"_s << u"helo"_s;
    QTest::newRow("a link") << u"www.exampel.org"_s << QString();
}

// Names of the channel and of whispers, as the gateway made them known, are never marked.
void TestComfort::misspeltWordsOfTheLine()
{
    QFETCH(QString, typed);
    QFETCH(QString, marked);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"zoe"_s));
    inEnglish(f.bot);
    f.server.write(f.client, "1007 CHANNEL \"Den\"\r\n1001 USER qqbobx 0010 [CHAT]\r\n"
                             "1004 WHISPER zyxwhisp 0010 \"psst\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"<From: zyxwhisp> psst\r\n"_s));
    QTest::keyClicks(f.bot.txtSend(), typed);
    QCOMPARE(misspelt(f.bot), marked);
}

void TestComfort::menuOffersSuggestionsAndAdds()
{
    BotFixture f;
    QVERIFY(showActive(f.bot));
    inEnglish(f.bot);
    f.bot.txtSend()->setText(u"good mornin"_s);
    QCOMPARE(misspelt(f.bot), u"mornin"_s);

    QMenu *menu = spelling(f.bot).menuAt(7, &f.bot);
    QStringList items;
    for (QAction *action : menu->actions())
        items << action->text();
    const qsizetype add = items.indexOf(u"Add to Dictionary"_s);
    QVERIFY2(add > 0, qPrintable(items.join(u'|')));
    QVERIFY(items.mid(0, add).contains(u"morning"_s));
    QCOMPARE(items.constLast(), u"Spell Check"_s);
    // A suggestion replaces the word, as a typed edit.
    menu->actions().at(items.indexOf(u"morning"_s))->trigger();
    QCOMPARE(f.bot.txtSend()->text(), u"good morning"_s);
    QCOMPARE(misspelt(f.bot), QString());
    f.bot.txtSend()->undo();
    QCOMPARE(f.bot.txtSend()->text(), u"good mornin"_s);
    delete menu;

    // Added, it is right from now on, and at the next start: the profile's own word list.
    menu = spelling(f.bot).menuAt(7, &f.bot);
    for (QAction *action : menu->actions()) {
        if (action->text() == u"Add to Dictionary"_s)
            action->trigger();
    }
    delete menu;
    QCOMPARE(misspelt(f.bot), QString());
    TestBot again(&f.settings);
    inEnglish(again);
    again.txtSend()->setText(u"mornin"_s);
    QCOMPARE(misspelt(again), QString());

    // On a word that is right, only the switch is the spelling's.
    menu = spelling(f.bot).menuAt(2, &f.bot);
    QVERIFY(!menu->actions().constFirst()->text().contains(u"Dictionary"_s));
    delete menu;
}

void TestComfort::spellCheckSwitchIsKept()
{
    BotFixture f;
    inEnglish(f.bot);
    f.bot.txtSend()->setText(u"mispelt"_s);
    QCOMPARE(misspelt(f.bot), u"mispelt"_s);
    QMenu *menu = spelling(f.bot).menuAt(0, &f.bot);
    QAction *toggle = menu->actions().constLast();
    QVERIFY(toggle->isChecked());
    toggle->trigger();
    delete menu;
    QCOMPARE(misspelt(f.bot), QString());
    TestBot again(&f.settings);
    inEnglish(again);
    again.txtSend()->setText(u"mispelt"_s);
    QCOMPARE(misspelt(again), QString());
    QVERIFY(!spelling(again).isEnabled());
}

// The window reads its dictionary once its first frame is shown, not before: a word typed
// until then is underlined once the dictionary is there.
void TestComfort::wordTypedAtStartIsMarkedOnceTheDictionaryIsRead()
{
    BotFixture f([](AccountSettings &settings) {
        WindowSettings(settings.fileName()).setSpellLanguage(u"en_US"_s);
    });
    EntrySpelling &words = spelling(f.bot);
    QSignalSpy ready(&words, &EntrySpelling::dictionaryReady);
    f.bot.txtSend()->insert(u"see you tomorow"_s);
    QVERIFY(!words.checker().hasDictionary());
    QCOMPARE(misspelt(f.bot), QString());
    QVERIFY(showActive(f.bot));
    QTRY_COMPARE(ready.size(), 1);
    QCOMPARE(words.checker().language(), u"en_US"_s);
    QCOMPARE(misspelt(f.bot), u"tomorow"_s);
    // And so on as one types.
    QTest::keyClicks(f.bot.txtSend(), u" agian"_s);
    QCOMPARE(misspelt(f.bot), u"tomorow|agian"_s);
}

// A language picked while the start's dictionary is still being read is the one that stays:
// the dictionary read is left unused, even if it was done already.
void TestComfort::languagePickedWhileTheStartReadsStays()
{
    QTemporaryDir dir;
    QFile aff(dir.filePath(u"xx_XX.aff"_s));
    QVERIFY(aff.open(QIODevice::WriteOnly));
    aff.write("SET UTF-8\n");
    aff.close();
    QFile dic(dir.filePath(u"xx_XX.dic"_s));
    QVERIFY(dic.open(QIODevice::WriteOnly));
    dic.write("1\nzorbl\n");
    dic.close();
    WindowSettings settings(dir.filePath(u"quorrel.ini"_s));
    settings.setSpellLanguage(u"en_US"_s);
    QLineEdit line;
    EntrySpelling words(line, settings, [](QStringView) { return false; },
                        {u"/usr/share/hunspell"_s, dir.path()});
    line.setText(u"zorbl tomorrow"_s);
    QSignalSpy ready(&words, &EntrySpelling::dictionaryReady);

    words.loadDictionary();
    QVERIFY(words.isLoading());
    words.setLanguage(u"xx_XX"_s);
    QVERIFY(!words.isLoading());
    // What the reading thread said before it was dropped is delivered now, and changes nothing.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(ready.size(), 0);
    QCOMPARE(words.checker().language(), u"xx_XX"_s);
    QCOMPARE(misspelt(line, words), u"tomorrow"_s);
    QCOMPARE(settings.spellLanguage(), u"xx_XX"_s);
    // Picked before the start asks for its dictionary, a language is not read over either.
    QLineEdit other;
    EntrySpelling early(other, settings, [](QStringView) { return false; },
                        {u"/usr/share/hunspell"_s, dir.path()});
    early.setLanguage(u"en_US"_s);
    early.loadDictionary();
    QVERIFY(!early.isLoading());
    QCOMPARE(early.checker().language(), u"en_US"_s);
}

// A click brings the window up, or hides it when it is the active one; the tray's menu says
// what the File menu says and does what it does.
void TestComfort::trayClickAndMenu()
{
    BotFixture f;
    TrayIcon &icon = tray(f.bot);
    icon.setAvailability([] { return true; });
    QVERIFY(showActive(f.bot));
    icon.toggleWindow();
    QVERIFY(f.bot.isHidden());
    icon.toggleWindow();
    QVERIFY(f.bot.isVisible());

    QCOMPARE(icon.connectItem()->text(), u"&Connect"_s);
    QCOMPARE(icon.menu()->actions().constLast()->text(), u"E&xit"_s);
    LoopbackServer server;
    pointAt(f.settings, server);
    icon.connectItem()->trigger();
    QCOMPARE(icon.connectItem()->text(), u"&Disconnect"_s);
    QVERIFY(server.waitForClient() >= 0);
    icon.exitItem()->trigger();
    QCOMPARE(f.bot.ends, 1);
}

void TestComfort::closeToTheTray_data()
{
    QTest::addColumn<bool>("trayThere");
    QTest::addColumn<bool>("closeToTray");
    QTest::addColumn<bool>("hidden");

    QTest::newRow("the setting off: the frame's close ends the window") << true << false << false;
    QTest::newRow("on: it hides the window") << true << true << true;
    QTest::newRow("on, but no tray: it ends the window") << false << true << false;
}

void TestComfort::closeToTheTray()
{
    QFETCH(bool, trayThere);
    QFETCH(bool, closeToTray);
    QFETCH(bool, hidden);

    ConnectedBot f;
    TrayIcon &icon = tray(f.bot);
    icon.setAvailability([trayThere] { return trayThere; });
    QCOMPARE(f.bot.mnuCloseToTray()->isEnabled(), trayThere);
    if (trayThere)
        f.bot.mnuCloseToTray()->setChecked(closeToTray);
    else
        WindowSettings(f.settings.fileName()).set(WindowSettings::closeToTray, closeToTray);
    QVERIFY(showActive(f.bot));
    QVERIFY(f.connectAndLogIn(u"zoe"_s));

    QCloseEvent close;
    QApplication::sendEvent(&f.bot, &close);
    QCOMPARE(close.isAccepted(), !hidden);
    QCOMPARE(icon.isWindowHidden(), hidden);
    // The connection stays either way until the program ends.
    QCOMPARE(f.bot.socket().State(), Winsock::sckConnected);
    QCOMPARE(QGuiApplication::quitOnLastWindowClosed(), !hidden);
    if (hidden) {
        icon.toggleWindow();
        QVERIFY(f.bot.isVisible());
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    }
}

void TestComfort::trayGoneBringsTheWindowBack()
{
    BotFixture f;
    TrayIcon &icon = tray(f.bot);
    bool there = true;
    icon.setAvailability([&there] { return there; });
    f.bot.mnuCloseToTray()->setChecked(true);
    QVERIFY(showActive(f.bot));
    f.bot.close();
    QVERIFY(f.bot.isHidden());
    icon.check();
    QVERIFY(f.bot.isHidden());
    there = false;
    QSignalSpy changed(&icon, &TrayIcon::availabilityChanged);
    icon.check();
    QCOMPARE(changed.size(), 1);
    QVERIFY(f.bot.isVisible());
    QVERIFY(!f.bot.mnuCloseToTray()->isEnabled());
}

// A click on a notification brings a window hidden in the tray up as the tray's own click
// does: from then on the window's close ends the program again, with Close to the Tray off.
void TestComfort::notificationBringsTheWindowOutOfTheTray()
{
    BotFixture f;
    TrayIcon &icon = tray(f.bot);
    icon.setAvailability([] { return true; });
    f.bot.mnuCloseToTray()->setChecked(true);
    QVERIFY(showActive(f.bot));
    f.bot.close();
    QVERIFY(icon.isWindowHidden());
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());

    auto *notifier = f.bot.findChild<DesktopNotifier *>(u"notifier"_s);
    QVERIFY(notifier);
    emit notifier->activationRequested();
    QVERIFY(f.bot.isVisible());
    QVERIFY(!icon.isWindowHidden());
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
}

void TestComfort::unreadMarksTheTray()
{
    ConnectedBot f;
    TrayIcon &icon = tray(f.bot);
    icon.setAvailability([] { return true; });
    QVERIFY(f.connectAndLogIn(u"zoe"_s));
    const qint64 plain = icon.icon()->icon().cacheKey();
    f.server.write(f.client, "1005 TALK bob 0010 \"hi all\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"<bob> hi all\r\n"_s));
    QVERIFY(!icon.hasUnread());
    f.server.write(f.client, "1004 WHISPER bob 0010 \"psst\"\r\n");
    QTRY_VERIFY(icon.hasUnread());
    QVERIFY(icon.icon()->icon().cacheKey() != plain);
    QVERIFY(showActive(f.bot));
    QTRY_VERIFY(!icon.hasUnread());
    QCOMPARE(icon.icon()->icon().cacheKey(), plain);
}

QUORREL_WINDOW_TEST_MAIN(TestComfort)
#include "tst_comfort.moc"
