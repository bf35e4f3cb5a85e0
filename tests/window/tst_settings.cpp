/*
 * Checks that the account settings, the settings for reconnecting, sending and the window, and the
 * account dialog agree on what one ini file holds. Values are written through one object and read
 * back through a second one, through plain QSettings or as raw bytes, so a value that stayed in
 * the writer's memory is not taken for a stored one. Tests that need a file give it a temporary
 * folder of their own, while those that use the default location depend on the redirection done
 * once at the start. Where the password matters, the keychain's first answer is awaited before
 * anything is compared. The dialog is driven through its fields and accept(), then judged by what
 * the settings return afterwards.
 */
#include "accountdialog.h"
#include "probes.h"
#include "testbot.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

using namespace Qt::StringLiterals;

// The account settings and their dialog where no keychain service runs (the test's session bus
// points nowhere): the password a user sets is then kept for this run only.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the others and runs none of them if it fails. That order
    // matters for defaultSettingsAreQuorrels(), which writes to the default location and would
    // otherwise change the settings of whoever runs the test.
    void initTestCase();
    void defaults();
    void roundTrip();
    void defaultSettingsAreQuorrels();
    void earlierFileKeepsItsValues();
    void fileIsTheUsersAlone();
    void sendRule_data();
    void sendRule();
    void passwordKeptForThisRunOnly();
    void dialogShowsAndSaves();
    void dialogRefusesLineBreaks_data();
    void dialogRefusesLineBreaks();
    void dialogSavesRunOverridesOnlyWhenChanged_data();
    void dialogSavesRunOverridesOnlyWhenChanged();
    void accountMenuOpensTheDialog();

private:
    // A member and not a local, because the folder is deleted when this object goes, and settings
    // at the default location are still written by later tests.
    QTemporaryDir m_home;
};

void TestSettings::initTestCase()
{
    QVERIFY(m_home.isValid());
    keepUserSettingsIn(m_home);
}

