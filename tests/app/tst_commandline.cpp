/*
 * Checks the command line at two levels: a CommandLine built from a list of words, and the program
 * itself started as a child process. Most runs of the program go through runWithoutDisplay, which
 * sets up the environment, waits for the end and hands back the exit code and both outputs for the
 * test to compare: 0 for an answer, 1 for no display, 2 for a mistake in the options. The test of
 * connecting needs a program that keeps running, so it handles its own process, with a loopback
 * server to log in to and a temporary home whose settings are compared before and after.
 */
#include "commandline.h"
#include "loopbackserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Quorrel's command line: the reading on its own, and the program started as a user starts it,
// with no display where none is needed.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first, then runs the function of the same name once
    // for each row. QFETCH finds a column by name and type, so the two must change together.
    void readsOptions_data();
    void readsOptions();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void refusesWithoutStarting_data();
    void refusesWithoutStarting();
    void speaksTheDesktopsLanguage_data();
    void speaksTheDesktopsLanguage();
    void saysItNeedsADisplay_data();
    void saysItNeedsADisplay();
    void passesOnWhatTheToolkitSaysAtStart();
    void connectsAtStartWithoutSaving_data();
    void connectsAtStartWithoutSaving();

private:
    // What a run left behind. An exitCode still at -1 means that the program did not end by
    // itself; it matches none of the codes the tests expect, and err then says what happened.
    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // The program without a display: no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM, except
    // for what extra sets.
    Run runWithoutDisplay(const QStringList &args, const QStringList &extra = {});
    // Takes only the path: the caller keeps the directory in being for as long as the process
    // runs.
    static QProcessEnvironment environmentWithoutDisplay(const QString &runtimeDir);
};

namespace {

// Also what the usage line is expected to show, since the program is started by this very path.
const QString program = QStringLiteral(QUORREL_PATH);
// Stands for an option that was not given, so that a row can tell it from one given an empty
// value.
const QString unset = u"(unset)"_s;

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

// Names relative to dir, hidden ones included, with a folder listed itself as well as what is in
// it: a config folder holding Quorrel/Quorrel.conf gives "Quorrel" and "Quorrel/Quorrel.conf".
// QDir sorts by name unless told otherwise, so two listings of an unchanged tree are equal.
QStringList filesUnder(const QString &dir)
{
    QStringList files;
    for (const QFileInfo &info :
         QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        files << info.fileName();
        if (info.isDir())
            for (const QString &inner : filesUnder(info.filePath()))
                files << info.fileName() + u'/' + inner;
    }
    return files;
}

} // namespace

// Starts from the test's own environment, so that whatever else the program needs to run is still
// there, and takes out only what could lead it to a display.
QProcessEnvironment TestCommandLine::environmentWithoutDisplay(const QString &runtimeDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    // The toolkit warns on standard error without one, before anything of ours.
    env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir);
    return env;
}

