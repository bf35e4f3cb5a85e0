#pragma once

#include "accountsettings.h"
#include "corelink.h"
#include "frmbot.h"
#include "gatewayclient.h"
#include "heldsendclock.h"
#include "loopbackserver.h"
#include "windowparts.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <optional>

// The window with its name box and its ending recorded instead of carried out (unless asked
// for), its marks in the taskbar recorded where they would reach the desktop, and its parts
// found by name.
class TestBot : public frmBot, public WindowParts
{
public:
    explicit TestBot(AccountSettings *settings);
    // A window attached to a core through link.
    TestBot(AccountSettings *settings, std::unique_ptr<CoreLink> link);
    // The controls' own names stand for their finders here, not for the window's members.
    using WindowParts::cmdSend;
    using WindowParts::mnuConnect;
    using WindowParts::mnuExit;
    using WindowParts::mnuFile;
    using WindowParts::mnuSep1;
    using WindowParts::txtChat;
    using WindowParts::txtSend;

    // Each name box the window opened, with the log as it stood then. The box is taken as
    // closed at once; with realNameBoxes, the window's own box opens and stays until the test
    // closes it.
    QStringList nameBoxes;
    QStringList logAtNameBox;
    std::function<void(const QString &)> onNameBox;
    bool realNameBoxes = false;

    int ends = 0;
    std::optional<Winsock::StateValue> stateAtEnd;
    bool endForReal = false;

    // Puts the send queue on a clock that only passTime moves, so that pacing takes no time.
    void holdSendClock();
    // Moves that clock on, the queue's timer firing whenever it comes due on the way; false
    // when it did not fire once due.
    [[nodiscard]] bool passTime(std::chrono::milliseconds time);
    // Each time the window marked itself in the taskbar for the user's attention.
    int attentions = 0;
    // How File > Stop the Core's question is answered, and how often it was asked.
    bool stopCoreAnswer = true;
    int stopCoreAsked = 0;
    // How the core's question for the password is answered (none: cancelled), and how often
    // it was asked.
    std::optional<QString> corePasswordAnswer;
    int corePasswordAsked = 0;

protected:
    std::optional<HeldSendClock> m_sendClock;
    bool m_ofCore = false;
    bool confirmStopCore() override
    {
        ++stopCoreAsked;
        return stopCoreAnswer;
    }
    std::optional<QString> askCorePassword() override
    {
        ++corePasswordAsked;
        return corePasswordAnswer;
    }

    void showNameBox(const QString &name) override;
    void endProgram() override;
};

// A window whose settings live in a file of its own that goes with it; prepare, when given,
// writes to those settings before the window is made, as an earlier run would have.
struct BotFixture
{
    using Prepare = std::function<void(AccountSettings &)>;
    explicit BotFixture(const Prepare &prepare = {}) : bot(prepared(settings, prepare)) {}

    QTemporaryDir dir;
    AccountSettings settings{dir.filePath(QStringLiteral("quorrel.ini"))};
    TestBot bot;

private:
    static AccountSettings *prepared(AccountSettings &settings, const Prepare &prepare);
};

// The window connected through File > Connect to a loopback gateway of its own and logged in
// with the default account; asked for a name, the gateway also assigns it.
struct ConnectedBot : BotFixture
{
    using BotFixture::BotFixture;

    LoopbackServer server;
    int client = -1;

    // Connects and waits until the login has arrived (State reads 7 a moment before the window
    // is told of the connection); with a name, the gateway then assigns it and this waits until
    // the window holds it. False when any of that did not come about.
    bool connectAndLogIn(const QString &name = {});
};

// Points the settings at the server, for the next connection.
void pointAt(AccountSettings &settings, const LoopbackServer &server);

// Puts the user's own settings (those of QSettings' user scope) into home, so that a test never
// reads or writes the real ones.
void keepUserSettingsIn(const QTemporaryDir &home);

// Shows the window and makes it the active one, as the user's click would; false when it did
// not become active.
bool showActive(QWidget &window);

// Waits until the keychain has answered every fetch and store of the settings.
bool waitForKeychain(const AccountSettings &settings, int timeoutMsec = 20000);

// The window tests never reach the user's keychain: with no session bus there is none, and
// the password is the default.
#define QUORREL_WINDOW_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorrel-test-bus");            \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
