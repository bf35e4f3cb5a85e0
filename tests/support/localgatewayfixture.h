#pragma once

#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

// What the local gateway tests share: the gateway as the separate process it really is, raw
// clients that read its lines, and the test class that starts a gateway for each test.

namespace LocalGatewayFixture {

constexpr int waitMs = 10'000;
// Every login uses it, and the gateway's log must never show it.
constexpr QByteArrayView password = "Sesame-4711";

inline const QString welcomeEnd = u"1018 INFO \"Type /help for the commands.\""_s;
inline const QStringList helpLines{
    u"1016 INFO \"Commands:\""_s,
    u"1016 INFO \"/w name text - whisper to a user\""_s,
    u"1016 INFO \"/me text - act out text in the channel\""_s,
    u"1016 INFO \"/join channel - move to another channel\""_s,
    u"1016 INFO \"/help - this list\""_s,
    u"1018 INFO \"Channels beginning with Full are full, Closed do not exist, Staff are "
    "restricted; others are open.\""_s,
};

inline QByteArray login(QByteArrayView name)
{
    return "\x03\x04" + name.toByteArray() + "\r\n" + password.toByteArray() + "\r\n";
}

// What the others in the Lobby are sent when a user of this name logs in.
inline QString joined(QByteArrayView name)
{
    return u"1002 JOIN %1 0010 [CHAT]"_s.arg(QString::fromUtf8(name));
}

// A raw client: collects the gateway's lines, without their CR LF, as they arrive.
class Client
{
public:
    // A connected client, or null.
    static std::unique_ptr<Client> connectTo(quint16 port)
    {
        auto client = std::make_unique<Client>(port);
        const bool up = QTest::qWaitFor(
            [&] { return client->socket.state() == QAbstractSocket::ConnectedState; }, waitMs);
        if (!up)
            return nullptr;
        // Small writes go out at once, as the pieces a test cuts, instead of waiting for an ACK.
        client->socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return client;
    }

    // A logged-in client with its welcome kept apart from what comes after it, or null.
    static std::unique_ptr<Client> logIn(quint16 port, QByteArrayView name)
    {
        auto client = connectTo(port);
        if (!client)
            return nullptr;
        client->send(login(name));
        if (!client->waitForLine(welcomeEnd))
            return nullptr;
        client->welcome = std::exchange(client->lines, {});
        return client;
    }

    explicit Client(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { read(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }

    void send(QByteArrayView bytes)
    {
        socket.write(bytes.data(), bytes.size());
        socket.flush();
    }

    bool waitForLine(const QString &line)
    {
        return QTest::qWaitFor([&] { return lines.contains(line); }, waitMs);
    }

    bool isClosed() const { return socket.state() == QAbstractSocket::UnconnectedState; }

    // Everything this logged-in client has been sent until now. The gateway answers /help
    // only after it has handled what the client sent before, so the lines before the help
    // are complete. What another client's line made the gateway send after the help comes
    // with the next drain.
    QStringList drain()
    {
        send("/help\r\n");
        if (!waitForLine(helpLines.last()))
            return lines + QStringList{u"(no answer to /help)"_s};
        const qsizetype end = lines.indexOf(helpLines.last()) + 1;
        const QStringList before = lines.first(end - helpLines.size());
        lines.remove(0, end);
        return before;
    }

    QTcpSocket socket;
    QStringList lines;
    QStringList welcome;

private:
    void read()
    {
        m_partial += socket.readAll();
        qsizetype end;
        while ((end = m_partial.indexOf("\r\n")) >= 0) {
            lines.append(QString::fromUtf8(m_partial.first(end)));
            m_partial.remove(0, end + 2);
        }
    }

    QByteArray m_partial;
};

// The gateway executable on a free port, with its log collected as it comes.
class GatewayProcess : public QObject
{
public:
    GatewayProcess()
    {
        connect(&m_process, &QProcess::readyReadStandardError, this,
                [this] { log += QString::fromUtf8(m_process.readAllStandardError()); });
    }
    ~GatewayProcess() override { stop(); }

    // Starts it, or starts it again with other options; with openFiles, it may have only
    // that many files and sockets open, as on a machine with a low limit.
    void start(const QStringList &extraArgs = {}, rlim_t openFiles = 0)
    {
        stop();
        log.clear();
        port = 0;
        std::function<void()> limitFiles;
        if (openFiles != 0) {
            limitFiles = [openFiles] {
                const rlimit limit{openFiles, openFiles};
                setrlimit(RLIMIT_NOFILE, &limit);
            };
        }
        m_process.setChildProcessModifier(limitFiles);
        m_process.start(QStringLiteral(LOCALGATEWAY_PATH),
                        QStringList{u"--port"_s, u"0"_s, u"--login-timeout"_s, u"5000"_s} +
                            extraArgs);
        QVERIFY2(m_process.waitForStarted(waitMs), qPrintable(m_process.errorString()));
        QVERIFY(QTest::qWaitFor([&] { return m_process.canReadLine(); }, waitMs));
        const QByteArray first = m_process.readLine().trimmed();
        bool ok = false;
        port = first.toUShort(&ok);
        QVERIFY2(ok && port != 0, first.constData());
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(waitMs))
            m_process.kill();
        m_process.waitForFinished(waitMs);
        log += QString::fromUtf8(m_process.readAllStandardError());
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }

    quint16 port = 0;
    QString log; // its standard error

private:
    QProcess m_process;
};

// What each test class of the local gateway starts from: a fresh gateway for every test, so
// that no user of one test is present in the next, and after each the check that, whatever
// the test threw at it, the gateway is still up and never logged a password.
class GatewayTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_gateway.start(); }
    void cleanup()
    {
        const bool running = m_gateway.isRunning();
        m_gateway.stop();
        QVERIFY2(running, qPrintable(m_gateway.log));
        QVERIFY(!m_gateway.log.contains(QLatin1StringView(password)));
    }

protected:
    std::unique_ptr<Client> connectClient() { return Client::connectTo(m_gateway.port); }
    std::unique_ptr<Client> logIn(QByteArrayView name)
    {
        return Client::logIn(m_gateway.port, name);
    }

    // Users logged in one after another under these names, as in
    // `auto [alice, bob] = logInUsers({"alice", "bob"});`. Each has had the arrival of those
    // after it, so that nothing waits unread, and none has sent a line since its login, so that
    // the flood rule has counted nothing yet. All null when any of that failed.
    template<std::size_t N>
    std::array<std::unique_ptr<Client>, N> logInUsers(const char *const (&names)[N])
    {
        std::array<std::unique_ptr<Client>, N> users;
        for (std::size_t i = 0; i < N; ++i) {
            users[i] = logIn(names[i]);
            if (!users[i])
                return {};
        }
        for (std::size_t i = 0; i + 1 < N; ++i) {
            if (!users[i]->waitForLine(joined(names[N - 1])))
                return {};
            users[i]->lines.clear();
        }
        return users;
    }

    GatewayProcess m_gateway;
};

} // namespace LocalGatewayFixture
