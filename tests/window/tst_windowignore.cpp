#include "desktop/messagealert.h"
#include "feedarrival.h"
#include "ignorelist.h"
#include "ignoresettings.h"
#include "logfile.h"
#include "names/ignoredusersdialog.h"
#include "names/namemenu.h"
#include "receivepath.h"
#include "statusline.h"
#include "testbot.h"
#include "userlistmodel.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

// Ignoring users through the window: what of theirs is held back and what still shows, the
// count in the status line, the list kept in the settings and changed only from the menus.
class TestWindowIgnore : public QObject
{
    Q_OBJECT

private slots:
    void heldBack_data();
    void heldBack();
    void hiddenCountedInTheChannel();
    void commandsGoAsTyped_data();
    void commandsGoAsTyped();
    void keptInTheSettings_data();
    void keptInTheSettings();
    void survivesARestart();
};

namespace {

// Everything the log files under a folder hold, in no particular order of files.
QString logFilesIn(const QString &folder)
{
    QString all;
    QDirIterator it(folder, {u"*.log"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(file.readAll());
    }
    return all;
}

QAction *itemOf(QMenu *menu, const QString &text)
{
    for (QAction *item : menu->actions()) {
        if (item->text() == text)
            return item;
    }
    return nullptr;
}

const QByteArray lobby = "1007 CHANNEL \"Lobby\"\r\n1001 USER me 0010 [CHAT]\r\n"
                         "1001 USER zoe 0010 [CHAT]\r\n1001 USER bob 0010 [CHAT]\r\n";

} // namespace

void TestWindowIgnore::heldBack_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown"); // the entry, or nothing: held back
    QTest::addColumn<bool>("alerted");
    QTest::addColumn<QStringList>("users");

    const QStringList all{u"bob"_s, u"me"_s, u"zoe"_s};
    // zoe is ignored as "ZOE"; each text names the user, so that shown it would alert.
    QTest::newRow("talk") << QByteArray("1005 TALK zoe 0010 \"hi me\"\r\n") << QString() << false
                          << all;
    QTest::newRow("emote") << QByteArray("1023 EMOTE zoe 0010 \"pokes me\"\r\n") << QString()
                           << false << all;
    QTest::newRow("whisper from them")
        << QByteArray("1004 WHISPER zoe 0010 \"psst me\"\r\n") << QString() << false << all;
    QTest::newRow("whisper to them") << QByteArray("1010 WHISPER zoe 0010 \"go away\"\r\n")
                                     << u"<To: zoe> go away"_s << false << all;
    QTest::newRow("leave") << QByteArray("1003 LEAVE zoe 0010\r\n") << u"zoe left"_s << false
                           << QStringList{u"bob"_s, u"me"_s};
    QTest::newRow("leave and join")
        << QByteArray("1003 LEAVE zoe 0010\r\n1002 JOIN zoe 0010 [CHAT]\r\n")
        << u"zoe left\r\nzoe joined using [CHAT]"_s << false << all;
    QTest::newRow("another user's talk about them")
        << QByteArray("1005 TALK bob 0010 \"zoe, leave me be\"\r\n") << u"<bob> zoe, leave me be"_s
        << true << all;
    QTest::newRow("a name that begins like theirs")
        << QByteArray("1004 WHISPER zoey 0010 \"psst me\"\r\n") << u"<From: zoey> psst me"_s << true
        << all;
}

