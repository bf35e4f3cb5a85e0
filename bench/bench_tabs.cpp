// Figure 12: switching tabs. The channel's tab and two whisper partners' hold 100,000 entries
// each (the channel's as many of its own, besides the whispers, which it shows as well); each
// switch is timed from the key's action to the moment the new tab's log has painted, the
// window shown on the offscreen platform. Ctrl+Page Down goes round the three tabs 30 times;
// after the first ten rounds the find bar opens, so that the logs hidden are lower than they
// were when they were last shown.

#include "accountsettings.h"
#include "benchsupport.h"
#include "feedarrival.h"
#include "gatewayclient.h"
#include "log/chatlog.h"
#include "log/logbox.h"
#include "tabs/conversationtabs.h"
#include "windowparts.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int entries = 100'000;
constexpr int rounds = 30;

// Notes each paint of the log boxes' viewports.
class PaintSeen : public QObject
{
public:
    QObject *painted = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = watched;
        return false;
    }
};

// Each whisper partner's lines in arrivals of a thousand, a channel's line between two.
void fill(frmBot &bot, const QStringList &partners)
{
    ChatView &view = WindowParts(bot).chatView();
    for (int from = 0; from < entries; from += 1000) {
        QByteArray arrival;
        for (int i = from; i < from + 1000; ++i) {
            for (const QString &partner : partners)
                arrival += "1004 WHISPER " + partner.toUtf8() + " 0010 \"whisper number " +
                           QByteArray::number(i) + " of many\"\r\n";
            arrival +=
                "1005 TALK bob 0010 \"a channel's line, number " + QByteArray::number(i) + "\"\r\n";
        }
        feedArrival(view, arrival);
    }
}

void switching(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        AccountSettings settings(dir.filePath(u"quorrel.ini"_s));
        BenchBot bot(&settings);
        bot.show();
        QCoreApplication::processEvents();
        const QStringList partners{u"carol"_s, u"dave"_s};
        fill(bot, partners);
        auto *tabs = bot.findChild<ConversationTabs *>(u"conversationTabs"_s);
        auto *next = bot.findChild<QAction *>(u"mnuNextTab"_s);
        if (!tabs || !next || tabs->count() != 3 ||
            tabs->logOf(u"carol"_s)->box()->document()->blockCount() < entries) {
            state.SkipWithError("the tabs were not filled");
            return;
        }
        PaintSeen seen;
        for (ChatLog *log : tabs->logs())
            log->box()->viewport()->installEventFilter(&seen);
        QCoreApplication::processEvents();

        std::vector<double> ms;
        QElapsedTimer clock;
        auto *find = bot.findChild<QAction *>(u"mnuFind"_s);
        for (int i = 0; i < rounds * tabs->count(); ++i) {
            // A third of the way, the find bar opens under the log, and every log is lower.
            if (i == rounds)
                find->trigger();
            seen.painted = nullptr;
            clock.start();
            next->trigger();
            QObject *viewport = tabs->currentLog().box()->viewport();
            // Until the new tab's log has painted: the paint is done once the event loop's
            // turn that delivered it is over.
            while (seen.painted != viewport && clock.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (seen.painted != viewport) {
                state.SkipWithError("a tab's log never painted");
                return;
            }
            ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        state.SetIterationTime(ms[ms.size() / 2] / 1e3);
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["longest_ms"] = ms.back();
        state.counters["switches"] = double(ms.size());
        state.counters["channel_entries"] =
            double(tabs->logAt(0).box()->document()->blockCount() - 1);
        state.counters["partner_entries"] =
            double(tabs->logAt(1).box()->document()->blockCount() - 1);
    }
}

} // namespace

BENCHMARK(switching)
    ->Name("tabs/switch")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

QUORREL_BENCH_GUI_MAIN()