void TestSettings::defaults()
{
    // Declared before the settings, here and in the tests below, so that it is destroyed after
    // them and the folder still exists while they live. The file itself has not been written, so
    // each value compared here is a fallback.
    QTemporaryDir dir;
    AccountSettings settings(dir.filePath(u"quorrel.ini"_s));
    QCOMPARE(settings.accountName(), u"plonk"_s);
    QCOMPARE(settings.accountPassword(), u"plonk"_s);
    QCOMPARE(settings.host(), u"localhost"_s);
    QCOMPARE(settings.port(), 6112);
    QVERIFY(settings.reconnectSettings().isOn());
    const ReconnectPolicy::Timing timing = settings.reconnectSettings().timing();
    QCOMPARE(timing.firstMsec, 10'000);
    QCOMPARE(timing.maxMsec, 300'000);
    QCOMPARE(timing.spread, 0.1);
    QCOMPARE(timing.steadyMsec, 60'000);
    QCOMPARE(settings.keychainWaitMsec(), 30'000);
}

void TestSettings::roundTrip()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"quorrel.ini"_s);
    {
        // The block ends this object before the file is read again, so the values below cannot
        // come from its members.
        AccountSettings settings(file);
        settings.setAccountName(u"Zoë"_s);
        settings.setHost(u"gateway.example"_s);
        settings.setPort(16112);
    }
    AccountSettings again(file);
    QCOMPARE(again.accountName(), u"Zoë"_s);
    QCOMPARE(again.host(), u"gateway.example"_s);
    QCOMPARE(again.port(), 16112);
    // Plain QSettings pins the group and key names. A getter and setter that shared a wrong key
    // would still pass the comparisons above.
    QSettings raw(file, QSettings::IniFormat);
    QCOMPARE(raw.value("Account/AccountName").toString(), u"Zoë"_s);
    QCOMPARE(raw.value("Account/Port").toInt(), 16112);

    // Read when asked for, so a change by another instance applies at once.
    AccountSettings(file).setAccountName(u"other"_s);
    // This object already returned "Zoë" above, so a value remembered from that first read would
    // show up here.
    QCOMPARE(again.accountName(), u"other"_s);

    again.reconnectSettings().setOn(false);
    // The braces fill firstMsec, maxMsec, spread and steadyMsec in that order, as the reads from
    // the third object confirm.
    again.reconnectSettings().setTiming({20, 640, 0.25, 5});
    again.setKeychainWaitMsec(300);
    AccountSettings third(file);
    QVERIFY(!third.reconnectSettings().isOn());
    QCOMPARE(third.reconnectSettings().timing().firstMsec, 20);
    QCOMPARE(third.reconnectSettings().timing().maxMsec, 640);
    QCOMPARE(third.reconnectSettings().timing().spread, 0.25);
    QCOMPARE(third.reconnectSettings().timing().steadyMsec, 5);
    QCOMPARE(third.keychainWaitMsec(), 300);

    // A value edited by hand into something that is not a wait reads as the default.
    raw.setValue("Reconnect/FirstMsec", u"soon"_s);
    raw.setValue("Reconnect/MaxMsec", -5);
    // A number can be refused as well as text: 2 is no valid spread, and the read below gives the
    // default 0.1, not the 0.25 stored before.
    raw.setValue("Reconnect/Spread", 2);
    raw.setValue("Account/KeychainWaitMsec", u"-1"_s);
    // Puts the edits into the file itself, as an editor would have, before the object that is
    // already open is asked again.
    raw.sync();
    QCOMPARE(third.reconnectSettings().timing().firstMsec, 10'000);
    QCOMPARE(third.reconnectSettings().timing().maxMsec, 300'000);
    QCOMPARE(third.reconnectSettings().timing().spread, 0.1);
    // The one timing value left alone keeps its stored 5 while its three neighbours fall back, so
    // a bad entry does not reset the whole group.
    QCOMPARE(third.reconnectSettings().timing().steadyMsec, 5);
    QCOMPARE(third.keychainWaitMsec(), 30'000);
}

void TestSettings::defaultSettingsAreQuorrels()
{
    // A foreign organization name shows that settings built without a file name do not follow the
    // application-wide one. It is not put back, so later tests in this process run under it too.
    QCoreApplication::setOrganizationName(u"Somebody"_s);
    AccountSettings settings;
    settings.setAccountName(u"from default"_s);
    QCOMPARE(QSettings(u"Quorrel"_s, u"Quorrel"_s).value("Account/AccountName").toString(),
             u"from default"_s);
    // Confirms that the redirection from initTestCase() holds for the default location.
    QVERIFY(QSettings(u"Quorrel"_s, u"Quorrel"_s).fileName().startsWith(m_home.path()));
}

// A file as Quorrel wrote it before the keys had groups: the same account, gateway and choices
// come out of it, and its keys end in their groups.
void TestSettings::earlierFileKeepsItsValues()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"quorrel.ini"_s);
    {
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Written as raw text so that no current code shapes the old layout. QSettings reads the
        // keys under [General] as keys without a group, and the file's \xeb escape as "ë".
        ini.write("[General]\n"
                  "AccountName=Zo\\xeb\n"
                  "Alerts=false\n"
                  "Host=gateway.example\n"
                  "KeepLogFile=true\n"
                  "KeychainWaitMsec=300\n"
                  "Port=16112\n"
                  "ShowUsers=true\n"
                  "Timestamps=true\n"
                  "\n"
                  "[Reconnect]\n"
                  "FirstMsec=20\n"
                  "On=false\n"
                  "\n"
                  "[Send]\n"
                  "BytesPerUnit=50\n");
    }
    // The second pass meets the file as the first left it, so the values must read the same before
    // and after the keys have moved.
    for (int run = 0; run < 2; ++run) {
        AccountSettings settings(file);
        QCOMPARE(settings.accountName(), u"Zoë"_s);
        QCOMPARE(settings.host(), u"gateway.example"_s);
        QCOMPARE(settings.port(), 16112);
        QCOMPARE(settings.keychainWaitMsec(), 300);
        QVERIFY(!settings.reconnectSettings().isOn());
        QCOMPARE(settings.reconnectSettings().timing().firstMsec, 20);
        QCOMPARE(settings.sendSettings().rule().bytesPerUnit, 50);
        // The window's choices are checked through the menus of a window built on these settings,
        // one of them stored as off so that not all four are expected to be checked.
        TestBot bot(&settings);
        QVERIFY(bot.mnuUsers()->isChecked());
        QVERIFY(bot.mnuTimestamps()->isChecked());
        QVERIFY(bot.mnuLogFile()->isChecked());
        QVERIFY(!bot.mnuAlerts()->isChecked());
    }
    QSettings raw(file, QSettings::IniFormat);
    // Outside any group, childKeys() lists just the keys at the top, so an empty list means that
    // each old key has left it.
    QCOMPARE(raw.childKeys(), QStringList());
    QCOMPARE(raw.value("Account/AccountName").toString(), u"Zoë"_s);
    QCOMPARE(raw.value("Window/ShowUsers").toBool(), true);

    // A value in its group is newer than one left at the top.
    raw.setValue("Host", u"older.example"_s);
    raw.sync();
    // The temporary settings object settles the conflict: the grouped host wins, and the stray key
    // at the top is gone when the file is opened anew below.
    QCOMPARE(AccountSettings(file).host(), u"gateway.example"_s);
    QVERIFY(!QSettings(file, QSettings::IniFormat).contains("Host"));
}

// The settings name the account and the gateway: no one else may read them, whatever the file
// was made with.
void TestSettings::fileIsTheUsersAlone()
{
    // QFile::permissions() also reports what the current user may do, as flags of their own.
    // Without the mask a file of mode 0600 would carry ReadUser and WriteUser too and never equal
    // the owner's two flags.
    const auto mode = [](const QString &file) {
        return QFile::permissions(file) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    };
    const QFileDevice::Permissions forTheOwner = QFile::ReadOwner | QFile::WriteOwner;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"quorrel.ini"_s);
    AccountSettings settings(file);
    settings.setAccountName(u"carol"_s);
    QCOMPARE(mode(file), forTheOwner);

    // Opens the file to group and others, so the next write has to narrow an existing file and not
    // merely create a new one properly.
    QVERIFY(QFile::setPermissions(file,
                                  QFile::permissions(file) | QFile::ReadGroup | QFile::ReadOther));
    // Written through another settings class on the same file, which shows that the restriction is
    // not special to the account's own setters.
    WindowSettings(file).set(WindowSettings::timestamps, true);
    QCOMPARE(mode(file), forTheOwner);
    QCOMPARE(AccountSettings(file).accountName(), u"carol"_s);
}

void TestSettings::sendRule_data()
{
    QTest::addColumn<QVariantMap>("stored");
    // bytes per unit, window seconds, refusing units, longest line, margin
    QTest::addColumn<QList<int>>("rule");

    // These five defaults come back in each row below that holds unusable values.
    QTest::newRow("nothing stored") << QVariantMap{} << QList<int>{40, 5, 5, 200, 250};
    QTest::newRow("another gateway's") << QVariantMap{{u"Send/BytesPerUnit"_s, 50},
                                                      {u"Send/WindowSeconds"_s, 10},
                                                      {u"Send/RefuseUnits"_s, 8},
                                                      {u"Send/MaxLineBytes"_s, 400},
                                                      {u"Send/MarginMsec"_s, 0}}
                                       << QList<int>{50, 10, 8, 400, 0};
    QTest::newRow("out of range") << QVariantMap{{u"Send/BytesPerUnit"_s, 3},
                                                 {u"Send/WindowSeconds"_s, 0},
                                                 {u"Send/RefuseUnits"_s, 1},
                                                 {u"Send/MaxLineBytes"_s, -200},
                                                 {u"Send/MarginMsec"_s, 60001}}
                                  << QList<int>{40, 5, 5, 200, 250};
    // QVariant::toInt() gives 0 for text it cannot convert, and the second row shows that a margin
    // of 0 is valid. The reader therefore has to tell an unreadable value from a stored 0. The
    // three keys not stored here take their defaults as well.
    QTest::newRow("not numbers") << QVariantMap{{u"Send/BytesPerUnit"_s, u"forty"_s},
                                                {u"Send/MarginMsec"_s, QString()}}
                                 << QList<int>{40, 5, 5, 200, 250};
}

// The send rule is read from the settings value by value, each falling back to its default.
void TestSettings::sendRule()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QList<int>, rule);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"quorrel.ini"_s);
    {
        // Leaving the block destroys this object, which writes its values out before the settings
        // open the file.
        QSettings raw(file, QSettings::IniFormat);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            raw.setValue(it.key(), it.value());
    }
    AccountSettings settings(file);
    const SendRule read = settings.sendSettings().rule();
    QCOMPARE((QList<int>{read.bytesPerUnit, read.windowSeconds, read.refuseUnits, read.maxLineBytes,
                         read.marginMsec}),
             rule);

    // Takes the rule through the setter into a second, fresh file. Only the row with another
    // gateway's values proves that something was stored: in the others the defaults would come
    // back even from an empty file.
    AccountSettings other(dir.filePath(u"other.ini"_s));
    other.sendSettings().setRule(read);
    const SendRule back = other.sendSettings().rule();
    QCOMPARE((QList<int>{back.bytesPerUnit, back.windowSeconds, back.refuseUnits, back.maxLineBytes,
                         back.marginMsec}),
             rule);
}