// What an ignored user says is not shown, not written to the log file and not alerted, on the
// taskbar or in a notification; who comes and goes still is, so the list stays true.
void TestWindowIgnore::heldBack()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    QFETCH(bool, alerted);
    QFETCH(QStringList, users);

    ConnectedBot f;
    QTemporaryDir logs;
    f.bot.logFile().setDirectory(logs.path());
    f.bot.mnuLogFile()->setChecked(true);
    f.bot.ignoreList().add(u"ZOE"_s);
    QVERIFY(f.connectAndLogIn(u"me"_s));
    f.server.write(f.client, lobby);
    QTRY_COMPARE(f.bot.users().count(), 3);
    const QString before = f.bot.logText();
    // What the desktop notifications are made from.
    QSignalSpy forUser(f.bot.findChild<MessageAlert *>(), &MessageAlert::messageForUser);

    f.server.write(f.client, line + "1016 INFO \"done\"\r\n");
    QTRY_VERIFY(f.bot.logText().endsWith(u"done\r\n"_s));
    const QString entries = shown.isEmpty() ? QString() : shown + u"\r\n"_s;
    QCOMPARE(f.bot.logText(), before + entries + u"done\r\n"_s);
    QCOMPARE(f.bot.attentions, alerted ? 1 : 0);
    QCOMPARE(forUser.size(), alerted ? 1 : 0);
    QStringList names;
    for (int row = 0; row < f.bot.users().rowCount(); ++row)
        names << f.bot.users().index(row).data(UserListModel::NameRole).toString();
    QCOMPARE(names, users);
    const QString file = logFilesIn(logs.path());
    QVERIFY2(file.contains(u"zoe is here using [CHAT]"_s), qPrintable(file));
    QCOMPARE(file.contains(u"psst me"_s) || file.contains(u"hi me"_s) ||
                 file.contains(u"pokes me"_s),
             shown.contains(u"psst me"_s));
    QCOMPARE(f.bot.statusLine()->hiddenLines(), shown.isEmpty() ? 1 : 0);
}

// The status line counts what was held back in the channel since it was joined, and says
// nothing of it while there is nothing.
void TestWindowIgnore::hiddenCountedInTheChannel()
{
    ConnectedBot f;
    f.bot.ignoreList().add(u"zoe"_s);
    QVERIFY(f.connectAndLogIn(u"me"_s));
    StatusLine *status = f.bot.statusLine();
    int arrivals = 0;
    const auto after = [&](const QByteArray &lines) {
        const QByteArray done = "done " + QByteArray::number(++arrivals);
        f.server.write(f.client, lines + "1016 INFO \"" + done + "\"\r\n");
        const bool answered = QTest::qWaitFor(
            [&] { return f.bot.logText().endsWith(QString::fromLatin1(done + "\r\n")); });
        return answered ? status->text() : u"(no answer)"_s;
    };
    const auto says = [](const QString &text) {
        return text.contains(u"from ignored users hidden"_s) ? text.section(u" · "_s, -1)
                                                             : QString();
    };

    QCOMPARE(says(after(lobby)), QString());
    QCOMPARE(says(after("1005 TALK zoe 0010 \"a\"\r\n1023 EMOTE zoe 0010 \"b\"\r\n"
                        "1005 TALK bob 0010 \"c\"\r\n1004 WHISPER zoe 0010 \"d\"\r\n")),
             u"3 lines from ignored users hidden"_s);
    QCOMPARE(says(after("1007 CHANNEL \"Clan\"\r\n")), QString());
    QCOMPARE(says(after("1005 TALK zoe 0010 \"e\"\r\n")), u"1 line from ignored users hidden"_s);
    // Stopping shows what comes from now on; what was hidden stays counted.
    f.bot.ignoreList().remove(u"zoe"_s);
    QCOMPARE(says(after("1005 TALK zoe 0010 \"f\"\r\n")), u"1 line from ignored users hidden"_s);
    f.server.closeClient(f.client);
    QTRY_VERIFY(f.bot.logText().endsWith(u"Server closed connection\r\n"_s));
    QCOMPARE(says(status->text()), QString());
}

void TestWindowIgnore::commandsGoAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("ignored"); // before, and after

    QTest::newRow("/ignore") << u"/ignore zoe"_s << QStringList();
    QTest::newRow("/squelch") << u"/squelch zoe"_s << QStringList();
    QTest::newRow("/unignore") << u"/unignore zoe"_s << QStringList{u"zoe"_s};
    QTest::newRow("/unsquelch, in another case") << u"/UNSQUELCH Zoe"_s << QStringList{u"zoe"_s};
}

