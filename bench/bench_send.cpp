// Figure 5: 100 lines of mixed length typed at once into the real window, sent to the local
// gateway with its flood rule on (its defaults and the window's): the time until another user
// of the channel has seen the last of them, beside the least time the gateway's own flood rule
// allows for the same lines and pieces; the lines the gateway refused; and the longest stall
// of the window's event loop while lines waited. The pacing takes real time, about three and
// a half minutes.

#include "accountsettings.h"
#include "benchsupport.h"
#include "floodrule.h"
#include "frmbot.h"
#include "gatewayclient.h"
#include "linecutter.h"
#include "stallprobe.h"
#include "windowparts.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QLineEdit>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <functional>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int lineCount = 100;

// What a user types in a busy minute, the same every run: mostly short lines, some of two
// units, emotes and whispers, and a few lines too long for one line of the gateway.
QStringList typedLines()
{
    std::mt19937 random(11);
    const QStringList words{u"the"_s, u"gateway"_s, u"grüß"_s, u"channel"_s, u"lobby"_s, u"naïve"_s,
                            u"5€"_s,  u"quorrel"_s, u"ok"_s,   u"tonight"_s, u"who"_s,   u"is"_s,
                            u"up"_s,  u"for"_s,     u"a"_s,    u"game"_s};
    const auto text = [&](int length) {
        QString t;
        while (t.size() < length)
            t += (t.isEmpty() ? QString() : u" "_s) + words[int(random() % words.size())];
        return t.left(length);
    };
    const auto between = [&](int least, int most) {
        return least + int(random() % (most - least));
    };
    QStringList lines;
    for (int i = 0; i < lineCount; ++i) {
        switch (i % 25) {
        case 5:
        case 15:
            lines << text(between(41, 80));
            break;
        case 10:
            lines << u"/me "_s + text(between(10, 30));
            break;
        case 22:
            lines << u"/w bob "_s + text(between(10, 30));
            break;
        case 24:
            lines << text(between(170, 260));
            break;
        default:
            lines << text(between(5, 40));
        }
    }
    return lines;
}

// What the other user sees of them: the lines the gateway relays from plonk, in order; and
// what the window sends for each, as the gateway receives it.
QStringList seenByOthers(const QStringList &typed, const SendRule &rule, QList<QByteArray> &sent)
{
    QStringList seen;
    for (const QString &line : typed) {
        if (line.startsWith(u"/me "_s)) {
            seen << u"1023 EMOTE plonk 0010 \""_s + line.sliced(4) + u'"';
            sent << line.toUtf8();
        } else if (line.startsWith(u"/w bob "_s)) {
            seen << u"1004 WHISPER plonk 0010 \""_s + line.sliced(7) + u'"';
            sent << line.toUtf8();
        } else {
            for (const LinePiece &p : cutLine(line, rule.longestLine())) {
                const QString piece = line.sliced(p.from, p.size());
                seen << u"1005 TALK plonk 0010 \""_s + piece + u'"';
                sent << piece.toUtf8();
            }
        }
    }
    return seen;
}

// The least time in which the gateway's own flood rule (FloodRule, with the limits the local
// gateway runs with) takes every line, all ready at 0 and sent in order: each at the earliest
// millisecond at which the rule accepts it whatever the phase of the gateway's second, since
// no client sees the gateway's clock. So the floor is the gateway's, not the window's model
// of it, which is what the figure measures.
double leastSeconds(const QList<QByteArray> &sent, const FloodLimits &limits)
{
    using std::chrono::milliseconds;
    constexpr int phases = 1000;
    // The rule as it stands for a gateway whose seconds begin phase ms after ours.
    std::vector<FloodRule> rules(phases, FloodRule(limits));
    qint64 at = 0;
    for (const QByteArray &line : sent) {
        // For each phase, the earliest time from at on: a later second of the same phase only
        // counts fewer units.
        qint64 earliest = at;
        for (int phase = 0; phase < phases; ++phase) {
            for (qint64 t = at;; t = ((t + phase) / 1000 + 1) * 1000 - phase) {
                FloodRule trial = rules[size_t(phase)];
                if (trial.take(line, milliseconds(t + phase)) == FloodRule::Verdict::Accept) {
                    earliest = std::max(earliest, t);
                    break;
                }
            }
        }
        at = earliest;
        for (int phase = 0; phase < phases; ++phase)
            rules[size_t(phase)].take(line, milliseconds(at + phase));
    }
    return double(at) / 1000;
}

