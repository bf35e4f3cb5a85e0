// Figure 3: a gateway on loopback sends 1M chat lines as fast as it can to the real window:
// lines per second until the last entry is in the log, and the longest stall of the window's
// event loop, read as the lateness of a 1 ms timer. The floor, in the same process just before,
// is the same bytes from the same gateway through a QTcpSocket into a bare text box of the
// log's size: each time the socket has bytes, the whole lines among them decoded from UTF-8 and
// appended with QPlainTextEdit::appendPlainText, which keeps the end in view.
//
// The same flood while the user reads back ("flood/reading-back"): once 100,000 entries are
// in the log the user scrolls a page up, as a click above the scroll bar's slider does; from
// then on every arrival must leave the view where the user put it, the bar must count what
// came, and the longest stall is read over that part alone.
//
// The same flood with ten whisper partners' tabs open ("flood/tabs"), beside the same flood
// without, in one process: a channel's line costs no tab anything.

#include "accountsettings.h"
#include "benchsupport.h"
#include "clientlayout.h"
#include "conversationsettings.h"
#include "frmbot.h"
#include "gatewayclient.h"
#include "gatewaystream.h"
#include "history/historyreader.h"
#include "history/historystore.h"
#include "history/windowhistory.h"
#include "log/chatlog.h"
#include "stallprobe.h"
#include "tabs/conversationtabs.h"
#include "windowparts.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <ctime>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int lines = 1'000'000;

// The flooding gateway, on a thread of its own so that it never waits for the window: it
// accepts one client, writes every line and waits for the client to hang up.
class FloodServer
{
public:
    explicit FloodServer(QByteArray bytes) : m_bytes(std::move(bytes))
    {
        std::promise<quint16> port;
        m_portReady = port.get_future();
        m_thread = std::thread([this, port = std::move(port)]() mutable { run(port); });
    }
    ~FloodServer() { m_thread.join(); }

