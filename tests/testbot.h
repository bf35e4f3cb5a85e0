#pragma once

#include "accountsettings.h"
#include "frmbot.h"
#include "loopbackserver.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// The window with its name box and its ending recorded instead of carried out.
class TestBot : public frmBot
{
public:
    explicit TestBot(AccountSettings *settings) : frmBot(settings) {}

    QStringList nameBoxes;
    QStringList logAtNameBox;
    std::function<void(const QString &)> onNameBox;

    int ends = 0;
    int stateAtEnd = -1;
    bool endForReal = false;

protected:
    void execNameBox(const QString &name) override
    {
        nameBoxes << name;
        logAtNameBox << logText();
        if (onNameBox)
            onNameBox(name);
    }
    void endProgram() override
    {
        ++ends;
        stateAtEnd = Winsock.State();
        if (endForReal)
            frmBot::endProgram();
    }
};

// A window whose settings live in a file of its own that goes with it.
struct BotFixture
{
    QTemporaryDir dir;
    AccountSettings settings{dir.filePath(QStringLiteral("quorrel.ini"))};
    TestBot bot{&settings};
};

// Connects the window to the server through its menu and waits until the login has arrived
// (State reads 7 a moment before the window is told of the connection). Returns the client.
inline int connectAndLogIn(TestBot &bot, LoopbackServer &server)
{
    bot.settings().setHost(QStringLiteral("127.0.0.1"));
    bot.settings().setPort(server.port());
    bot.mnuConnect_Click();
    const int client = server.waitForClient();
    if (client < 0 || !QTest::qWaitFor([&] {
            return server.received(client).endsWith("\r\n"
                                                    "plonk\r\n");
        }))
        return -1;
    return client;
}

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
