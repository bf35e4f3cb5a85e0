// Figure 2: log append through the real window in arrivals of 1,000 lines, the first and the
// last 100k of 1M entries, beside a bare QPlainTextEdit that gets the same text in one
// QTextCursor::insertText per 1,000 lines.
//
// The times come from one run that feeds both logs arrival by arrival, so that a busy machine
// slows both alike; bench/run makes three such runs, each in a fresh process as a user's
// session is, and the table shows their median. The memory comes from runs of one log each, in
// processes of their own (bench/run picks them with --benchmark_filter), so that neither's growth
// hides in memory the other freed.

#include "accountsettings.h"
#include "benchsupport.h"
#include "frmbot.h"
#include "gatewayreader.h"
#include "gatewaystream.h"
#include "logtext.h"
#include "recordingview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int entries = 1'000'000;
constexpr int perArrival = 1'000;
constexpr int arrivals = entries / perArrival;
constexpr int sampleArrivals = 100'000 / perArrival;

QByteArray arrivalLines(int arrival)
{
    return talkLines(perArrival, 1'000 + quint64(arrival));
}

// What the window puts into its log for whole lines: their entries as the log's text.
QString logTextOf(const QByteArray &lines)
{
    GatewayReader reader;
    RecordingView view;
    reader.append(lines);
    reader.readLines(view);
    QString text;
    appendForLog(text, view.log);
    return text;
}

// The floor: the log's text put into a bare text box, one insert per arrival.
class FloorLog
{
public:
    FloorLog()
    {
        m_edit.resize(393, 201);
        m_edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m_edit.setUndoRedoEnabled(false);
        m_edit.show();
        QCoreApplication::processEvents();
    }

    // Returns how long the arrival took, its painting included.
    qint64 arrive(int arrival)
    {
        const QString text = logTextOf(arrivalLines(arrival));
        QElapsedTimer clock;
        clock.start();
        QTextCursor end(m_edit.document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
        QCoreApplication::processEvents();
        return clock.nsecsElapsed();
    }

private:
    QPlainTextEdit m_edit;
};

// The real window, handed each arrival's lines as GetData hands them over (figure 3 takes the
// whole road from the socket). Decoding and the receive path's work are part of its time.
class WindowLog
{
public:
    WindowLog()
    {
        m_bot.show();
        QCoreApplication::processEvents();
    }

    qint64 arrive(int arrival)
    {
        m_reader.append(arrivalLines(arrival));
        QElapsedTimer clock;
        clock.start();
        m_reader.readLines(m_bot);
        QCoreApplication::processEvents();
        return clock.nsecsElapsed();
    }

private:
    GatewayReader m_reader;
    QTemporaryDir m_dir;
    AccountSettings m_settings{m_dir.filePath(QStringLiteral("quorrel.ini"))};
    frmBot m_bot{&m_settings};
};

struct Timing
{
    qint64 firstNs = 0;
    qint64 lastNs = 0;
    qint64 totalNs = 0;

    void add(int arrival, qint64 ns)
    {
        totalNs += ns;
        if (arrival < sampleArrivals)
            firstNs += ns;
        if (arrival >= arrivals - sampleArrivals)
            lastNs += ns;
    }

    void report(benchmark::State &state, const std::string &who) const
    {
        const double sample = double(sampleArrivals) * perArrival;
        state.counters[who + "_first_us_per_entry"] = double(firstNs) / 1e3 / sample;
        state.counters[who + "_last_us_per_entry"] = double(lastNs) / 1e3 / sample;
        state.counters[who + "_us_per_entry"] = double(totalNs) / 1e3 / entries;
        state.counters[who + "_last_over_first"] = double(lastNs) / double(firstNs);
    }
};

void logTimes(benchmark::State &state)
{
    for (auto _ : state) {
        WindowLog bot;
        FloorLog floor;
        Timing botTiming, floorTiming;
        for (int a = 0; a < arrivals; ++a) {
            botTiming.add(a, bot.arrive(a));
            floorTiming.add(a, floor.arrive(a));
        }
        state.SetIterationTime(double(botTiming.totalNs) / 1e9);
        botTiming.report(state, "quorrel");
        floorTiming.report(state, "floor");
    }
}

template<typename Log>
void logMemory(benchmark::State &state)
{
    for (auto _ : state) {
        Log log;
        const qint64 before = residentBytes();
        qint64 ns = 0;
        for (int a = 0; a < arrivals; ++a)
            ns += log.arrive(a);
        state.SetIterationTime(double(ns) / 1e9);
        state.counters["bytes_per_entry"] = double(residentBytes() - before) / entries;
    }
}

} // namespace

BENCHMARK(logTimes)->Name("log/times")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(logMemory<WindowLog>)
    ->Name("log/memory-quorrel")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(logMemory<FloorLog>)
    ->Name("log/memory-floor")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

QUORREL_BENCH_GUI_MAIN()