void TestSettings::passwordKeptForThisRunOnly()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"quorrel.ini"_s);
    AccountSettings settings(file);
    // The keychain's first answer has to be over before the spy below exists, or that answer could
    // be taken for the one to the new password.
    QVERIFY(waitForKeychain(settings));
    QVERIFY(!settings.keychain().isAvailable());
    QCOMPARE(settings.accountPassword(), u"plonk"_s);

    QSignalSpy settled(&settings.keychain(), &PasswordKeychain::settled);
    settings.setAccountName(u"carol"_s);
    settings.setAccountPassword(u"Pa55-w0rd"_s);
    // Held at once, so a connection that comes up now logs in with it.
    QCOMPARE(settings.accountPassword(), u"Pa55-w0rd"_s);
    // wait() counts just the signals that arrive while it waits. The answer must therefore come
    // through the event loop, and one emitted from inside the setter would end in a timeout here.
    QVERIFY(settled.wait(10000));
    QVERIFY(!settings.keychain().isAvailable());
    // The failed attempt to store the password must not drop the copy held in memory.
    QCOMPARE(settings.accountPassword(), u"Pa55-w0rd"_s);

    const QByteArray bytes = fileBytes(file);
    // A control for the two checks after it: on an empty or unread file they would pass without
    // proving anything.
    QVERIFY(bytes.contains("carol"));
    QVERIFY(!bytes.contains("Pa55-w0rd"));
    QVERIFY(!bytes.contains("AccountPassword"));
    AccountSettings nextRun(file);
    // The first settings object is still alive and holds the new password, so this also shows that
    // the password belongs to that object and is not shared within the process.
    QCOMPARE(nextRun.accountPassword(), u"plonk"_s);
}

