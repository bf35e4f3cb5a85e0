// Figure 7: finding text in a log of 1M entries. The real window's find bar is given a text that
// no entry holds, so that the search goes through the whole log, and one that only an entry a
// hundred above the end holds, so that the search, which starts at the top of the view, goes
// to the end and round through the whole log to find it. The figures are
// the time until the bar shows the outcome and the longest the event loop was stalled meanwhile,
// read as the lateness of a 1 ms timer, as figure 3 reads it. Beside the time, one plain
// QTextDocument::find of the text no entry holds over the same log: what the search costs
// without being cut into steps. Beside the stall, the longest stall of the same window's event
// loop left idle for as long as that search took: what the probe reads when nothing runs.

#include "accountsettings.h"
#include "benchsupport.h"
#include "frmbot.h"
#include "gatewayclient.h"
#include "gatewaystream.h"
#include "log/findbar.h"
#include "stallprobe.h"
#include "windowparts.h"

#include <QAction>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

namespace {

constexpr int entries = 1'000'000;
constexpr int perArrival = 10'000;

struct Outcome
{
    double ms = 0;
    double longestStallMs = 0;
};

// Times what run starts until done is called, with the stall probe running.
template<typename Run>
Outcome timeWithStalls(Run &&run)
{
    StallProbe probe;
    qint64 doneAt = -1;
    QEventLoop loop;
    const auto done = [&] {
        doneAt = probe.finish();
        loop.quit();
    };
    probe.start();
    QTimer::singleShot(0, &loop, [&] { run(done); });
    loop.exec();
    return {double(doneAt) / 1e6, probe.longestStallMs()};
}

void find(benchmark::State &state)
{
    QTemporaryDir dir;
    AccountSettings settings(dir.filePath(QStringLiteral("quorrel.ini")));
    frmBot bot(&settings);
    const WindowParts parts(bot);
    ChatView &view = parts.chatView();
    bot.show();
    constexpr int needleAt = entries - 100;
    for (int at = 0; at < entries; at += perArrival) {
        const QString lines = QString::fromUtf8(talkLines(perArrival, 9 + quint64(at)));
        view.beginArrival();
        int k = at;
        for (QStringView line : QStringView(lines).split(u"\r\n", Qt::SkipEmptyParts)) {
            bot.ShowTxt(k++ == needleAt ? QStringLiteral("the only needle in the log\r\n")
                                        : line.toString() + QStringLiteral("\r\n"));
        }
        view.endArrival();
        QCoreApplication::processEvents();
    }
    FindBar *bar = parts.findBar();
    QTextDocument *document = parts.txtChat()->document();
    parts.mnuFind()->trigger();
    QCoreApplication::processEvents();

    for (auto _ : state) {
        const auto search = [&](const QString &text) {
            return timeWithStalls([&](auto done) {
                QObject::connect(bar, &FindBar::searched, bar, done, Qt::SingleShotConnection);
                bar->txtFind->setText(text);
            });
        };
        bar->txtFind->clear();
        const Outcome absent = search(QStringLiteral("xylophone"));
        const bool none = bar->hit().isNull();
        // From the top of the view, at the end of the log, round to the entry above it.
        bar->dismiss();
        bot.ShowTxt(QString());
        bar->open();
        bar->txtFind->clear();
        const Outcome first = search(QStringLiteral("needle"));
        if (!none || bar->hit().isNull() || bar->hit().blockNumber() != needleAt) {
            state.SkipWithError("the searches did not end as they should");
            return;
        }
        const Outcome plain = timeWithStalls([&](auto done) {
            document->find(QStringLiteral("xylophone"));
            done();
        });
        const Outcome idle = timeWithStalls(
            [&](auto done) { QTimer::singleShot(int(absent.ms), Qt::PreciseTimer, bar, done); });

        state.SetIterationTime(absent.ms / 1e3);
        state.counters["absent_ms"] = absent.ms;
        state.counters["absent_longest_stall_ms"] = absent.longestStallMs;
        state.counters["round_ms"] = first.ms;
        state.counters["round_longest_stall_ms"] = first.longestStallMs;
        state.counters["plain_find_ms"] = plain.ms;
        state.counters["idle_longest_stall_ms"] = idle.longestStallMs;
        state.counters["blocks"] = document->blockCount();
    }
}

} // namespace

BENCHMARK(find)
    ->Name("find/quorrel")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

QUORREL_BENCH_GUI_MAIN()
