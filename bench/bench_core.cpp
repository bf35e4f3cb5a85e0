// Figure 11: the core. Each figure runs the real quorrel-core as the process it is, with the
// user's folders in a temporary folder, and the window in this process attached to it through
// the core's socket.
//
// - core/attach-1000: with 10M entries stored (the history's generated store, figure 9's), a
//   window that was shown everything up to 1,000 entries before the newest is started and
//   attaches: the time from its attachment (both hellos said) until the last of the 1,000 is
//   in its log and the log has been painted. The core was started just before, so the 1,000
//   come from its history, not from what it keeps in memory.
// - core/memory-1m, core/memory-10m: the core's largest resident size (VmHWM), started on a
//   history of 1M or 10M entries, once a window has attached twice (the last 200, then 1,000
//   more from the history).
// - core/flood: a gateway on loopback sends 1M chat lines as fast as it can, to the core, whose
//   one window shows them: the CPU time of the core and the window together, every thread of
//   both, beside the same flood into a window on its own (figure 3's, the session in its own
//   process), both with the history off; and the longest stall of the window's event loop.
// - core/read-marker: two windows' links attached to one core; one looks at the channel's
//   conversation and stops looking: the time until the other is told its read marker moved
//   under the newest entry (median of 30).

#include "accountsettings.h"
#include "benchsupport.h"
#include "corelink.h"
#include "coresettings.h"
#include "frmbot.h"
#include "gatewaystream.h"
#include "historydata.h"
#include "log/chatlog.h"
#include "seampeer.h"
#include "sessionlink.h"
#include "stallprobe.h"
#include "statusline.h"
#include "windowparts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <future>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int floodLines = 1'000'000;
constexpr int missed = 1'000;
constexpr int waitMs = 120'000;

// The user's folders of a figure's own: the runtime folder for the core's socket, the
// configuration, and the data folder, whose history may be a generated one.
struct Home
{
    QTemporaryDir dir;
    QString runtime() const { return dir.filePath(u"run"_s); }
    QString config() const { return dir.filePath(u"config"_s); }
    QString data() const { return dir.filePath(u"data"_s); }
    QString settingsFile() const { return config() + u"/Quorrel/Quorrel.conf"_s; }
    QString socket() const { return runtime() + u"/quorrel/default.core"_s; }

    Home()
    {
        for (const QString &folder : {runtime(), config() + u"/Quorrel"_s, data()})
            QDir().mkpath(folder);
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data()));
    }
    // The profile's history is the generated one of `entries`, built once in the benchmarks'
    // folder: the profile's data folder is a link to where it lies.
    bool useHistory(qint64 entries, const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + u'/' + name;
        if (HistoryData::store(folder, entries).isEmpty())
            return false;
        QDir().mkpath(data() + u"/Quorrel"_s);
        return QFile::link(folder, data() + u"/Quorrel/Quorrel"_s);
    }
    void set(const QString &key, const QVariant &value) const
    {
        QSettings(settingsFile(), QSettings::IniFormat).setValue(key, value);
    }
    // The window that closed last is taken to have been shown up to `entries` before what it
    // was shown; the newest id it was shown.
    qint64 seeBack(int entries) const
    {
        QSettings saved(settingsFile(), QSettings::IniFormat);
        saved.beginGroup(u"Window"_s);
        qint64 newest = 0;
        for (const QString &key : saved.allKeys()) {
            if (key.startsWith(u"SeenUpTo/"_s)) {
                newest = saved.value(key).toLongLong();
                saved.setValue(key, newest - entries);
            }
        }
        return newest;
    }
};

class Core
{
public:
    explicit Core(const QStringList &arguments = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral(QUORREL_CORE_PATH), arguments);
        m_process.waitForStarted(waitMs);
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(socketPath()) && waited.elapsed() < waitMs &&
               m_process.state() != QProcess::NotRunning)
            QThread::msleep(5);
    }
    ~Core()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(waitMs))
            m_process.kill();
    }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    pid_t pid() const { return pid_t(m_process.processId()); }
    static QString socketPath()
    {
        return qEnvironmentVariable("XDG_RUNTIME_DIR") + u"/quorrel/default.core"_s;
    }

private:
    QProcess m_process;
};