void TestSettings::dialogShowsAndSaves()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"quorrel.ini"_s);
    AccountSettings settings(file);
    QVERIFY(waitForKeychain(settings));
    settings.setAccountName(u"dave"_s);

    // The dialog takes its values when it is built, so the name has to be set before this. It is
    // never shown in this test, which is why its labels are asked for isHidden(): isVisible() is
    // false for any child of an unshown window.
    AccountDialog dialog(settings);
    QCOMPARE(dialog.txtName->text(), u"dave"_s);
    QCOMPARE(dialog.txtPassword->text(), u"plonk"_s);
    QCOMPARE(dialog.txtPassword->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.txtHost->text(), u"localhost"_s);
    QCOMPARE(dialog.spnPort->value(), 6112);
    QVERIFY(dialog.chkReconnect->isChecked());
    QVERIFY(dialog.chkRejoin->isChecked());
    QCOMPARE(dialog.txtChannel->text(), QString());
    // One line says the password will not outlive this run.
    QVERIFY(!dialog.lblKeychain->isHidden());
    QVERIFY(dialog.lblKeychain->text().contains(u"this run only"_s));
    QVERIFY(!dialog.lblKeychain->text().contains(u'\n'));

    dialog.txtName->setText(u"erin"_s);
    dialog.txtPassword->setText(u"hunter2"_s);
    dialog.txtHost->setText(u"127.0.0.1"_s);
    dialog.spnPort->setValue(7000);
    dialog.chkReconnect->setChecked(false);
    dialog.chkRejoin->setChecked(false);
    dialog.txtChannel->setText(u"Den of Thieves"_s);
    // Called directly, as no event loop runs the dialog here; the values are saved by the time it
    // returns.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!settings.reconnectSettings().rejoins());
    QCOMPARE(settings.channelToJoin(), u"Den of Thieves"_s);
    QCOMPARE(AccountDialog(settings).txtChannel->text(), u"Den of Thieves"_s);
    QCOMPARE(settings.accountName(), u"erin"_s);
    QCOMPARE(settings.accountPassword(), u"hunter2"_s);
    QCOMPARE(settings.host(), u"127.0.0.1"_s);
    QCOMPARE(settings.port(), 7000);
    QVERIFY(!settings.reconnectSettings().isOn());
    QVERIFY(!fileBytes(file).contains("hunter2"));
    QVERIFY(!AccountDialog(settings).chkReconnect->isChecked());
}