    quint16 port() { return m_portReady.get(); }

private:
    void run(std::promise<quint16> &port)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port.set_value(server.serverPort());
        if (!server.waitForNewConnection(30'000))
            return;
        QTcpSocket *client = server.nextPendingConnection();
        client->write(m_bytes);
        while (client->bytesToWrite() > 0 && client->waitForBytesWritten(30'000)) {
        }
        client->waitForDisconnected(60'000);
        delete client;
    }

    QByteArray m_bytes;
    std::future<quint16> m_portReady;
    std::thread m_thread;
};

// The floor: the nanoseconds until the last line is in the bare text box, or -1.
qint64 floodIntoABareBox(const QByteArray &bytes)
{
    FloodServer server(bytes);
    QPlainTextEdit box;
    box.resize(ClientLayout::places(ClientLayout::designedSize, false, false).log.size());
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box.setUndoRedoEnabled(false);
    box.show();
    QCoreApplication::processEvents();

    QTcpSocket socket;
    QByteArray partial;
    int shown = 0;
    qint64 doneAt = -1;
    QElapsedTimer clock;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        partial += socket.readAll();
        const qsizetype end = partial.lastIndexOf("\r\n");
        if (end < 0)
            return;
        QString text = QString::fromUtf8(partial.first(end));
        partial.remove(0, end + 2);
        shown += int(text.count(u"\r\n")) + 1;
        text.replace(u"\r\n"_s, u"\n"_s);
        box.appendPlainText(text);
        if (shown >= lines) {
            doneAt = clock.nsecsElapsed();
            loop.quit();
        }
    });
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    clock.start();
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    loop.exec();
    socket.disconnectFromHost(); // so the gateway's thread ends
    return doneAt;
}

struct FloodRun
{
    qint64 doneAt = -1; // ns until the last entry was in the log; -1: it never was
    double longestStallMs = 0;
    int arrivals = 0;
    qint64 kept = 0;    // the entries the history holds once written
    double guiCpuS = 0; // the window's thread's time on a core
    int tabs = 0;       // the tabs over the log, the channel's among them
};

// One flood of the real window, with the history kept in dir's file or not, and with tabs of
// that many whisper partners open from the start.
FloodRun floodTheWindow(const QByteArray &bytes, const QString *historyPath, int partnerTabs = 0)
{
    QTemporaryDir dir;
    AccountSettings settings(dir.filePath(QStringLiteral("quorrel.ini")));
    QStringList partners;
    for (int i = 0; i < partnerTabs; ++i)
        partners << u"partner%1"_s.arg(i);
    ConversationSettings(settings.fileName()).setOpen(partners);
    FloodServer server(bytes);
    settings.setHost(QStringLiteral("127.0.0.1"));
    settings.setPort(server.port());
    FloodRun run;
    frmBot bot(&settings, dir.filePath(QStringLiteral("logs")));
    if (historyPath) {
        bot.openHistory(*historyPath);
        QSignalSpy opened(WindowParts(bot).history().store(), &HistoryStore::opened);
        if (!opened.wait(10'000))
            return run;
    }
    const WindowParts parts(bot);
    bot.show();
    QCoreApplication::processEvents();
    if (const auto *tabs = bot.findChild<ConversationTabs *>(u"conversationTabs"_s))
        run.tabs = tabs->count();

    StallProbe probe;
    QEventLoop loop;
    QTextDocument *log = parts.txtChat()->document();
    QObject::connect(log, &QTextDocument::blockCountChanged, &loop, [&](int blocks) {
        if (blocks > lines) {
            run.doneAt = probe.elapsed();
            loop.quit();
        }
    });
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    QObject::connect(&parts.socket(), &Winsock::DataArrival, [&] { ++run.arrivals; });

    timespec t0{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    probe.start();
    bot.mnuConnect_Click();
    loop.exec();
    timespec t1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    run.guiCpuS = double(t1.tv_sec - t0.tv_sec) + double(t1.tv_nsec - t0.tv_nsec) / 1e9;
    run.longestStallMs = probe.longestStallMs();
    probe.stop();
    bot.mnuConnect_Click(); // disconnects, so the gateway's thread ends
    if (historyPath) {
        parts.history().store()->flush();
        HistoryReader reader(*historyPath);
        if (reader.open()) {
            const QList<HistoryEntry> last = reader.last(1);
            run.kept = last.isEmpty() ? 0 : last.first().id;
        }
    }
    return run;
}

void flood(benchmark::State &state)
{
    const QByteArray bytes = talkLines(lines, 7);
    for (auto _ : state) {
        const qint64 floorNs = floodIntoABareBox(bytes);
        if (floorNs < 0) {
            state.SkipWithError("not every line reached the bare text box within two minutes");
            return;
        }
        const FloodRun run = floodTheWindow(bytes, nullptr);
        if (run.doneAt < 0) {
            state.SkipWithError("not every line reached the log within two minutes");
            return;
        }
        state.SetIterationTime(double(run.doneAt) / 1e9);
        state.counters["lines_per_s"] = double(lines) / (double(run.doneAt) / 1e9);
        state.counters["floor_lines_per_s"] = double(lines) / (double(floorNs) / 1e9);
        state.counters["longest_stall_ms"] = run.longestStallMs;
        state.counters["lines_per_arrival"] = double(lines) / run.arrivals;
    }
}

// The same flood with the history kept beside it without: the window's rate and stall of each,
// in turns in one process, the history's order first in every other process (bench/run's
// runs are told apart by the argument).
void floodWithHistory(benchmark::State &state)
{
    const QByteArray bytes = talkLines(lines, 7);
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data/history.sqlite"));
        FloodRun without;
        FloodRun with;
        if (state.range(0) == 0) {
            without = floodTheWindow(bytes, nullptr);
            with = floodTheWindow(bytes, &path);
        } else {
            with = floodTheWindow(bytes, &path);
            without = floodTheWindow(bytes, nullptr);
        }
        if (without.doneAt < 0 || with.doneAt < 0) {
            state.SkipWithError("not every line reached the log within two minutes");
            return;
        }
        state.SetIterationTime(double(with.doneAt) / 1e9);
        const double off = double(lines) / (double(without.doneAt) / 1e9);
        const double on = double(lines) / (double(with.doneAt) / 1e9);
        state.counters["off_lines_per_s"] = off;
        state.counters["on_lines_per_s"] = on;
        state.counters["on_over_off"] = on / off;
        state.counters["off_longest_stall_ms"] = without.longestStallMs;
        state.counters["on_longest_stall_ms"] = with.longestStallMs;
        // The entries of the flood and the few around it (the name, the channel joined...).
        state.counters["kept_over_lines"] = double(with.kept) / double(lines);
        state.counters["off_gui_cpu_s"] = without.guiCpuS;
        state.counters["on_gui_cpu_s"] = with.guiCpuS;
    }
}

// The same flood with ten partners' tabs open beside it without: the window's rate of each, in
// turns in one process, the tabs' first in every other process.
void floodWithTabs(benchmark::State &state)
{
    const QByteArray bytes = talkLines(lines, 7);
    constexpr int partnerTabs = 10;
    for (auto _ : state) {
        FloodRun without;
        FloodRun with;
        if (state.range(0) == 0) {
            without = floodTheWindow(bytes, nullptr);
            with = floodTheWindow(bytes, nullptr, partnerTabs);
        } else {
            with = floodTheWindow(bytes, nullptr, partnerTabs);
            without = floodTheWindow(bytes, nullptr);
        }
        if (without.doneAt < 0 || with.doneAt < 0) {
            state.SkipWithError("not every line reached the log within two minutes");
            return;
        }
        state.SetIterationTime(double(with.doneAt) / 1e9);
        state.counters["off_lines_per_s"] = double(lines) / (double(without.doneAt) / 1e9);
        state.counters["on_lines_per_s"] = double(lines) / (double(with.doneAt) / 1e9);
        // The time of the flood with the tabs over the time without.
        state.counters["on_time_over_off"] = double(with.doneAt) / double(without.doneAt);
        state.counters["off_longest_stall_ms"] = without.longestStallMs;
        state.counters["on_longest_stall_ms"] = with.longestStallMs;
        state.counters["on_tabs"] = with.tabs;
        state.counters["off_tabs"] = without.tabs;
    }
}

void floodReadingBack(benchmark::State &state)
{
    const QByteArray bytes = talkLines(lines, 7);
    constexpr int readFrom = 100'000;
    for (auto _ : state) {
        QTemporaryDir dir;
        AccountSettings settings(dir.filePath(QStringLiteral("quorrel.ini")));
        FloodServer server(bytes);
        settings.setHost(QStringLiteral("127.0.0.1"));
        settings.setPort(server.port());
        frmBot bot(&settings);
        const WindowParts parts(bot);
        bot.show();
        QCoreApplication::processEvents();

        QTextDocument *log = parts.txtChat()->document();
        QScrollBar *view = parts.txtChat()->verticalScrollBar();
        bool reading = false;
        int top = -1;
        int entriesWhenRead = 0;
        int moves = 0;
        int arrivalsRead = 0;
        StallProbe probe([&] { return reading; });
        qint64 doneAt = -1;
        QEventLoop loop;
        QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
        // After the window has handled each arrival.
        QObject::connect(&parts.socket(), &Winsock::DataArrival, &loop, [&] {
            const int entries = log->blockCount() - 1;
            if (!reading && entries >= readFrom) {
                view->triggerAction(QAbstractSlider::SliderPageStepSub);
                reading = true;
                top = view->value();
                entriesWhenRead = entries;
            } else if (reading) {
                ++arrivalsRead;
                if (view->value() != top)
                    ++moves;
            }
            if (entries >= lines) {
                doneAt = probe.elapsed();
                loop.quit();
            }
        });

        probe.start();
        bot.mnuConnect_Click();
        loop.exec();
        probe.stop();
        bot.mnuConnect_Click();

        if (doneAt < 0 || !reading) {
            state.SkipWithError("not every line reached the log within two minutes");
            return;
        }
        state.SetIterationTime(double(doneAt) / 1e9);
        state.counters["lines_per_s"] = double(lines) / (double(doneAt) / 1e9);
        state.counters["longest_stall_ms"] = probe.longestStallMs();
        state.counters["arrivals_read_back"] = arrivalsRead;
        state.counters["view_moves"] = moves;
        state.counters["following"] = parts.chatLog().isFollowing() ? 1 : 0;
        state.counters["counted_over_came"] =
            double(parts.chatLog().unread()) / double(lines - entriesWhenRead);
    }
}

} // namespace

// bench/run floods three times, in fresh processes; the table shows the median rate and the
// longest stall of the three.
BENCHMARK(flood)->Name("flood/quorrel")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(floodWithHistory)
    ->Name("flood/history")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(floodWithTabs)
    ->Name("flood/tabs")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(floodReadingBack)
    ->Name("flood/reading-back")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

QUORREL_BENCH_GUI_MAIN()