TestCommandLine::Run TestCommandLine::runWithoutDisplay(const QStringList &args,
                                                        const QStringList &extra)
{
    // Declared before the process, so it is removed only after the process object is gone.
    QTemporaryDir runtime;
    QProcess process;
    QProcessEnvironment env = environmentWithoutDisplay(runtime.path());
    // Split at the first '=' only: "QT_LOGGING_RULES=qt.qpa.*=true" sets QT_LOGGING_RULES to
    // "qt.qpa.*=true". This comes after the removals, so a row can put QT_QPA_PLATFORM back.
    for (const QString &setting : extra)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run run;
    // Reached by a program that could not start, that crashed, or that is still running after 30
    // seconds, as one that opened a window would be. It is killed and waited for here, so that no
    // process outlives the test.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        run.err = u"did not end by itself: "_s + process.errorString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

void TestCommandLine::readsOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("beforeToolkit");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("accountName");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("connect");

    QTest::newRow("none: the start as always")
        << QStringList{} << false << unset << 0 << unset << unset << false;
    // The account's name goes beyond ASCII, and --connect, which takes no value, stands last.
    QTest::newRow("all") << QStringList{u"--host"_s,    u"gw.example"_s, u"--port"_s,
                                        u"6112"_s,      u"--account"_s,  u"Zoë"_s,
                                        u"--profile"_s, u"work"_s,       u"--connect"_s}
                         << false << u"gw.example"_s << 6112 << u"Zoë"_s << u"work"_s << true;
    // 1 and 65535 are the ends of the range; 0 and 65536, just outside it, are among the refusals.
    QTest::newRow("lowest port, = form") << QStringList{u"--port=1"_s, u"--host=::1"_s} << false
                                         << u"::1"_s << 1 << unset << unset << false;
    QTest::newRow("highest port, single dash") << QStringList{u"-port"_s, u"65535"_s, u"-connect"_s}
                                               << false << unset << 65535 << unset << unset << true;
    QTest::newRow("the last of a repeated option")
        << QStringList{u"--port"_s, u"1000"_s, u"--port"_s, u"2000"_s} << false << unset << 2000
        << unset << unset << false;
    // A value is the option's, whatever it looks like; before the toolkit as well.
    QTest::newRow("a value that begins with a dash")
        << QStringList{u"--account"_s, u"-platform"_s} << true << unset << 0 << u"-platform"_s
        << unset << false;
    // Before the toolkit has taken its own options they are still among the words: "offscreen"
    // must not count as a stray argument, nor -reverse as unknown, and the --port behind them must
    // still be read.
    QTest::newRow("the toolkit's options left to it")
        << QStringList{u"-platform"_s, u"offscreen"_s, u"-reverse"_s, u"--port"_s, u"7000"_s}
        << true << unset << 7000 << unset << unset << false;
    // Made safe later, not here: the name is the user's as given.
    QTest::newRow("a profile, before the toolkit") << QStringList{u"--profile=Zoë/alt"_s} << true
                                                   << unset << 0 << unset << u"Zoë/alt"_s << false;
}

void TestCommandLine::readsOptions()
{
    QFETCH(QStringList, args);
    QFETCH(bool, beforeToolkit);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, accountName);
    QFETCH(QString, profile);
    QFETCH(bool, connect);

    // The list is laid out as argv is, with the program's name first; without it the first option
    // would be taken for the name.
    const CommandLine commandLine(QStringList{u"quorrel"_s} + args,
                                  beforeToolkit ? CommandLine::Stage::BeforeToolkit
                                                : CommandLine::Stage::AfterToolkit);
    QCOMPARE(commandLine.outcome(), CommandLine::Outcome::Start);
    QCOMPARE(commandLine.text(), QString());
    QCOMPARE(commandLine.options().host.value_or(unset), host);
    // 0 can stand for "no port given" because the reading never accepts it as one.
    QCOMPARE(commandLine.options().port.value_or(0), port);
    QCOMPARE(commandLine.options().accountName.value_or(unset), accountName);
    QCOMPARE(commandLine.options().profile.value_or(unset), profile);
    QCOMPARE(commandLine.options().connect, connect);
}

void TestCommandLine::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("output");

    const QString version = u"quorrel " QUORREL_VERSION "\n"_s;
    // Only the first line of the help; the options listed below it are looked for in the test
    // function.
    const QString usage = u"Usage: "_s + program + u" [options]\n"_s;
    QTest::newRow("--help") << QStringList{u"--help"_s} << usage;
    QTest::newRow("-h") << QStringList{u"-h"_s} << usage;
    QTest::newRow("--help, a toolkit option before it")
        << QStringList{u"-style"_s, u"Fusion"_s, u"--help"_s} << usage;
    // Asking for help wins over a mistake elsewhere: "--port 0" alone ends with 2, but here the
    // help comes with 0 and nothing on standard error.
    QTest::newRow("--help, a bad port after it")
        << QStringList{u"--help"_s, u"--port"_s, u"0"_s} << usage;
    QTest::newRow("--version") << QStringList{u"--version"_s} << version;
    QTest::newRow("-v") << QStringList{u"-v"_s} << version;
}

