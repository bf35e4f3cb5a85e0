#include "reconnectpolicy.h"
#include "testbot.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QNetworkInformation>
#include <QProcess>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>

using namespace Qt::StringLiterals;

// A waiting reconnect and Qt's network information. Where a backend loads, the network's
// return makes the waiting attempt at once: here the platform's own backend, NetworkManager's,
// talks to a stand-in for NetworkManager on a system bus of the test's own, which the test
// tells what to report. Where no backend loads, the waits run as they are.
class TestNetworkReturn : public QObject
{
    Q_OBJECT

private slots:
    void networkComingBackEndsTheWait();
    void withoutABackendNothingChanges();
};

namespace {

constexpr int anHour = 3'600'000;
constexpr uint stateDisconnected = 20;
constexpr uint stateConnectedGlobal = 70;

// What Qt's NetworkManager backend reads: the manager's State and Connectivity, and their
// changes as PropertiesChanged.
class NetworkManagerStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(uint State READ state)
    Q_PROPERTY(uint Connectivity READ connectivity)

public:
    uint state() const { return m_state; }
    uint connectivity() const { return m_state == stateConnectedGlobal ? 4 : 1; } // full, none

    void setState(uint state)
    {
        m_state = state;
        QDBusMessage changed = QDBusMessage::createSignal(u"/org/freedesktop/NetworkManager"_s,
                                                          u"org.freedesktop.DBus.Properties"_s,
                                                          u"PropertiesChanged"_s);
        changed << u"org.freedesktop.NetworkManager"_s
                << QVariantMap{{u"State"_s, state}, {u"Connectivity"_s, connectivity()}}
                << QStringList();
        QDBusConnection::systemBus().send(changed);
    }

private:
    uint m_state = stateConnectedGlobal;
};

// The stand-in as a process of its own: "state N" lines on stdin set the state it reports.
int runNetworkManagerStandIn()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    NetworkManagerStandIn manager;
    if (!bus.registerObject(u"/org/freedesktop/NetworkManager"_s, &manager,
                            QDBusConnection::ExportAllProperties) ||
        !bus.registerService(u"org.freedesktop.NetworkManager"_s))
        return 1;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &manager, [&] {
        char bytes[256];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(bytes, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
            const QList<QByteArray> words = pending.left(end).split(' ');
            if (words.size() == 2 && words[0] == "state")
                manager.setState(words[1].toUInt());
        }
    });
    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

void TestNetworkReturn::networkComingBackEndsTheWait()
{
    if (!qEnvironmentVariableIsSet("QUORREL_TEST_NETWORK_BUS"))
        QSKIP("needs a system bus of the test's own (see tests/window/CMakeLists.txt)");
    QProcess manager;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QUORREL_NETWORKMANAGER_STANDIN"_s, u"1"_s);
    manager.setProcessEnvironment(env);
    manager.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(manager.waitForReadyRead(10000));
    QCOMPARE(manager.readLine(), QByteArray("ready\n"));
    const auto report = [&](uint state) {
        manager.write("state " + QByteArray::number(state) + '\n');
    };

    ConnectedBot f;
    f.settings.reconnectSettings().setTiming({anHour, anHour, 0.0, 60'000});
    QVERIFY(f.connectAndLogIn());
    // Nothing is loaded before a wait needs it.
    QVERIFY(!QNetworkInformation::instance());

    // The first wait loads the backend, which finds the stand-in.
    f.server.closeClient(f.client);
    QTRY_VERIFY(f.bot.client().reconnectPolicy().waiting());
    auto *info = QNetworkInformation::instance();
    QVERIFY(info);
    QCOMPARE(info->backendName(), u"networkmanager"_s);
    QCOMPARE(info->reachability(), QNetworkInformation::Reachability::Online);
    f.bot.client().reconnectPolicy().retryNow();
    const int second = f.server.waitForClient();
    QVERIFY(f.server.waitForReceived(second, loginBytes()));

    // While connected, the network going and coming changes nothing of ours.
    report(stateDisconnected);
    QTRY_COMPARE(info->reachability(), QNetworkInformation::Reachability::Disconnected);
    report(stateConnectedGlobal);
    QTRY_COMPARE(info->reachability(), QNetworkInformation::Reachability::Online);
    QCOMPARE(f.server.connections(), 2);
    QTRY_COMPARE(f.bot.socket().State(), Winsock::sckConnected);

    // Lost while the network is gone: the wait of an hour runs until the network is back.
    f.server.closeClient(second);
    QTRY_VERIFY(f.bot.client().reconnectPolicy().waiting());
    report(stateDisconnected);
    QTRY_COMPARE(info->reachability(), QNetworkInformation::Reachability::Disconnected);
    QVERIFY(f.bot.client().reconnectPolicy().waiting());
    QCOMPARE(f.server.connections(), 2);
    report(stateConnectedGlobal);
    QCOMPARE(f.server.waitForClient(), 2);
    QVERIFY(f.server.waitForReceived(2, loginBytes()));
    QVERIFY(!f.bot.client().reconnectPolicy().waiting());
    QCOMPARE(f.bot.logText(), u"Server closed connection\r\nServer closed connection\r\n"_s);

    manager.closeWriteChannel();
    QVERIFY(manager.waitForFinished(10000));
}

// No backend can load (there are no plugins to load it from): reconnecting works as it does
// anywhere, by its waits alone.
void TestNetworkReturn::withoutABackendNothingChanges()
{
    if (QNetworkInformation::instance())
        QSKIP("a backend was loaded earlier in this run");
    QTemporaryDir noPlugins;
    QCoreApplication::setLibraryPaths({noPlugins.path()});
    ConnectedBot f;
    f.settings.reconnectSettings().setTiming({1, 1, 0.0, 60'000});
    QVERIFY(f.connectAndLogIn());
    f.server.closeClient(f.client);
    QCOMPARE(f.server.waitForClient(), 1);
    QVERIFY(f.server.waitForReceived(1, loginBytes()));
    QVERIFY(!QNetworkInformation::instance());
}

// The test is its own NetworkManager stand-in when asked to be. The session bus points nowhere,
// so that no keychain is reached; only the system bus may be the test's own.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("QUORREL_NETWORKMANAGER_STANDIN")) {
        QCoreApplication app(argc, argv);
        return runNetworkManagerStandIn();
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorrel-test-bus");
    if (!qEnvironmentVariableIsSet("QUORREL_TEST_NETWORK_BUS"))
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/quorrel-test-bus");
    QApplication app(argc, argv);
    TestNetworkReturn test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_networkreturn.moc"
