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
// the + of a US keyboard is Ctrl, Shift and =), the caption the display shows for each
// profile, and a second start on a running profile, which brings the running one's window up
// under a window manager (openbox) of the test's own.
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
    void secondStartBringsTheWindowUp_data();
    void secondStartBringsTheWindowUp();

private:
    // Starts the display of its own, stopping the one before.
    void startDisplay();
    QProcessEnvironment environmentIn(const QTemporaryDir &home) const;
    // Runs an X tool on the display: its output, trimmed, or nothing where it failed.
    std::optional<QString> tool(const QString &name, const QStringList &args,
                                bool quiet = false) const;
    std::optional<QString> xdotool(const QStringList &args) const
    {
        return tool(u"xdotool"_s, args);
    }
    // The window of the Quorrel running as process, once it is on the screen.
    QString windowOf(const QProcess &process) const;
    // The window manager's window list, the top one last, and the active window.
    QStringList stacking() const;
    QString activeWindow() const;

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

// A display of its own, on the first free number: Xvfb writes the number once it listens. It
// is never reset: an X server resets when its last client goes, refusing connections
// meanwhile, and between two test functions there is none.
void TestDisplay::initTestCase()
{
    startDisplay();
}

void TestDisplay::startDisplay()
{
    stop(m_server);
    m_server.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1024x768x24"_s,
                               u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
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
    // The X keyboard library duplicates each name of the keymap with strndup from a reply that
    // holds no terminating zero; the sanitizer's strict string checks read on past the length
    // given and call it an overflow. Everything else stays checked.
    if (env.contains(u"ASAN_OPTIONS"_s))
        env.insert(u"ASAN_OPTIONS"_s, env.value(u"ASAN_OPTIONS"_s) + u":strict_string_checks=0"_s);
    return env;
}

std::optional<QString> TestDisplay::tool(const QString &name, const QStringList &args,
                                         bool quiet) const
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, m_display);
    run.setProcessEnvironment(env);
    run.start(name, args);
    if (!run.waitForFinished(patience) || run.exitStatus() != QProcess::NormalExit ||
        run.exitCode() != 0) {
        if (!quiet)
            qWarning() << name << args << run.readAllStandardError();
        return std::nullopt;
    }
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

// Looked for until it is there: xdotool's own wait (--sync) lets windows of other processes
// through.
QString TestDisplay::windowOf(const QProcess &process) const
{
    const QStringList search{u"search"_s,
                             u"--all"_s,
                             u"--onlyvisible"_s,
                             u"--pid"_s,
                             QString::number(process.processId()),
                             u"--name"_s,
                             u"^Quorrel"_s};
    QString window;
    (void)QTest::qWaitFor(
        [&] {
            window = tool(u"xdotool"_s, search, true).value_or(QString()).section(u'\n', 0, 0);
            return !window.isEmpty() || process.state() == QProcess::NotRunning;
        },
        patience);
    return window;
}

// Window ids as xdotool gives them, in decimal.
QStringList TestDisplay::stacking() const
{
    const QString list =
        tool(u"xprop"_s, {u"-root"_s, u"_NET_CLIENT_LIST_STACKING"_s}).value_or(QString());
    QStringList windows;
    for (const QString &id : list.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
        windows << QString::number(id.trimmed().toULongLong(nullptr, 16));
    return windows;
}

QString TestDisplay::activeWindow() const
{
    return tool(u"xdotool"_s, {u"getactivewindow"_s}, true).value_or(QString());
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

void TestDisplay::secondStartBringsTheWindowUp_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("minimised");

    const QStringList work{u"--profile"_s, u"work"_s};
    QTest::newRow("a profile, its window behind another") << work << work << u"work"_s << false;
    QTest::newRow("the default profile, named the second time, its window minimised")
        << QStringList{} << QStringList{u"--profile=Default"_s} << u"default"_s << true;
}

// A second start on a running profile says so and ends with 1, as before, and the running
// one's window comes up: on top, the active one, out of the taskbar where it was minimised.
// Its way there is the session bus, which the test has of its own.
void TestDisplay::secondStartBringsTheWindowUp()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, name);
    QFETCH(bool, minimised);

    // A window manager started where another one ran before it may leave the next window
    // unmapped: each row has a display of its own.
    startDisplay();
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir home;
    const QProcessEnvironment env = environmentIn(home);
    Process manager(new QProcess);
    manager->setProcessEnvironment(env);
    manager->start(u"openbox"_s, {u"--sm-disable"_s});
    QVERIFY2(manager->waitForStarted(), "openbox, from scripts/deps, is needed");
    const bool managing = QTest::qWaitFor(
        [&] {
            return tool(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s}, true)
                       .value_or(QString())
                       .contains(u"window id"_s) ||
                   manager->state() == QProcess::NotRunning;
        },
        patience);
    QVERIFY2(managing && manager->state() == QProcess::Running,
             manager->readAllStandardError().constData());

    const Process running = started(env, first);
    const QString window = windowOf(*running);
    QVERIFY2(!window.isEmpty(), running->readAllStandardError().constData());
    const Process beside = started(env, {u"--profile"_s, u"beside"_s});
    const QString besideWindow = windowOf(*beside);
    QVERIFY2(!besideWindow.isEmpty(), beside->readAllStandardError().constData());
    QVERIFY(xdotool({u"windowactivate"_s, u"--sync"_s, besideWindow}));
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), besideWindow, patience);
    if (minimised) {
        QVERIFY(xdotool({u"windowminimize"_s, u"--sync"_s, window}));
        QTRY_VERIFY_WITH_TIMEOUT(
            !xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Quorrel"_s})
                 .value_or(QString())
                 .contains(window),
            patience);
    }
    QCOMPARE(stacking().constLast(), besideWindow);

    // With no box to close: it would keep the second start waiting.
    const Process again = started(env, second);
    QVERIFY(again->waitForFinished(patience));
    QCOMPARE(again->exitStatus(), QProcess::NormalExit);
    QCOMPARE(again->exitCode(), 1);
    QCOMPARE(
        QString::fromLocal8Bit(again->readAllStandardError()),
        u"Quorrel is already running with the profile %1; start another with --profile\n"_s.arg(
            name));
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), window, patience);
    QTRY_COMPARE_WITH_TIMEOUT(stacking().constLast(), window, patience);
    QCOMPARE(running->state(), QProcess::Running);
    QCOMPARE(beside->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestDisplay)
#include "tst_display.moc"
