#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// The program on an X display of the test's own (Xvfb), as a desktop runs it: keys pressed on
// the display's keyboard, so that they go through its keyboard map as a user's do (Ctrl with
// the + of a US keyboard is Ctrl, Shift and =), and the caption the display shows for each
// profile.
class TestDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void zoomKeys_data();
    void zoomKeys();
    void caption_data();
    void caption();

private:
    QProcessEnvironment environmentIn(const QTemporaryDir &home) const;
    // Runs xdotool on the display: its output, trimmed, or nothing where it failed.
    std::optional<QString> xdotool(const QStringList &args) const;
    // The window of the Quorrel running as process, once it is on the screen.
    QString windowOf(const QProcess &process) const;

    QProcess m_server;
    QString m_display;
};

namespace {

const QString program = QStringLiteral(QUORREL_PATH);

// How long a start or an answer of the display may take under the sanitizers.
constexpr int patience = 20000;

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(patience)) {
        process.kill();
        process.waitForFinished(patience);
    }
}

// A process that ends with the test function, however it ends.
struct Stopped
{
    void operator()(QProcess *process) const
    {
        stop(*process);
        delete process;
    }
};
using Process = std::unique_ptr<QProcess, Stopped>;

Process started(const QProcessEnvironment &env, const QStringList &args)
{
    Process process(new QProcess);
    process->setProcessEnvironment(env);
    process->start(program, args);
    process->waitForStarted();
    return process;
}

} // namespace

// A display of its own, on the first free number: Xvfb writes the number once it listens.
void TestDisplay::initTestCase()
{
    m_server.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1024x768x24"_s,
                               u"-nolisten"_s, u"tcp"_s});
    QVERIFY2(m_server.waitForStarted(), "Xvfb, from scripts/deps, is needed");
    while (!m_server.canReadLine() && m_server.waitForReadyRead(patience)) {
    }
    const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
    QVERIFY2(!number.isEmpty(), m_server.readAllStandardError().constData());
    m_display = u':' + number;
}

void TestDisplay::cleanupTestCase()
{
    stop(m_server);
}

// The environment of a Quorrel on the test's display whose user's folders are under home.
QProcessEnvironment TestDisplay::environmentIn(const QTemporaryDir &home) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"DISPLAY"_s, m_display);
    env.remove(u"WAYLAND_DISPLAY"_s);
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_RUNTIME_DIR"_s, home.path());
    return env;
}

std::optional<QString> TestDisplay::xdotool(const QStringList &args) const
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, m_display);
    run.setProcessEnvironment(env);
    run.start(u"xdotool"_s, args);
    if (!run.waitForFinished(patience) || run.exitStatus() != QProcess::NormalExit ||
        run.exitCode() != 0) {
        qWarning() << "xdotool" << args << run.readAllStandardError();
        return std::nullopt;
    }
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

QString TestDisplay::windowOf(const QProcess &process) const
{
    const std::optional<QString> windows =
        xdotool({u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--pid"_s,
                 QString::number(process.processId()), u"--name"_s, u"^Quorrel"_s});
    return windows.value_or(QString()).section(u'\n', 0, 0);
}

void TestDisplay::zoomKeys_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("steps");

    QTest::newRow("Ctrl with a US keyboard's +: Ctrl, Shift and =")
        << QStringList{u"ctrl+shift+equal"_s} << QList<int>{1};
    QTest::newRow("Ctrl and the same key without Shift")
        << QStringList{u"ctrl+equal ctrl+equal"_s} << QList<int>{2};
    QTest::newRow("Ctrl with the keypad's +") << QStringList{u"ctrl+KP_Add"_s} << QList<int>{1};
    QTest::newRow("Ctrl+-") << QStringList{u"ctrl+minus"_s} << QList<int>{-1};
    QTest::newRow("Ctrl with the keypad's -")
        << QStringList{u"ctrl+KP_Subtract"_s} << QList<int>{-1};
    QTest::newRow("Ctrl+0 back to the actual size")
        << QStringList{u"ctrl+shift+equal ctrl+shift+equal"_s, u"ctrl+0"_s} << QList<int>{2, 0};
}

// Each group of keys, pressed on the display's keyboard with the log holding the focus as at
// the start, leaves the zoom at its steps, as the settings keep them for the next start.
void TestDisplay::zoomKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, steps);

    QTemporaryDir home;
    const Process quorrel = started(environmentIn(home), {});
    const QString window = windowOf(*quorrel);
    QVERIFY2(!window.isEmpty(), quorrel->readAllStandardError().constData());
    // No window manager gives the new window the keyboard's focus here: the test does, as one
    // would. Without it every shortcut of the window would go unheard.
    QVERIFY(xdotool({u"windowfocus"_s, u"--sync"_s, window}));

    const QString settingsFile = home.filePath(u"config/Quorrel/Quorrel.conf"_s);
    const auto zoom = [&settingsFile] {
        return QSettings(settingsFile, QSettings::IniFormat).value(u"Window/Zoom"_s, 0).toInt();
    };
    for (qsizetype k = 0; k < keys.size(); ++k) {
        QVERIFY(xdotool(QStringList{u"key"_s} + keys[k].split(u' ')));
        QTRY_COMPARE_WITH_TIMEOUT(zoom(), steps[k], patience);
    }
    QCOMPARE(quorrel->state(), QProcess::Running);
}

void TestDisplay::caption_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("caption");

    QTest::newRow("the default profile") << QStringList{} << u"Quorrel"_s;
    QTest::newRow("the default profile, named")
        << QStringList{u"--profile=Default"_s} << u"Quorrel"_s;
    QTest::newRow("a profile") << QStringList{u"--profile"_s, u"work"_s} << u"Quorrel — work"_s;
    QTest::newRow("a name beyond ASCII, as it was given")
        << QStringList{u"--profile"_s, u"Zoë/b"_s} << u"Quorrel — Zoë/b"_s;
}

// The caption the display shows for the window says which profile it is, but for the default.
void TestDisplay::caption()
{
    QFETCH(QStringList, args);
    QFETCH(QString, caption);

    QTemporaryDir home;
    const Process quorrel = started(environmentIn(home), args);
    const QString window = windowOf(*quorrel);
    QVERIFY2(!window.isEmpty(), quorrel->readAllStandardError().constData());
    QCOMPARE(xdotool({u"getwindowname"_s, window}).value_or(QString()), caption);
}

QTEST_GUILESS_MAIN(TestDisplay)
#include "tst_display.moc"