void TestSettings::dialogRefusesLineBreaks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("channel");
    // A fragment of the message, not the whole of it. Each row spoils exactly one field, so the
    // fragment also tells which check refused the dialog.
    QTest::addColumn<QString>("problem");

    QTest::newRow("CR in name") << u"ev\ril"_s << u"pw"_s << QString()
                                << u"name must not contain a line break"_s;
    QTest::newRow("LF in name") << u"evil\n"_s << u"pw"_s << QString()
                                << u"name must not contain a line break"_s;
    QTest::newRow("CR LF in password")
        << u"frank"_s << u"p\r\nw"_s << QString() << u"password must not contain a line break"_s;
    QTest::newRow("LF in password")
        << u"frank"_s << u"\npw"_s << QString() << u"password must not contain a line break"_s;
    QTest::newRow("a command for a channel")
        << u"frank"_s << u"pw"_s << u"/quit"_s << u"begin with \"/\""_s;
    // The slash is not at the start here, so the line break has to be what is reported, unlike in
    // the row above.
    QTest::newRow("LF in a channel") << u"frank"_s << u"pw"_s << u"Den\n/quit"_s << u"line break"_s;
    QTest::newRow("a control in a channel")
        << u"frank"_s << u"pw"_s << u"Den\u0007"_s << u"control character"_s;
}

void TestSettings::dialogRefusesLineBreaks()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, channel);
    QFETCH(QString, problem);

    QTemporaryDir dir;
    AccountSettings settings(dir.filePath(u"quorrel.ini"_s));
    QVERIFY(waitForKeychain(settings));
    AccountDialog dialog(settings);
    // Shown because the checks after accept() ask for isVisible(), which means nothing for a
    // dialog that was never open.
    dialog.show();
    dialog.txtName->setText(name);
    dialog.txtPassword->setText(password);
    dialog.txtChannel->setText(channel);
    // A valid change beside the bad field: if saving began before all fields were checked, this
    // host would turn up in the settings.
    dialog.txtHost->setText(u"elsewhere"_s);
    dialog.accept();

    QVERIFY(dialog.isVisible());
    // Rejected is also the result of a dialog that has not finished, so this says that accept()
    // did not go through. That the dialog stayed open is told by isVisible() above.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.lblProblem->isVisible());
    QVERIFY(dialog.lblProblem->text().contains(problem));
    // Nothing of a refused dialog is saved.
    QCOMPARE(settings.accountName(), u"plonk"_s);
    QCOMPARE(settings.accountPassword(), u"plonk"_s);
    QCOMPARE(settings.host(), u"localhost"_s);
    QCOMPARE(settings.channelToJoin(), QString());
}

