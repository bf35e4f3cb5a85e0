#include "accountdialog.h"
#include "statusline.h"
#include "testbot.h"
#include "uilanguage.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

using namespace Qt::StringLiterals;

// The window in the language of the user's desktop, German here (the test runs with
// LANGUAGE=de): its menus, its dialogs with Qt's own buttons, its status line; the log's
// entries, Qt's descriptions of the socket's errors among them, stay as they are in English.
class TestWindowLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menusAreGerman_data();
    void menusAreGerman();
    void aDialogAndItsButtonsAreGerman();
    void aFailedConnectionIsGermanInTheStatusLineOnly();
    void theLogSaysInEnglishWhatTheStatusLineSaysInGerman();
    void aHistoryThatCannotBeMadeIsGermanInTheStatusLineOnly();
    void qtsDescriptionsThatTheLogShowsStayEnglish_data();
    void qtsDescriptionsThatTheLogShowsStayEnglish();
};

void TestWindowLanguage::initTestCase()
{
    QCOMPARE(UiLanguage::install(QLocale::system().uiLanguages(),
                                 QStringLiteral(QUORREL_BUILD_TRANSLATIONS)),
             u"de"_s);
}

void TestWindowLanguage::menusAreGerman_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("File") << u"mnuFile"_s << u"&Datei"_s;
    QTest::newRow("File > Connect") << u"mnuConnect"_s << u"&Verbinden"_s;
    QTest::newRow("File > Account") << u"mnuAccount"_s << u"&Konto…"_s;
    QTest::newRow("File > Exit") << u"mnuExit"_s << u"&Beenden"_s;
    QTest::newRow("View") << u"mnuView"_s << u"&Ansicht"_s;
    QTest::newRow("View > Joins and Leaves") << u"mnuJoinsAndLeaves"_s << u"Kommen und &Gehen"_s;
    QTest::newRow("Settings") << u"mnuSettings"_s << u"&Einstellungen"_s;
    QTest::newRow("Help") << u"mnuHelp"_s << u"&Hilfe"_s;
}

void TestWindowLanguage::menusAreGerman()
{
    QFETCH(QString, name);
    QFETCH(QString, text);

    BotFixture f;
    const QObject *found = f.bot.findChild<QObject *>(name);
    QVERIFY2(found, qPrintable(name));
    if (const auto *menu = qobject_cast<const QMenu *>(found))
        QCOMPARE(menu->title(), text);
    else
        QCOMPARE(found->property("text").toString(), text);
}

void TestWindowLanguage::aDialogAndItsButtonsAreGerman()
{
    BotFixture f;
    AccountDialog dialog(f.settings, &f.bot);
    QCOMPARE(dialog.windowTitle(), u"Konto"_s);
    const auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QVERIFY(buttons->button(QDialogButtonBox::Cancel));
    // Qt's own words, from its German translation.
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), u"Abbrechen"_s);
}

// The status line names what failed in German; the log keeps the socket's description as Qt
// words it in English.
void TestWindowLanguage::aFailedConnectionIsGermanInTheStatusLineOnly()
{
    BotFixture f;
    QCOMPARE(f.bot.statusLine()->connection(), u"Nicht verbunden"_s);
    // Once failed, it stays so: no reconnect's wait joins the status.
    f.settings.reconnectSettings().setOn(false);
    LoopbackServer server;
    pointAt(f.settings, server);
    const quint16 port = server.port();
    server.stopListening();
    QSignalSpy errors(&f.bot.socket(), &Winsock::Error);

    f.bot.mnuConnect_Click();
    QCOMPARE(f.bot.mnuConnect()->text(), u"&Trennen"_s);
    QVERIFY(errors.wait(30000));
    QCOMPARE(f.bot.logText(), u"Connection refused\r\n"_s);
    QTRY_COMPARE(f.bot.statusLine()->connection(),
                 u"Verbindung abgelehnt von 127.0.0.1:%1"_s.arg(port));
}

// No name after the login: the window's own words, in the log in English and in the status
// line in German.
void TestWindowLanguage::theLogSaysInEnglishWhatTheStatusLineSaysInGerman()
{
    ConnectedBot f;
    f.bot.client().setNameWaitMsec(300);
    QVERIFY(f.connectAndLogIn());
    QTRY_COMPARE(f.bot.statusLine()->connection(),
                 u"Kein Name vom Gateway 1 s nach der Anmeldung: Konto oder Passwort sind "
                 "vielleicht falsch (Datei > Konto…)"_s);
    QCOMPARE(f.bot.logText(), u"No name from the gateway 1 s after the login: the account or "
                              "password may be wrong (File > Account…)\r\n"_s);
}

// The history's problem, which the window puts in the log and the status line alike.
void TestWindowLanguage::aHistoryThatCannotBeMadeIsGermanInTheStatusLineOnly()
{
    QTemporaryDir data;
    QFile blocker(data.filePath(u"not-a-folder"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = QDir::toNativeSeparators(blocker.fileName());
    BotFixture f;
    f.bot.openHistory(blocker.fileName() + u"/history.sqlite"_s);
    QTRY_COMPARE(f.bot.statusLine()->history(),
                 u"der Ordner %1 kann nicht angelegt werden"_s.arg(folder));
    QCOMPARE(f.bot.logText(), u"the folder %1 cannot be made\r\n"_s.arg(folder));
}

void TestWindowLanguage::qtsDescriptionsThatTheLogShowsStayEnglish_data()
{
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("description");

    QTest::newRow("the socket's") << QByteArray("QAbstractSocket")
                                  << QByteArray("Connection refused");
    QTest::newRow("the socket engine's")
        << QByteArray("QNativeSocketEngine") << QByteArray("The remote host closed the connection");
    QTest::newRow("the host lookup's")
        << QByteArray("QHostInfoAgent") << QByteArray("Host not found");
    QTest::newRow("a core's link")
        << QByteArray("QLocalSocket") << QByteArray("%1: Connection refused");
    QTest::newRow("ssh to a core elsewhere")
        << QByteArray("QProcess") << QByteArray("Process failed to start");
    QTest::newRow("the history's database")
        << QByteArray("QSQLiteResult") << QByteArray("Unable to fetch row");
}

// Qt has these in German; Quorrel shows them as Qt words them in English.
void TestWindowLanguage::qtsDescriptionsThatTheLogShowsStayEnglish()
{
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, description);

    QTranslator qt;
    QVERIFY(qt.load(QLocale(u"de"_s), u"qtbase"_s, u"_"_s,
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QVERIFY(!qt.translate(context, description).isEmpty());
    QCOMPARE(QCoreApplication::translate(context, description), QString::fromUtf8(description));
}

QUORREL_WINDOW_TEST_MAIN(TestWindowLanguage)
#include "tst_windowlanguage.moc"
