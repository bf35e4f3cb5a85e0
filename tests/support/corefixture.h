#pragma once

#include "frame.h"
#include "hello.h"
#include "kind.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// What the tests of the core share: the user's folders of a test's own, quorrel-core as the
// process it is, and a raw peer of its socket that the test drives frame by frame.
namespace CoreFixture {

constexpr int waitMs = 20'000;

// The folders a program of the test runs with: its runtime folder (where the core's socket
// is), configuration and data, all in one temporary folder.
struct Home
{
    Home()
    {
        for (const QString &name : {u"run"_s, u"config"_s, u"data"_s})
            QDir(dir.path()).mkpath(name);
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString runtime() const { return dir.filePath(u"run"_s); }
    QString config() const { return dir.filePath(u"config"_s); }
    QString data() const { return dir.filePath(u"data"_s); }
    QString socketFolder() const { return runtime() + u"/quorrel"_s; }
    QString socketPath(const QString &profile = u"default"_s) const
    {
        return socketFolder() + u'/' + profile + u".core"_s;
    }
    // The profile's settings file, as Profile names it under this home.
    QString settingsPath(const QString &profile = u"default"_s) const
    {
        return profile == u"default"_s ? config() + u"/Quorrel/Quorrel.conf"_s
                                       : config() + u"/Quorrel/profiles/"_s + profile + u".conf"_s;
    }
    QString lockPath(const QString &profile = u"default"_s) const
    {
        return profile == u"default"_s ? config() + u"/Quorrel/Quorrel.lock"_s
                                       : config() + u"/Quorrel/profiles/"_s + profile + u".lock"_s;
    }
    void setSetting(const QString &key, const QVariant &value,
                    const QString &profile = u"default"_s) const
    {
        QSettings settings(settingsPath(profile), QSettings::IniFormat);
        settings.setValue(key, value);
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime());
        env.insert(u"XDG_CONFIG_HOME"_s, config());
        env.insert(u"XDG_DATA_HOME"_s, data());
        env.remove(u"JOURNAL_STREAM"_s);
        return env;
    }
    // This process's own folders become these, for what the test runs in itself.
    void useHere() const
    {
        const QProcessEnvironment env = environment();
        for (const QString &name : {u"XDG_RUNTIME_DIR"_s, u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s})
            qputenv(name.toLatin1().constData(), QFile::encodeName(env.value(name)));
    }

    QTemporaryDir dir;
};

// quorrel-core, its standard error collected as it comes.
class CoreProcess : public QObject
{
public:
    explicit CoreProcess(const Home &home) : m_home(home)
    {
        connect(&process, &QProcess::readyReadStandardError, this,
                [this] { log += QString::fromLocal8Bit(process.readAllStandardError()); });
    }
    ~CoreProcess() override { stop(); }

    // Starts it and waits until it serves, or until it has ended (a refusal).
    void start(const QStringList &arguments = {})
    {
        log.clear();
        process.setProcessEnvironment(m_home.environment());
        process.start(QStringLiteral(QUORREL_CORE_PATH), arguments);
        QVERIFY2(process.waitForStarted(waitMs), qPrintable(process.errorString()));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return log.contains(u"serving the profile"_s) ||
                                process.state() == QProcess::NotRunning;
                     },
                     waitMs),
                 qPrintable(log));
    }
    bool waitForLog(const QString &text)
    {
        return QTest::qWaitFor([&] { return log.contains(text); }, waitMs);
    }
    // With the event loop running meanwhile: what this process still has to send goes.
    bool waitForEnd()
    {
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, waitMs))
            return false;
        log += QString::fromLocal8Bit(process.readAllStandardError());
        return true;
    }
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(waitMs))
            process.kill();
        process.waitForFinished(waitMs);
    }
    void kill()
    {
        process.kill();
        process.waitForFinished(waitMs);
    }
    bool isRunning() const { return process.state() == QProcess::Running; }

    QProcess process;
    QString log;

private:
    const Home &m_home;
};

// A peer of the core's socket that the test drives: what it sends is raw bytes or frames, and
// what it is sent is kept as frames.
class RawPeer : public QObject
{
public:
    static std::unique_ptr<RawPeer> connectTo(const QString &path)
    {
        auto peer = std::make_unique<RawPeer>();
        peer->socket.connectToServer(path);
        if (!peer->socket.waitForConnected(waitMs))
            return nullptr;
        return peer;
    }

    RawPeer()
    {
        connect(&socket, &QLocalSocket::readyRead, this, [this] {
            reader.append(socket.readAll());
            QCborMap map;
            while (reader.take(map))
                frames << map;
        });
    }

    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    void sendHello(int version = Hello::currentVersion)
    {
        Hello hello;
        hello.role = Hello::Role::Window;
        hello.program = u"quorrel test"_s;
        hello.version = version;
        send(Frame::encode(hello.toMap()));
    }
    bool waitForFrames(qsizetype count)
    {
        return QTest::qWaitFor([&] { return frames.size() >= count; }, waitMs);
    }
    bool waitForClose()
    {
        return QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; },
                               waitMs);
    }
    bool isOpen() const { return socket.state() == QLocalSocket::ConnectedState; }

    QLocalSocket socket;
    FrameReader reader;
    QList<QCborMap> frames;
};

} // namespace CoreFixture
