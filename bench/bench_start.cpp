// Figure 4: process start to the window shown, for the real quorrel executable and for a bare
// QMainWindow with the same widgets. The start probe plugin reports the first exposed window.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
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

void start(benchmark::State &state, const char *program)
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
