/*
 * Builds the window under test and drives it against a loopback gateway. The TestBot overrides
 * count or record what the window does and pass it on to frmBot only when a flag asks for that,
 * while the free functions keep settings, keychain and focus under the test's control.
 */
#include "testbot.h"

#include "desktop/taskbarmark.h"

#include <QSettings>

TestBot::TestBot(AccountSettings *settings)
    : frmBot(settings), WindowParts(static_cast<const QWidget &>(*this))
{
    // Done in the body because the lookup needs the part that frmBot's constructor has made.
    taskbarMark().setMark([this](QWidget *) { ++attentions; });
}

TestBot::TestBot(AccountSettings *settings, std::unique_ptr<CoreLink> link)
    : frmBot(settings, std::move(link)), WindowParts(static_cast<const QWidget &>(*this)),
      m_ofCore(true)
{
    taskbarMark().setMark([this](QWidget *) { ++attentions; });
}

void TestBot::showNameBox(const QString &name)
{
    nameBoxes << name;
    // Read before the callback runs, since that may change the log.
    logAtNameBox << logText();
    if (onNameBox)
        onNameBox(name);
    if (realNameBoxes)
        frmBot::showNameBox(name);
    else
        nameBoxClosed();
}

AccountSettings *BotFixture::prepared(AccountSettings &settings, const Prepare &prepare)
{
    // Runs while bot is being initialised; settings is declared before bot and so already exists.
    if (prepare)
        prepare(settings);
    return &settings;
}

void TestBot::endProgram()
{
    ++ends;
    // A window of a core has no socket of its own.
    if (!m_ofCore)
        stateAtEnd = socket().State();
    if (endForReal)
        frmBot::endProgram();
}

void TestBot::holdSendClock()
{
    m_sendClock.emplace(client().sendQueue());
}

bool TestBot::passTime(std::chrono::milliseconds time)
{
    // Also false when holdSendClock() was not called first.
    return m_sendClock && m_sendClock->pass(time);
}

bool ConnectedBot::connectAndLogIn(const QString &name)
{
    pointAt(settings, server);
    bot.mnuConnect_Click();
    client = server.waitForClient();
    // The name is sent only after the login bytes are in, so the exchange keeps its order.
    if (client < 0 || !server.waitForReceived(client, loginBytes()))
        return false;
    if (name.isEmpty())
        return true;
    server.write(client, "2010 NAME " + name.toUtf8() + "\r\n");
    return QTest::qWaitFor([&] { return bot.strName() == name; });
}

void pointAt(AccountSettings &settings, const LoopbackServer &server)
{
    settings.setHost(QStringLiteral("127.0.0.1"));
    settings.setPort(server.port());
}

void keepUserSettingsIn(const QTemporaryDir &home)
{
    // QSettings keeps a path for each format, and objects made earlier are not moved.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
}

bool waitForKeychain(const AccountSettings &settings, int timeoutMsec)
{
    return QTest::qWaitFor([&] { return !settings.keychain().isBusy(); }, timeoutMsec);
}

bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}