void TestCommandLine::answersWithoutDisplay()
{
    QFETCH(QStringList, args);
    QFETCH(QString, output);

    const Run run = runWithoutDisplay(args);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(output), qPrintable(run.out));
    // An option has to begin a line of the help, after two blanks and with a blank behind it, so a
    // mention of it inside another option's description does not count.
    if (output.startsWith(u"Usage"_s)) {
        for (const QString &option : {u"-h, --help"_s, u"-v, --version"_s, u"--host <HOST>"_s,
                                      u"--port <N>"_s, u"--account <NAME>"_s, u"--connect"_s,
                                      u"--profile <NAME>"_s, u"--core <URL>"_s, u"--no-core"_s})
            QVERIFY2(run.out.contains(u"\n  "_s + option + u' '), qPrintable(option));
    } else {
        // The version is the whole output, where the check above would let more text follow.
        QCOMPARE(run.out, output);
    }
}

void TestCommandLine::speaksTheDesktopsLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    QTest::newRow("help in German")
        << u"de"_s << QStringList{u"--help"_s} << 0
        << u"Aufruf: "_s + program +
               u" [Optionen]\n"_s
               "Ein kleiner, schneller Chat-Client für ein Text-Chat-Gateway.\n"_s;
    // Qt's own words for its own option, from its German translation.
    QTest::newRow("Qt's own option in German")
        << u"de"_s << QStringList{u"--help"_s} << 0 << u"Zeigt Versionsinformation an."_s;
    // The exit code of a row also says where its text is looked for: 0 means standard output,
    // anything else standard error.
    QTest::newRow("a mistake in German")
        << u"de"_s << QStringList{u"--port"_s, u"0"_s} << 2
        << u"quorrel: --port braucht eine Zahl von 1 bis 65535\n"_s;
    QTest::newRow("a search that cannot be read, in German")
        << u"de"_s << QStringList{u"--search"_s, u"\"open"_s} << 2
        << u"quorrel: Ein Anführungszeichen ist offen: Schließen Sie es mit einem weiteren \".\n"_s;
    QTest::newRow("no display, in German")
        << u"de"_s << QStringList{} << 1 << u"Quorrel braucht eine grafische Anzeige: "_s;
    // LANGUAGE is a list in order of preference, parted by colons: with "en:de" the German
    // translation must not win merely because there is one.
    QTest::newRow("English first: English")
        << u"en:de"_s << QStringList{u"--help"_s} << 0 << u"Usage: "_s + program + u" [options]"_s;
}

// The help and the mistakes in the first of the desktop's languages that Quorrel speaks.
void TestCommandLine::speaksTheDesktopsLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, said);

    // Set for the child alone; the test's own language plays no part.
    const Run run = runWithoutDisplay(args, {u"LANGUAGE="_s + language});
    QCOMPARE(run.exitCode, exitCode);
    const QString &text = exitCode == 0 ? run.out : run.err;
    // Looked for anywhere in the text, as a row gives only a part of it: the usage follows a
    // mistake, and the reason follows the words about the display.
    QVERIFY2(text.contains(said), qPrintable(text));
}