// The gateway has commands of its own by these names: they go to it as typed, and the list
// is changed from the menus only.
void TestWindowIgnore::commandsGoAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, ignored);

    ConnectedBot f;
    f.bot.ignoreList().load(ignored);
    QVERIFY(f.connectAndLogIn(u"me"_s));
    const QByteArray login = f.server.received(f.client);
    f.bot.txtSend()->setText(typed);
    f.bot.cmdSend_Click();
    QTRY_COMPARE(f.server.received(f.client), login + typed.toUtf8() + "\r\n");
    QCOMPARE(f.bot.ignoreList().names(), ignored);
}

void TestWindowIgnore::keptInTheSettings_data()
{
    QTest::addColumn<QStringList>("names");

    QTest::newRow("none") << QStringList();
    QTest::newRow("one") << QStringList{u"zoe"_s};
    QTest::newRow("one with a comma") << QStringList{u"a,b"_s};
    QTest::newRow("what an INI file treats apart") << QStringList{
        u"\"quoted\""_s, u"@at"_s, u"a;b"_s, u"a=b"_s, u"back\\slash"_s, u"#hash"_s, u" space "_s};
    QTest::newRow("beyond ASCII") << QStringList{u"Ölaf"_s, u"émile"_s, u"名前"_s};
}

void TestWindowIgnore::keptInTheSettings()
{
    QFETCH(QStringList, names);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"quorrel.ini"_s);
    IgnoreList list;
    IgnoreSettings(file).keep(list);
    QVERIFY(list.isEmpty());
    for (const QString &name : names)
        list.add(name);
    list.add(u"extra"_s);
    list.remove(u"EXTRA"_s);

    IgnoreList again;
    IgnoreSettings(file).keep(again);
    QCOMPARE(again.names(), list.names());
    QCOMPARE(again.names().size(), names.size());
}

// Ignored from the menu on a name, remembered at the next start; no longer ignored from
// Settings > Ignored Users, and that is remembered too.
void TestWindowIgnore::survivesARestart()
{
    QTemporaryDir dir;
    AccountSettings settings(dir.filePath(u"quorrel.ini"_s));
    {
        TestBot bot(&settings);
        std::unique_ptr<QMenu> menu(bot.nameMenu().menuFor(u"zoe"_s, &bot));
        itemOf(menu.get(), u"&Ignore"_s)->trigger();
        QCOMPARE(bot.ignoreList().names(), QStringList{u"zoe"_s});
    }
    {
        TestBot bot(&settings);
        QCOMPARE(bot.ignoreList().names(), QStringList{u"zoe"_s});
        feedArrival(bot.chatView(), "1005 TALK Zoe 0010 \"hi\"\r\n1005 TALK bob 0010 \"yo\"\r\n");
        QCOMPARE(bot.logText(), u"<bob> yo\r\n"_s);
        std::unique_ptr<QMenu> menu(bot.nameMenu().menuFor(u"Zoe"_s, &bot));
        QVERIFY(itemOf(menu.get(), u"Stop &Ignoring"_s));

        QVERIFY(!bot.findChild<IgnoredUsersDialog *>());
        bot.mnuIgnored()->trigger();
        auto *dialog = bot.findChild<IgnoredUsersDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->lstIgnored->count(), 1);
        dialog->lstIgnored->setCurrentRow(0);
        dialog->cmdRemove->click();
        QCOMPARE(dialog->lstIgnored->count(), 0);
        QVERIFY(bot.ignoreList().isEmpty());
        // Opened again while open, it is the same one.
        bot.mnuIgnored()->trigger();
        QCOMPARE(bot.findChildren<IgnoredUsersDialog *>().size(), 1);
    }
    TestBot bot(&settings);
    QVERIFY(bot.ignoreList().isEmpty());
}

QUORREL_WINDOW_TEST_MAIN(TestWindowIgnore)
#include "tst_windowignore.moc"
