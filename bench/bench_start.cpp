// Figure 4: process start to the window shown, for the real quorrel executable and for a bare
// QMainWindow with the same widgets. The start probe plugin reports the first exposed window.
//
// Beside it, quorrel with a history of 1,000 entries in its data folder, of which the log shows
// the last 200 at start ("start/quorrel-history"), against quorrel whose history holds none
// (start/quorrel: its data folder is its own too, and its first, uncounted start makes the
// history it then finds empty).

#include <benchmark/benchmark.h>

#include "history/historystore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

constexpr int launches = 30;

// Milliseconds from starting the program to its report, or a negative number on failure.
double launch(const QString &program, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(10'000))
            break;
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const bool shown = process.readLine().startsWith("shown");
    if (!process.waitForFinished(5'000))
        process.kill();
    return shown ? ms : -1;
}

// A history of `entries` talk entries in the data folder, where the default profile keeps it.
bool writeHistory(const QString &data, int entries)
{
    HistoryStore store(data + QStringLiteral("/Quorrel/Quorrel/history.sqlite"));
    bool ok = false;
    QEventLoop loop;
    QObject::connect(&store, &HistoryStore::opened, &loop, [&](bool opened) {
        ok = opened;
        loop.quit();
    });
    store.open();
    loop.exec();
    for (int i = 0; ok && i < entries; ++i) {
        HistoryEntry entry;
        entry.at = QDateTime::currentMSecsSinceEpoch() - (entries - i) * 60'000LL;
        entry.host = QStringLiteral("localhost");
        entry.port = 6112;
        entry.account = QStringLiteral("zoe");
        entry.conversation = QStringLiteral("Den");
        entry.kind = EntryKind::Talk;
        entry.sender = i % 2 ? QStringLiteral("bob") : QStringLiteral("amy");
        entry.text =
            u'<' + entry.sender + QStringLiteral("> a line of an earlier day, number %1").arg(i);
        store.add(entry);
    }
    store.flush();
    return ok;
}

void start(benchmark::State &state, const char *program, int historyEntries = 0)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(QUORREL_PROBE_DIR));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
                       QStringLiteral("quorrelstartprobe"));
    // Settings of its own, and no session bus, so no user's keychain is ever asked.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    // A data folder of its own: no user's log folder or history is read.
    const QString data = home.filePath(QStringLiteral("data"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    if (historyEntries > 0 && !writeHistory(data, historyEntries)) {
        state.SkipWithError("the history could not be written");
        return;
    }
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/quorrel-bench-bus"));
    const QString path = QString::fromUtf8(program);

    if (launch(path, environment) < 0) { // warms the page cache too
        state.SkipWithError("the program did not report its window shown");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const double ms = launch(path, environment);
        if (ms < 0) {
            state.SkipWithError("the program did not report its window shown");
            return;
        }
        samples.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
}

} // namespace

BENCHMARK_CAPTURE(start, quorrel, QUORREL_EXE)
    ->Name("start/quorrel")
    ->Iterations(launches)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start, quorrelHistory, QUORREL_EXE, 1000)
    ->Name("start/quorrel-history")
    ->Iterations(launches)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start, bare, QUORREL_BARE_EXE)
    ->Name("start/floor")
    ->Iterations(launches)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