void TestCommandLine::refusesWithoutStarting_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("why");

    const QString badPort = u"--port wants a number from 1 to 65535"_s;
    QTest::newRow("port 0") << QStringList{u"--port"_s, u"0"_s} << badPort;
    QTest::newRow("port 65536") << QStringList{u"--port"_s, u"65536"_s} << badPort;
    QTest::newRow("port 70000") << QStringList{u"--port=70000"_s} << badPort;
    QTest::newRow("port abc") << QStringList{u"--port"_s, u"abc"_s} << badPort;
    // The value begins with a dash and is still the port's: the complaint is about the port, not
    // about an unknown option "1".
    QTest::newRow("port -1") << QStringList{u"--port"_s, u"-1"_s} << badPort;
    // This row and the next two name numbers that would be in range if read loosely, as 80 is.
    // Leading zeros are taken, though: saysItNeedsADisplay_data starts with 06112 and gets past
    // the port.
    QTest::newRow("port +80") << QStringList{u"--port"_s, u"+80"_s} << badPort;
    QTest::newRow("port with a blank") << QStringList{u"--port"_s, u" 80"_s} << badPort;
    QTest::newRow("port 0x50") << QStringList{u"--port"_s, u"0x50"_s} << badPort;
    // "--port=" gives a value that is empty, which the port's own check refuses; with no value at
    // all, as in the next row, the words differ.
    QTest::newRow("port empty") << QStringList{u"--port="_s} << badPort;
    // --port has to come last here: in front of --connect it would take that word as its value.
    QTest::newRow("port missing") << QStringList{u"--connect"_s, u"--port"_s}
                                  << u"Missing value after '--port'."_s;
    QTest::newRow("host missing") << QStringList{u"--host"_s} << u"Missing value after '--host'."_s;
    QTest::newRow("host empty") << QStringList{u"--host"_s, u""_s}
                                << u"--host wants a host name or address"_s;
    QTest::newRow("host with a blank")
        << QStringList{u"--host"_s, u"gw .example"_s} << u"--host wants a host name or address"_s;
    QTest::newRow("account missing")
        << QStringList{u"--account"_s} << u"Missing value after '--account'."_s;
    QTest::newRow("account empty") << QStringList{u"--account="_s} << u"--account wants a name"_s;
    // The login sends the name as a line ended by CR LF, as connectsAtStartWithoutSaving shows, so
    // a break inside the name would end that line early.
    QTest::newRow("account with LF") << QStringList{u"--account"_s, u"evil\nname"_s}
                                     << u"--account wants a name without a line break (CR or LF)"_s;
    // A break at the very end is refused too, not trimmed away.
    QTest::newRow("account with CR") << QStringList{u"--account"_s, u"evil\r"_s}
                                     << u"--account wants a name without a line break (CR or LF)"_s;
    QTest::newRow("profile missing")
        << QStringList{u"--profile"_s} << u"Missing value after '--profile'."_s;
    QTest::newRow("profile empty")
        << QStringList{u"--profile"_s, u""_s} << u"--profile wants a name"_s;
    // A URL that would reach ssh as an option, or a remote shell as more than a name.
    QTest::newRow("a core's host that is an option of ssh")
        << QStringList{u"--core"_s, u"ssh://-oProxyCommand=x/work"_s}
        << u"--core: the host of a core's URL may not begin with '-'"_s;
    QTest::newRow("a core's profile the remote shell reads as more")
        << QStringList{u"--core=ssh://pi/work;id"_s}
        << u"--core: the profile of a core on another machine is ASCII letters, digits, '-', "
           "'_' and '.', and does not begin with '-'"_s;
    QTest::newRow("a core that is not ssh")
        << QStringList{u"--core"_s, u"http://pi"_s}
        << u"--core: a core is named as ssh://[USER@]HOST[:PORT][/PROFILE]"_s;
    // The URL is well formed here; only the two options together are the mistake.
    QTest::newRow("a core and no core") << QStringList{u"--no-core"_s, u"--core=ssh://pi"_s}
                                        << u"--core and --no-core ask for two things: give one"_s;
    QTest::newRow("value for --connect")
        << QStringList{u"--connect=yes"_s} << u"Unexpected value after '--connect'."_s;
    // The message names the option without its dashes, and the 7000 behind it is not complained of
    // as well.
    QTest::newRow("unknown option")
        << QStringList{u"--prot"_s, u"7000"_s} << u"Unknown option 'prot'."_s;
    // QCommandLineParser's ready-made help option brings --help-all along with --help; here it has
    // to be unknown.
    QTest::newRow("no --help-all")
        << QStringList{u"--help-all"_s} << u"Unknown option 'help-all'."_s;
    QTest::newRow("stray argument")
        << QStringList{u"gw.example"_s} << u"Unexpected argument 'gw.example'."_s;
    // The toolkit takes -platform offscreen, so these need no display either; what it leaves
    // is refused before the window is made.
    QTest::newRow("unknown word after the toolkit's")
        << QStringList{u"-platform"_s, u"offscreen"_s, u"-bogus"_s} << u"Unknown option 'bogus'."_s;
    QTest::newRow("stray argument after the toolkit's")
        << QStringList{u"-platform"_s, u"offscreen"_s, u"stray"_s}
        << u"Unexpected argument 'stray'."_s;
}