// A field of /proc/PID/status, in kB, or -1.
qint64 statusKb(pid_t pid, const char *field)
{
    QFile file(u"/proc/%1/status"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// CPU seconds of every thread of a process: this one's, or another's from /proc.
double cpuSeconds(pid_t pid = 0)
{
    if (pid == 0) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    QFile file(u"/proc/%1/stat"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) /
           double(sysconf(_SC_CLK_TCK));
}

std::unique_ptr<CoreLink> linkTo(const QString &socket)
{
    const CoreSettings settings;
    return std::make_unique<CoreLink>(CoreLink::Target{socket, {}},
                                      Hello::own(Hello::Role::Window, {}), settings.helloMsec(),
                                      settings.reattachTiming());
}

// Waits, the event loop running, until done() or the deadline; false on the deadline.
template<typename Done>
bool waitFor(Done &&done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > waitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The time from a window's attachment until `entries` have reached its log and it is painted.
class AttachClock : public QObject
{
public:
    AttachClock(QPlainTextEdit &log, int lastEntryBlock) : m_log(log), m_lastBlock(lastEntryBlock)
    {
        log.viewport()->installEventFilter(this);
    }
    void attached() { m_clock.start(); }
    qint64 paintedNs() const { return m_paintedNs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_clock.isValid() && m_paintedNs < 0 &&
            m_log.document()->blockCount() > m_lastBlock) {
            // Painted once this returns; the paint's own time counts.
            m_log.viewport()->removeEventFilter(this);
            QCoreApplication::sendEvent(m_log.viewport(), event);
            m_paintedNs = m_clock.nsecsElapsed();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPlainTextEdit &m_log;
    int m_lastBlock;
    QElapsedTimer m_clock;
    qint64 m_paintedNs = -1;
};

void attachAfterMissing(benchmark::State &state)
{
    for (auto _ : state) {
        Home home;
        if (!home.useHistory(10'000'000, u"history-10m"_s)) {
            state.SkipWithError("the store could not be built");
            return;
        }
        home.set(u"History/Keep"_s, true);
        Core core;
        if (!core.isRunning()) {
            state.SkipWithError("quorrel-core did not start");
            return;
        }
        // The newest entry's id is the store's; the window saw up to 1,000 before it.
        qint64 newest = 0;
        {
            AccountSettings peek(home.settingsFile());
            auto link = linkTo(Core::socketPath());
            frmBot first(&peek, std::move(link));
            const WindowParts parts(first);
            first.show();
            if (!waitFor([&] { return parts.txtChat()->document()->blockCount() > 100; })) {
                state.SkipWithError("a first window was shown nothing");
                return;
            }
            first.close();
        }
        newest = home.seeBack(missed);

        AccountSettings settings(home.settingsFile());
        auto link = linkTo(Core::socketPath());
        CoreLink *raw = link.get();
        frmBot window(&settings, std::move(link));
        const WindowParts parts(window);
        AttachClock clock(*parts.txtChat(), missed);
        QObject::connect(raw, &CoreLink::attached, raw, [&clock] { clock.attached(); });
        window.show();
        if (!waitFor([&] { return clock.paintedNs() >= 0; })) {
            state.SkipWithError("the 1,000 entries were not painted within two minutes");
            return;
        }
        state.SetIterationTime(double(clock.paintedNs()) / 1e9);
        state.counters["ms"] = double(clock.paintedNs()) / 1e6;
        state.counters["entries_shown"] = parts.txtChat()->document()->blockCount() - 1;
        state.counters["newest_id"] = double(newest);
    }
}

void memory(benchmark::State &state, qint64 entries, const QString &name)
{
    for (auto _ : state) {
        Home home;
        if (!home.useHistory(entries, name)) {
            state.SkipWithError("the store could not be built");
            return;
        }
        Core core;
        AccountSettings settings(home.settingsFile());
        // The last 200, then 1,000 more from the history.
        for (int attach = 0; attach < 2; ++attach) {
            auto link = linkTo(Core::socketPath());
            frmBot window(&settings, std::move(link));
            const WindowParts parts(window);
            window.show();
            const int shown = attach == 0 ? 200 : missed;
            if (!waitFor([&] { return parts.txtChat()->document()->blockCount() > shown; })) {
                state.SkipWithError("the window was not shown what it missed");
                return;
            }
            window.close();
            home.seeBack(missed);
        }
        state.counters["hwm_mb"] = double(statusKb(core.pid(), "VmHWM:")) / 1024;
        state.counters["rss_mb"] = double(statusKb(core.pid(), "VmRSS:")) / 1024;
    }
}

// The flooding gateway, on a thread of its own (as figure 3's).
class FloodServer
{
public:
    explicit FloodServer(QByteArray bytes) : m_bytes(std::move(bytes))
    {
        std::promise<quint16> port;
        m_portReady = port.get_future();
        m_thread = std::thread([this, port = std::move(port)]() mutable {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            port.set_value(server.serverPort());
            if (!server.waitForNewConnection(waitMs))
                return;
            QTcpSocket *client = server.nextPendingConnection();
            client->write(m_bytes);
            while (client->bytesToWrite() > 0 && client->waitForBytesWritten(waitMs)) {
            }
            client->waitForDisconnected(waitMs);
            delete client;
        });
    }
    ~FloodServer() { m_thread.join(); }
    quint16 port() { return m_portReady.get(); }

private:
    QByteArray m_bytes;
    std::future<quint16> m_portReady;
    std::thread m_thread;
};

struct Flooded
{
    double cpu = -1;     // seconds, window and core
    double seconds = -1; // until the last line was in the log
    double stallMs = 0;
};

// The flood into a window: of a core when attached, of its own session otherwise.
Flooded floodInto(bool attached, const QByteArray &bytes)
{
    Home home;
    FloodServer server(bytes);
    home.set(u"Account/Host"_s, u"127.0.0.1"_s);
    home.set(u"Account/Port"_s, server.port());
    home.set(u"History/Keep"_s, false);
    std::unique_ptr<Core> core;
    AccountSettings settings(home.settingsFile());
    std::unique_ptr<frmBot> window;
    if (attached) {
        core = std::make_unique<Core>();
        window = std::make_unique<BenchBot>(&settings, linkTo(Core::socketPath()));
    } else {
        window = std::make_unique<BenchBot>(&settings);
    }
    const WindowParts parts(*window);
    window->show();
    if (attached &&
        !waitFor([&] { return parts.statusLine()->attachment().startsWith(u"Attached"_s); }))
        return {};
    QCoreApplication::processEvents();

    Flooded flooded;
    StallProbe probe;
    qint64 doneAt = -1;
    QEventLoop loop;
    QObject::connect(parts.txtChat()->document(), &QTextDocument::blockCountChanged, &loop,
                     [&](int blocks) {
                         if (blocks > floodLines) {
                             doneAt = probe.elapsed();
                             loop.quit();
                         }
                     });
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    const double cpuBefore = cpuSeconds() + (core ? cpuSeconds(core->pid()) : 0);
    probe.start();
    window->mnuConnect_Click();
    loop.exec();
    probe.stop();
    const double cpuAfter = cpuSeconds() + (core ? cpuSeconds(core->pid()) : 0);
    window->mnuConnect_Click(); // disconnects, so the gateway's thread ends
    QCoreApplication::processEvents();
    if (doneAt < 0)
        return {};
    flooded.cpu = cpuAfter - cpuBefore;
    flooded.seconds = double(doneAt) / 1e9;
    flooded.stallMs = probe.longestStallMs();
    return flooded;
}

void flood(benchmark::State &state)
{
    const QByteArray bytes = talkLines(floodLines, 7);
    for (auto _ : state) {
        const Flooded alone = floodInto(false, bytes);
        const Flooded attached = floodInto(true, bytes);
        if (alone.cpu < 0 || attached.cpu < 0) {
            state.SkipWithError("not every line reached the log within two minutes");
            return;
        }
        state.SetIterationTime(attached.seconds);
        state.counters["cpu_s"] = attached.cpu;
        state.counters["floor_cpu_s"] = alone.cpu;
        state.counters["cpu_ratio"] = attached.cpu / alone.cpu;
        state.counters["lines_per_s"] = floodLines / attached.seconds;
        state.counters["floor_lines_per_s"] = floodLines / alone.seconds;
        state.counters["longest_stall_ms"] = attached.stallMs;
        state.counters["floor_longest_stall_ms"] = alone.stallMs;
    }
}

// A window's link to the core, with a view that shows nothing.
struct Linked
{
    struct Shown : SessionView
    {
        void showEntry(const QString &, const EntryInfo &, EntryMarks) override {}
    };
    std::unique_ptr<CoreLink> core = linkTo(Core::socketPath());
    Shown shown;
    SessionLink link;
    Linked()
    {
        link.setView(&shown);
        QObject::connect(core.get(), &CoreLink::attached, &link,
                         [this] { link.attach(core->peer()); });
        core->attach();
    }
    const Conversations::Conversation &channel() const
    {
        return link.conversations().all().constFirst();
    }
};

void readMarker(benchmark::State &state)
{
    for (auto _ : state) {
        Home home;
        home.set(u"History/Keep"_s, false);
        Core core;
        Linked one;
        Linked two;
        if (!waitFor([&] { return one.link.isAttached() && two.link.isAttached(); })) {
            state.SkipWithError("the windows did not attach");
            return;
        }
        std::vector<double> ms;
        for (int run = 0; run < 30; ++run) {
            const qint64 before = two.link.lastId();
            one.link.ShowTxt(u"entry %1\r\n"_s.arg(run));
            if (!waitFor([&] { return two.link.lastId() > before; })) {
                state.SkipWithError("the entry did not reach the other window");
                return;
            }
            one.link.lookAt({}, true);
            const qint64 newest = two.link.lastId();
            if (two.channel().marker == newest) {
                state.SkipWithError("the read marker stood under the newest entry already");
                return;
            }
            QElapsedTimer clock;
            clock.start();
            one.link.lookAt({}, false);
            if (!waitFor([&] { return two.channel().marker == newest; })) {
                state.SkipWithError("the read marker did not move in the other window");
                return;
            }
            ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        state.SetIterationTime(ms[ms.size() / 2] / 1000);
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["max_ms"] = ms.back();
    }
}

} // namespace

BENCHMARK(attachAfterMissing)->Name("core/attach-1000")->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(memory, 1m, 1'000'000, u"history-1m"_s)->Name("core/memory-1m")->Iterations(1);
BENCHMARK_CAPTURE(memory, 10m, 10'000'000, u"history-10m"_s)
    ->Name("core/memory-10m")
    ->Iterations(1);
BENCHMARK(flood)->Name("core/flood")->UseManualTime()->Iterations(1);
BENCHMARK(readMarker)->Name("core/read-marker")->UseManualTime()->Iterations(1);

QUORREL_BENCH_GUI_MAIN()
