// Figure 2: log append through the real window in arrivals of 1,000 lines, the first and the
// last 100k of 1M entries, beside a bare QPlainTextEdit that gets the same text in one
// QTextCursor::insertText per 1,000 lines.
//
// The times come from one run that feeds both logs arrival by arrival, so that a busy machine
// slows both alike; bench/run makes three such runs, each in a fresh process as a user's
// session is, and the table shows their median. The memory comes from runs of one log each, in
// processes of their own (bench/run picks them with --benchmark_filter), so that neither's growth
// hides in memory the other freed.
//
// The same figure with timestamps on and the user list shown (a channel of 1,000 users), beside
// a bare QPlainTextEdit of the narrower log's size that gets the same text, the times in front
// included, comes from runs of its own ("log/times-stamped-list").
//
// The same figures for 1M entries of a busy channel's mix (talk, users here, joining and
// leaving, whispers, raw lines, now and then a wall of text) with a web address in about 5 %
// of them ("log/mix/..."), beside the bare QPlainTextEdit given the same text, unstyled. The
// window shows them as it does by default, in colour: kinds, names, the lines that name the
// user (logged in as "lobby", a word of about one talk line in eight) and links; the
// "-plain" figures have View > Colours off. How long finding the links of those entries
// takes, per entry, is "log/mix/find-links".

#include "accountsettings.h"
#include "benchsupport.h"
#include "clientlayout.h"
#include "frmbot.h"
#include "gatewayclient.h"
#include "gatewayreader.h"
#include "gatewaystream.h"
#include "log/linkfinder.h"
#include "log/logstamp.h"
#include "logtext.h"
#include "recordingview.h"
#include "windowparts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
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

// What each figure feeds the logs.
enum class Setup {
    Talk,            // talk lines
    StampedWithList, // talk lines, timestamps on and the user list of 1,000 users shown
    Mix,             // the busy channel's mix, with links, in colour
    MixPlain,        // the same with View > Colours off
};

bool isMix(Setup setup)
{
    return setup == Setup::Mix || setup == Setup::MixPlain;
}