void TestCommandLine::refusesWithoutStarting()
{
    QFETCH(QStringList, args);
    QFETCH(QString, why);

    const Run run = runWithoutDisplay(args);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    // The layout is the mistake on one line, an empty line, then the help. value() gives an empty
    // string past the end, so output that is too short fails a comparison instead of stopping the
    // test program.
    const QStringList lines = run.err.split(u'\n');
    QCOMPARE(lines.value(0), u"quorrel: "_s + why);
    QCOMPARE(lines.value(1), QString());
    QCOMPARE(lines.value(2), u"Usage: "_s + program + u" [options]"_s);
    QVERIFY(lines.contains(u"Options:"_s));
}

void TestCommandLine::saysItNeedsADisplay_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");

    // Part of the toolkit's own message, which the program repeats after its own words.
    const QString noDisplay = u"could not connect to display"_s;
    QTest::newRow("the toolkit's choice") << QStringList{} << QStringList{} << noDisplay;
    QTest::newRow("xcb asked for") << QStringList{u"QT_QPA_PLATFORM=xcb"_s}
                                   << QStringList{u"--port"_s, u"06112"_s} << noDisplay;
    // With --connect as well: the lack of a display ends the program all the same.
    QTest::newRow("xcb asked for on the command line")
        << QStringList{} << QStringList{u"-platform"_s, u"xcb"_s, u"--connect"_s} << noDisplay;
    // The logging rule makes the toolkit talkative while it tries the display, and still a single
    // line may come out.
    QTest::newRow("xcb, the toolkit telling all it does")
        << QStringList{u"QT_QPA_PLATFORM=xcb"_s, u"QT_LOGGING_RULES=qt.qpa.*=true"_s}
        << QStringList{} << noDisplay;
    QTest::newRow("a platform that is not there")
        << QStringList{u"QT_QPA_PLATFORM=no-such-platform"_s} << QStringList{}
        << u"\"no-such-platform\""_s;
}

// Where the toolkit cannot open a display, one line says so and why, and no window is tried.
void TestCommandLine::saysItNeedsADisplay()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, args);
    QFETCH(QString, reason);

    const Run run = runWithoutDisplay(args, environment);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    const QString start = u"Quorrel needs a graphical display: "_s;
    QVERIFY2(run.err.startsWith(start), qPrintable(run.err));
    // The first line break is also the last character, so there is exactly one line. Text without
    // a break would give -1 and fail.
    QVERIFY2(run.err.indexOf(u'\n') == run.err.size() - 1, qPrintable(run.err));
    // The reason has to stand behind the opening words; when it is missing, indexOf gives -1,
    // which is below the length and fails too.
    QVERIFY2(run.err.indexOf(reason) >= start.size(), qPrintable(run.err));
}

// What the toolkit says while it opens a display that it can open still reaches standard
// error, ahead of what comes after.
void TestCommandLine::passesOnWhatTheToolkitSaysAtStart()
{
    // The offscreen platform opens without a display, and the unknown option then ends the program
    // before a window is made, so the run comes to an end by itself.
    const Run run = runWithoutDisplay(
        {u"-bogus"_s}, {u"QT_QPA_PLATFORM=offscreen"_s, u"QT_LOGGING_RULES=qt.qpa.plugin=true"_s});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.startsWith(u"qt.qpa.plugin: "_s), qPrintable(run.err));
    // The line break in front shows that the toolkit's words came earlier and on lines of their
    // own.
    QVERIFY2(run.err.contains(u"\nquorrel: Unknown option 'bogus'.\n"_s), qPrintable(run.err));
}

