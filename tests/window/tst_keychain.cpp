#include "accountdialog.h"
#include "probes.h"
#include "profile.h"
#include "testbot.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

// The password in a real system keychain: a Secret Service that the test run starts on a
// session bus of its own, with a keyring in a folder of its own (see tests/window/CMakeLists.txt).
class TestKeychain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void passwordGoesToTheKeychainOnly();
    void loginUsesTheStoredPassword();
    void aFetchThatWaitsToBeAsked();
    void eachProfileHasItsOwnPassword();

private:
    QTemporaryDir m_dir;
};

void TestKeychain::initTestCase()
{
    // secret-tool (libsecret-tools) confirms what the Secret Service holds.
    QVERIFY(!QStandardPaths::findExecutable(u"secret-tool"_s).isEmpty());
    QVERIFY(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
    QVERIFY(m_dir.isValid());
}

void TestKeychain::passwordGoesToTheKeychainOnly()
{
    const QString file = m_dir.filePath(u"quorrel.ini"_s);
    AccountSettings settings(file);
    settings.setAccountName(u"kim"_s);
    QVERIFY(waitForKeychain(settings));
    QVERIFY(settings.keychain().isAvailable());
    QCOMPARE(settings.accountPassword(), u"plonk"_s);
    QVERIFY(AccountDialog(settings).lblKeychain->isHidden());

    QSignalSpy settled(&settings.keychain(), &PasswordKeychain::settled);
    settings.setAccountPassword(u"s3cret, kept safe"_s);
    QCOMPARE(settings.accountPassword(), u"s3cret, kept safe"_s);
    QVERIFY(settled.wait(20000));
    QVERIFY(settings.keychain().isAvailable());
    QCOMPARE(settings.accountPassword(), u"s3cret, kept safe"_s);

    // It is in the Secret Service itself, and nowhere in the settings file.
    QProcess lookup;
    lookup.start(u"secret-tool"_s,
                 {u"lookup"_s, u"server"_s, u"Quorrel"_s, u"user"_s, u"AccountPassword"_s});
    QVERIFY(lookup.waitForFinished(20000));
    QCOMPARE(lookup.readAllStandardOutput(), QByteArray("s3cret, kept safe"));
    const QByteArray bytes = fileBytes(file);
    QVERIFY(bytes.contains("kim"));
    QVERIFY(!bytes.contains("s3cret"));

    // The next run fetches it at start. A dialog opened before the keychain answered shows
    // the stored password once it has come, and OK with the field untouched keeps it.
    AccountSettings nextRun(file);
    QVERIFY(nextRun.keychain().isFetching());
    {
        AccountDialog dialog(nextRun);
        QCOMPARE(dialog.txtPassword->text(), u"plonk"_s);
        QVERIFY(waitForKeychain(nextRun));
        QCOMPARE(dialog.txtPassword->text(), u"s3cret, kept safe"_s);
        dialog.accept();
    }
    QCOMPARE(nextRun.accountPassword(), u"s3cret, kept safe"_s);
    AccountSettings afterDialog(file);
    QVERIFY(waitForKeychain(afterDialog));
    QCOMPARE(afterDialog.accountPassword(), u"s3cret, kept safe"_s);

    // A changed password replaces the stored one.
    QSignalSpy changed(&nextRun.keychain(), &PasswordKeychain::settled);
    nextRun.setAccountPassword(u"newer"_s);
    QVERIFY(changed.wait(20000));
    AccountSettings third(file);
    QVERIFY(waitForKeychain(third));
    QCOMPARE(third.accountPassword(), u"newer"_s);
}

void TestKeychain::loginUsesTheStoredPassword()
{
    {
        AccountSettings earlier(m_dir.filePath(u"login.ini"_s));
        QSignalSpy settled(&earlier.keychain(), &PasswordKeychain::settled);
        earlier.setAccountPassword(u"from the keychain"_s);
        QVERIFY(settled.wait(20000));
    }
    LoopbackServer server;
    QTemporaryDir dir;
    AccountSettings settings(dir.filePath(u"quorrel.ini"_s));
    QVERIFY(waitForKeychain(settings));
    TestBot bot(&settings);
    pointAt(settings, server);
    bot.mnuConnect_Click();
    QCOMPARE(server.waitForClient(), 0);
    QTRY_COMPARE(server.received(0), loginBytes("plonk", "from the keychain"));
}

// The program asks for the stored password only once its window is on the screen. Until asked,
// the keychain runs no job and counts as fetching; the Account dialog and a login ask.
void TestKeychain::aFetchThatWaitsToBeAsked()
{
    const QString file = m_dir.filePath(u"asked.ini"_s);
    {
        AccountSettings earlier(file);
        QVERIFY(waitForKeychain(earlier));
        earlier.setAccountPassword(u"asked for"_s);
        QVERIFY(waitForKeychain(earlier));
    }
    const QString entry = QString::fromUtf16(AccountSettings::keychainKey);
    const auto whenAsked = PasswordKeychain::FirstFetch::WhenAsked;
    {
        AccountSettings settings(file, entry, whenAsked);
        QSignalSpy settled(&settings.keychain(), &PasswordKeychain::settled);
        QVERIFY(settings.keychain().isFetching());
        QVERIFY(!settled.wait(300));
        QCOMPARE(settings.accountPassword(), u"plonk"_s);
        AccountDialog dialog(settings);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.txtPassword->text(), u"asked for"_s, 20000);
    }
    LoopbackServer server;
    AccountSettings settings(file, entry, whenAsked);
    TestBot bot(&settings);
    pointAt(settings, server);
    bot.mnuConnect_Click();
    QCOMPARE(server.waitForClient(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(server.received(0), loginBytes("plonk", "asked for"), 20000);
}

// Two profiles, two accounts: each keeps its password under an entry of its own.
void TestKeychain::eachProfileHasItsOwnPassword()
{
    const Profile home;
    const Profile work(u"work"_s);
    {
        AccountSettings first(m_dir.filePath(u"home.ini"_s), home.keychainKey());
        AccountSettings second(m_dir.filePath(u"work.ini"_s), work.keychainKey());
        QVERIFY(waitForKeychain(first) && waitForKeychain(second));
        first.setAccountPassword(u"for home"_s);
        second.setAccountPassword(u"for work"_s);
        QVERIFY(waitForKeychain(first) && waitForKeychain(second));
    }
    AccountSettings homeAgain(m_dir.filePath(u"home.ini"_s), home.keychainKey());
    AccountSettings workAgain(m_dir.filePath(u"work.ini"_s), work.keychainKey());
    QVERIFY(waitForKeychain(homeAgain) && waitForKeychain(workAgain));
    QCOMPARE(homeAgain.accountPassword(), u"for home"_s);
    QCOMPARE(workAgain.accountPassword(), u"for work"_s);
}

QTEST_MAIN(TestKeychain)
#include "tst_keychain.moc"