QByteArray arrivalLines(Setup setup, int arrival)
{
    if (isMix(setup))
        return mixedLinesWithLinks(perArrival, 5'000 + quint64(arrival));
    return talkLines(perArrival, 1'000 + quint64(arrival));
}

// What the window puts into its log for whole lines: their entries as the log's text, each
// with the time in front when stamped.
QString logTextOf(const QByteArray &lines, bool stamped = false)
{
    GatewayReader reader;
    RecordingView view;
    reader.append(lines);
    reader.readLines(view);
    QString text;
    if (!stamped) {
        appendForLog(text, view.log);
        return text;
    }
    static LogStamp stamps;
    for (QStringView entry : QStringView(view.log).split(u"\r\n")) {
        if (entry.isEmpty())
            continue;
        text += stamps.at(QDateTime::currentMSecsSinceEpoch());
        appendForLog(text, entry);
        text += u'\n';
    }
    return text;
}

// The log's place in the window: with the user list shown, it is narrower.
QSize logSize(bool usersShown)
{
    return ClientLayout::places(ClientLayout::designedSize, usersShown, false).log.size();
}

// The floor: the log's text put into a bare text box, one insert per arrival.
class FloorLog
{
public:
    explicit FloorLog(Setup setup = Setup::Talk)
        : m_setup(setup), m_stamped(setup == Setup::StampedWithList)
    {
        m_edit.resize(logSize(m_stamped));
        m_edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m_edit.setUndoRedoEnabled(false);
        m_edit.show();
        QCoreApplication::processEvents();
    }

    // Returns how long the arrival took, its painting included.
    qint64 arrive(int arrival)
    {
        const QString text = logTextOf(arrivalLines(m_setup, arrival), m_stamped);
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
    Setup m_setup;
    bool m_stamped;
};

// The real window, handed each arrival's lines as GetData hands them over (figure 3 takes the
// whole road from the socket). Decoding and the receive path's work are part of its time.
class WindowLog
{
public:
    // Stamped and with the list: timestamps on and the list of a channel of 1,000 users shown.
    explicit WindowLog(Setup setup = Setup::Talk) : m_setup(setup)
    {
        if (setup == Setup::StampedWithList) {
            m_parts.mnuTimestamps()->setChecked(true);
            m_parts.mnuUsers()->setChecked(true);
            QByteArray users;
            for (int k = 0; k < 1'000; ++k) {
                users += "1001 USER ";
                GatewayStream(0).appendUserName(users, k);
                users += " 0010 [CHAT]\r\n";
            }
            m_reader.append(users);
            m_reader.readLines(m_view);
            m_parts.txtChat()->clear();
        }
        if (isMix(setup))
            m_parts.client().nameAssigned(QStringLiteral("lobby"));
        if (setup == Setup::MixPlain)
            m_parts.mnuColours()->setChecked(false);
        m_bot.show();
        QCoreApplication::processEvents();
    }

    qint64 arrive(int arrival)
    {
        m_reader.append(arrivalLines(m_setup, arrival));
        QElapsedTimer clock;
        clock.start();
        m_reader.readLines(m_view);
        QCoreApplication::processEvents();
        return clock.nsecsElapsed();
    }

private:
    Setup m_setup;
    GatewayReader m_reader;
    QTemporaryDir m_dir;
    AccountSettings m_settings{m_dir.filePath(QStringLiteral("quorrel.ini"))};
    BenchBot m_bot{&m_settings};
    // The window's parts, found once, before any clock runs.
    WindowParts m_parts{m_bot};
    ChatView &m_view = m_parts.chatView();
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

template<Setup setup>
void logTimes(benchmark::State &state)
{
    for (auto _ : state) {
        WindowLog bot(setup);
        FloorLog floor(setup);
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

template<typename Log, Setup setup = Setup::Talk>
void logMemory(benchmark::State &state)
{
    for (auto _ : state) {
        Log log(setup);
        const qint64 before = residentBytes();
        qint64 ns = 0;
        for (int a = 0; a < arrivals; ++a)
            ns += log.arrive(a);
        state.SetIterationTime(double(ns) / 1e9);
        state.counters["bytes_per_entry"] = double(residentBytes() - before) / entries;
    }
}

// Finding the links of every entry of the mix, as the styled log does when it lays them out.
void findLinksInTheMix(benchmark::State &state)
{
    QStringList entries;
    for (int a = 0; a < arrivals; ++a) {
        const QString text = logTextOf(arrivalLines(Setup::Mix, a));
        for (QStringView entry : QStringView(text).split(u'\n', Qt::SkipEmptyParts))
            entries << entry.toString();
    }
    qint64 withLinks = 0;
    for (auto _ : state) {
        withLinks = 0;
        for (const QString &entry : std::as_const(entries))
            withLinks += findLinks(entry).isEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(withLinks);
    }
    state.SetItemsProcessed(state.iterations() * entries.size());
    state.counters["entries"] = double(entries.size());
    state.counters["share_with_links"] = double(withLinks) / double(entries.size());
    state.counters["ns_per_entry"] = benchmark::Counter(
        double(entries.size()) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(logTimes<Setup::Talk>)
    ->Name("log/times")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(logTimes<Setup::StampedWithList>)
    ->Name("log/times-stamped-list")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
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
BENCHMARK(logTimes<Setup::Mix>)
    ->Name("log/mix/times")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(logTimes<Setup::MixPlain>)
    ->Name("log/mix/times-plain")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(logMemory<WindowLog, Setup::Mix>)
    ->Name("log/mix/memory-quorrel")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(logMemory<WindowLog, Setup::MixPlain>)
    ->Name("log/mix/memory-plain")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(logMemory<FloorLog, Setup::Mix>)
    ->Name("log/mix/memory-floor")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(findLinksInTheMix)->Name("log/mix/find-links")->Unit(benchmark::kMillisecond);

QUORREL_BENCH_GUI_MAIN()