void TestCommandLine::connectsAtStartWithoutSaving_data()
{
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("loginName");

    // Neither the saved host nor the saved port leads to the test's server (names under .invalid
    // never resolve), so a login that arrives there proves that the command line won.
    const QByteArray saved = "[Account]\nAccountName=saved-name\nHost=saved.invalid\nPort=4\n";
    QTest::newRow("host and port over saved ones") << saved << QStringList{} << "saved-name"_ba;
    QTest::newRow("host, port and account over saved ones")
        << saved << QStringList{u"--account"_s, u"run-name"_s} << "run-name"_ba;
    // Empty bytes mean that no settings file is written at all; this row then also checks that the
    // run creates none.
    QTest::newRow("nothing saved before")
        << QByteArray() << QStringList{u"--account"_s, u"x"_s} << "x"_ba;
}

void TestCommandLine::connectsAtStartWithoutSaving()
{
    QFETCH(QByteArray, saved);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, loginName);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString config = home.filePath(u"config"_s);
    const QString settingsFile = config + u"/Quorrel/Quorrel.conf"_s;
    // Made even where nothing is saved, so the folder is in the listing taken before the start and
    // does not count as a change.
    QVERIFY(QDir().mkpath(config + u"/Quorrel"_s));
    if (!saved.isEmpty()) {
        // The block closes the file, which puts the bytes on disk before they are read back below
        // and before the program starts.
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(saved);
    }
    // Both snapshots have to be taken before the program starts, or what it wrote at its start
    // would pass for what was there.
    const QStringList configBefore = filesUnder(config);
    const QByteArray bytesBefore = fileBytes(settingsFile);

    LoopbackServer server;
    QProcess process;
    // The home doubles as the runtime directory. What the program puts there lies outside config,
    // so it stays out of the comparison.
    QProcessEnvironment env = environmentWithoutDisplay(home.path());
    // Puts back a variable that was just removed: this run has to get as far as its window and the
    // connection.
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, config);
    // No keychain: the password is the default, and the user's keychain is never reached.
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/quorrel-test-bus"_s);
    process.setProcessEnvironment(env);
    process.start(program, QStringList{u"--host"_s, u"127.0.0.1"_s, u"--port"_s, server.portText(),
                                       u"--connect"_s} +
                               args);
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));

    const int client = server.waitForClient(20000);
    // A negative number means that no client came in time; the program's standard error then says
    // why.
    QVERIFY2(client >= 0, process.readAllStandardError().constData());
    // Compared again and again until it matches, as the bytes may arrive in pieces. The whole of
    // what was received has to match, so anything sent beyond the name and the password fails as
    // well.
    QTRY_COMPARE_WITH_TIMEOUT(server.received(client), "\x03\x04" + loginName + "\r\nplonk\r\n",
                              20000);
    QCOMPARE(process.state(), QProcess::Running);

    // The settings are compared only once the program has ended, so that anything it saves on its
    // way out is caught too.
    process.terminate();
    QVERIFY(process.waitForFinished(20000));
    // The profile's lock may stay after the signal, for the next start to take over; it is
    // no setting.
    QStringList configAfter = filesUnder(config);
    // Does nothing where the lock is already gone, so both outcomes pass.
    configAfter.removeOne(u"Quorrel/Quorrel.lock"_s);
    QCOMPARE(configAfter, configBefore);
    // The listing catches a file added or removed, and this catches one rewritten in place. Where
    // nothing was saved, both sides are "(no file)".
    QCOMPARE(fileBytes(settingsFile), bytesBefore);
}

// Runs under a QCoreApplication, so the test needs no display itself, just as the programs it
// starts have none.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