void TestSettings::dialogSavesRunOverridesOnlyWhenChanged_data()
{
    // A null string stands for a field the test does not touch.
    QTest::addColumn<QString>("editedHost");
    QTest::addColumn<QString>("hostNow");
    QTest::addColumn<QString>("savedHost");

    // Left as it is, the command line's host is what the next connection uses, and the saved
    // one stays for the next run.
    QTest::newRow("untouched") << QString() << u"127.0.0.1"_s << u"saved.example"_s;
    // Changed, it is saved and holds from now on, as any change in the dialog does.
    QTest::newRow("host changed") << u"edited.example"_s << u"edited.example"_s
                                  << u"edited.example"_s;
}

void TestSettings::dialogSavesRunOverridesOnlyWhenChanged()
{
    QFETCH(QString, editedHost);
    QFETCH(QString, hostNow);
    QFETCH(QString, savedHost);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"quorrel.ini"_s);
    AccountSettings settings(file);
    QVERIFY(waitForKeychain(settings));
    settings.setAccountName(u"saved-name"_s);
    settings.setHost(u"saved.example"_s);
    settings.setPort(1000);
    // Name, host and port in that order; std::nullopt leaves the name without an override. From
    // here host() and port() differ from what the file holds.
    settings.setRunOverrides({std::nullopt, u"127.0.0.1"_s, 7000});
    // Taken before the dialog exists, as the baseline for what accepting it may write.
    const QByteArray savedBytes = fileBytes(file);

    AccountDialog dialog(settings);
    // What the next connection will use, and a line that says where the host and port come from.
    QCOMPARE(dialog.txtName->text(), u"saved-name"_s);
    QCOMPARE(dialog.txtHost->text(), u"127.0.0.1"_s);
    QCOMPARE(dialog.spnPort->value(), 7000);
    QVERIFY(!dialog.lblRunOverride->isHidden());
    QVERIFY(dialog.lblRunOverride->text().contains(u"host, port"_s));
    // The label lists just the overridden fields. This is a plain substring test, so a wording
    // with "hostname" in it would fail too.
    QVERIFY(!dialog.lblRunOverride->text().contains(u"name"_s));

    if (!editedHost.isNull())
        dialog.txtHost->setText(editedHost);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    QCOMPARE(settings.host(), hostNow);
    // Overrides are judged field by field. With the host edited to edited.example, the untouched
    // port still gives 7000 in this run, while the next run reads the saved 1000.
    QCOMPARE(settings.port(), 7000);
    QCOMPARE(settings.accountName(), u"saved-name"_s);
    AccountSettings nextRun(file);
    QCOMPARE(nextRun.host(), savedHost);
    QCOMPARE(nextRun.port(), 1000);
    if (editedHost.isNull())
        QCOMPARE(fileBytes(file), savedBytes);

    // Without a value from the command line the line stays hidden.
    QVERIFY(AccountDialog(nextRun).lblRunOverride->isHidden());
}

void TestSettings::accountMenuOpensTheDialog()
{
    BotFixture f;
    f.bot.show();
    QString title;
    // Queued before the menu is triggered, because the trigger below must not return until the
    // dialog has closed. The timer then fires in the dialog's own event loop.
    QTimer::singleShot(0, &f.bot, [&] {
        auto *dialog = qobject_cast<AccountDialog *>(QApplication::activeModalWidget());
        // QVERIFY here would leave only the lambda. Returning keeps the title empty, and the
        // comparison at the end reports it.
        if (!dialog)
            return;
        title = dialog->windowTitle();
        dialog->txtName->setText(u"grace"_s);
        dialog->accept();
    });
    // Ends the test with a failure instead of a hang if the dialog is still open after five
    // seconds. The window is the timer's context, so the timer is dropped with it when the test
    // ends sooner.
    QTimer::singleShot(5000, &f.bot, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    f.bot.mnuAccount()->trigger();
    QCOMPARE(title, u"Account"_s);
    QCOMPARE(f.settings.accountName(), u"grace"_s);
}

QUORREL_WINDOW_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