// The local gateway as the separate process it is, on a free port.
class Gateway
{
public:
    quint16 start()
    {
        m_process.start(QStringLiteral(LOCALGATEWAY_PATH), {u"--port"_s, u"0"_s});
        if (!m_process.waitForStarted(10'000))
            return 0;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10'000)) {
        }
        return m_process.readLine().trimmed().toUShort();
    }
    ~Gateway()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10'000))
            m_process.kill();
    }

private:
    QProcess m_process;
};

// The other user, on a raw socket: logs in as bob and collects what plonk says.
class Listener
{
public:
    explicit Listener(quint16 port)
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { read(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.write("\x03\x04"
                       "bob\r\nany\r\n");
    }

    bool loggedIn = false;
    QStringList fromPlonk;
    std::function<void()> onLine;

private:
    void read()
    {
        m_partial += m_socket.readAll();
        qsizetype end;
        while ((end = m_partial.indexOf("\r\n")) >= 0) {
            const QString line = QString::fromUtf8(m_partial.first(end));
            m_partial.remove(0, end + 2);
            loggedIn = loggedIn || line.startsWith(u"1018 "_s);
            if (line.contains(u" plonk 0010 \""_s)) {
                fromPlonk << line;
                if (onLine)
                    onLine();
            }
        }
    }

    QTcpSocket m_socket;
    QByteArray m_partial;
};

bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return condition();
}

void send(benchmark::State &state)
{
    const QStringList typed = typedLines();
    for (auto _ : state) {
        Gateway gateway;
        const quint16 port = gateway.start();
        if (port == 0) {
            state.SkipWithError("the local gateway did not start");
            return;
        }
        Listener bob(port);
        QTemporaryDir dir;
        AccountSettings settings(dir.filePath(QStringLiteral("quorrel.ini")));
        settings.setHost(QStringLiteral("127.0.0.1"));
        settings.setPort(port);
        BenchBot bot(&settings);
        const WindowParts parts(bot);
        SendQueue &queue = parts.client().sendQueue();
        QLineEdit *txtSend = parts.txtSend();
        bot.show();
        if (!waitFor([&] { return bob.loggedIn; })) {
            state.SkipWithError("the other user could not log in");
            return;
        }
        bot.mnuConnect_Click();
        if (!waitFor([&] { return !bot.strName().isEmpty(); })) {
            state.SkipWithError("the window was given no name");
            return;
        }

        QList<QByteArray> sent;
        const QStringList expected = seenByOthers(typed, queue.rule(), sent);
        // Only the stalls while lines wait to go count.
        StallProbe probe([&] { return queue.waiting() > 0; });
        QEventLoop loop;
        qint64 doneAt = -1;
        bob.onLine = [&] {
            if (bob.fromPlonk.size() >= expected.size()) {
                doneAt = probe.elapsed();
                loop.quit();
            }
        };
        QTimer::singleShot(600'000, &loop, &QEventLoop::quit);

        probe.start();
        for (const QString &line : typed) {
            txtSend->setText(line);
            bot.cmdSend_Click();
        }
        loop.exec();
        probe.stop();

        int refused = 0;
        for (const QString &entry : parts.logText().split(u"\r\n"_s))
            refused +=
                entry.startsWith(u"Sending too fast"_s) || entry.startsWith(u"Line too long"_s);
        const bool disconnected = parts.socket().State() != Winsock::sckConnected;
        bot.mnuConnect_Click();
        if (doneAt < 0 || bob.fromPlonk != expected) {
            state.SkipWithError("the other user did not see every line in order");
            return;
        }
        const double seconds = double(doneAt) / 1e9;
        const double least = leastSeconds(sent, FloodLimits{});
        state.SetIterationTime(seconds);
        state.counters["deliver_s"] = seconds;
        state.counters["least_s"] = least;
        state.counters["over_least"] = seconds / least;
        state.counters["refused"] = refused;
        state.counters["disconnected"] = disconnected;
        state.counters["longest_stall_ms"] = probe.longestStallMs();
        state.counters["pieces"] = double(expected.size());
    }
}

} // namespace

BENCHMARK(send)->Name("send/quorrel")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

QUORREL_BENCH_GUI_MAIN()
