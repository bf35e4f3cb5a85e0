// Reads the JSON that the figures wrote (--benchmark_out) and prints one markdown table: each
// figure beside its floor from the same run, their ratio, and the figure it has to reach.

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QString>
#include <QSysInfo>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <map>

using namespace Qt::StringLiterals;

namespace {

class Results
{
public:
    bool read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        for (const QJsonValue &run : root.value("benchmarks"_L1).toArray()) {
            const QJsonObject o = run.toObject();
            // "log/times/iterations:1/repeats:3/manual_time_median" is known as "log/times",
            // its maximum over the repeats as "log/times#max"; the rest of the aggregates are
            // not shown.
            QString name = o.value("name"_L1).toString().section(u'/', 0, 1);
            const QString aggregate = o.value("aggregate_name"_L1).toString();
            if (aggregate == "max"_L1)
                name += "#max"_L1;
            else if (!aggregate.isEmpty() && aggregate != "median"_L1)
                continue;
            m_runs[name] = o;
        }
        return true;
    }

    // A counter of a run, or NaN when the run is missing or failed.
    double value(const QString &run, const QString &key) const
    {
        const auto it = m_runs.find(run);
        if (it == m_runs.end() || it->second.value("error_occurred"_L1).toBool())
            return qQNaN();
        const QJsonValue v = it->second.value(key);
        return v.isDouble() ? v.toDouble() : qQNaN();
    }

private:
    std::map<QString, QJsonObject> m_runs;
};

QString num(double v, int decimals)
{
    return qIsNaN(v) ? u"—"_s : QLocale::c().toString(v, 'f', decimals);
}

QString group(double v)
{
    if (qIsNaN(v))
        return u"—"_s;
    QLocale locale = QLocale::c();
    locale.setNumberOptions({});
    return locale.toString(qint64(v + 0.5));
}

QString ratio(double a, double b)
{
    return qIsNaN(a) || qIsNaN(b) || b == 0 ? u"—"_s : num(a / b, 2) + u"×"_s;
}

QString met(double v, double bound, bool atMost = true)
{
    if (qIsNaN(v) || qIsNaN(bound))
        return u"—"_s;
    return (atMost ? v <= bound : v >= bound) ? u"yes"_s : u"**no**"_s;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Results r;
    for (const QString &path : QCoreApplication::arguments().mid(1)) {
        if (!r.read(path))
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
    }
    QTextStream out(stdout);

    // Figure 1, per line and as rates
    const double rxLines = r.value(u"receive/quorrel"_s, u"lines"_s);
    const double rxNs = r.value(u"receive/quorrel"_s, u"real_time"_s) * 1e6 / rxLines;
    const double scanNs = r.value(u"receive/floor"_s, u"real_time"_s) * 1e6 / rxLines;
    const double rxMBs = r.value(u"receive/quorrel"_s, u"bytes_per_second"_s) / 1e6;
    const double scanMBs = r.value(u"receive/floor"_s, u"bytes_per_second"_s) / 1e6;
    const double allocs = r.value(u"receive/quorrel"_s, u"allocs_per_line"_s);
    const double chars = r.value(u"receive/quorrel"_s, u"chars_per_line"_s);

    // Figure 2
    const auto log = [&](const QString &who, const QString &key) {
        return r.value(u"log/times"_s, who + u'_' + key);
    };
    const double botAll = log(u"quorrel"_s, u"us_per_entry"_s);
    const double floorAll = log(u"floor"_s, u"us_per_entry"_s);

    // Figure 3, beside the rate figure 2's floor reaches
    const double floodRate = r.value(u"flood/quorrel"_s, u"lines_per_s"_s);
    const double floorRate = 1e6 / floorAll;
    const double stall = r.value(u"flood/quorrel#max"_s, u"longest_stall_ms"_s);

    const double startMs = r.value(u"start/quorrel"_s, u"median_ms"_s);
    const double bareMs = r.value(u"start/floor"_s, u"median_ms"_s);

    out << "| Figure | Quorrel | Floor (same run) | Ratio | To reach | Reached |\n"
        << "|---|---|---|---|---|---|\n";
    out << "| 1. Receive path, per line (64 MiB) | " << num(rxNs, 0)
        << " ns: " << num(1e3 / rxNs, 2) << " M lines/s, " << num(rxMBs, 0)
        << " MB/s | memchr for CR LF: " << num(scanNs, 1) << " ns: " << num(1e3 / scanNs, 1)
        << " M lines/s, " << num(scanMBs, 0) << " MB/s | " << ratio(rxNs, scanNs)
        << " | ≤ 1/10 of figure 2's " << num(botAll * 100, 0) << " ns | " << met(rxNs, botAll * 100)
        << " |\n";
    out << "| 1. Heap allocations per line | " << num(allocs, 2) << " (lines of " << num(chars, 0)
        << " bytes) | — | — | none per character | " << met(allocs, chars / 10) << " |\n";
    const auto logRow = [&](const QString &label, const QString &key) {
        const double bot = log(u"quorrel"_s, key);
        const double floor = log(u"floor"_s, key);
        out << "| 2. Log append, " << label << ", per entry (median of 3) | " << num(bot, 2)
            << " µs | " << num(floor, 2) << " µs | " << ratio(bot, floor) << " | ≤ 1.5× | "
            << met(bot, floor * 1.5) << " |\n";
    };
    logRow(u"first 100k"_s, u"first_us_per_entry"_s);
    logRow(u"last 100k"_s, u"last_us_per_entry"_s);
    logRow(u"all 1M"_s, u"us_per_entry"_s);
    const double growth = log(u"quorrel"_s, u"last_over_first"_s);
    const double floorGrowth = log(u"floor"_s, u"last_over_first"_s);
    out << "| 2. Log append, last 100k ÷ first 100k | " << num(growth, 2) << " | "
        << num(floorGrowth, 2) << " | " << ratio(growth, floorGrowth) << " | ≤ 1.3 | "
        << met(growth, 1.3) << " |\n";
    const double botMem = r.value(u"log/memory-quorrel"_s, u"bytes_per_entry"_s);
    const double floorMem = r.value(u"log/memory-floor"_s, u"bytes_per_entry"_s);
    out << "| 2. Memory per entry at 1M (resident growth) | " << num(botMem, 0) << " B | "
        << num(floorMem, 0) << " B | " << ratio(botMem, floorMem) << " | ≤ 1.2× | "
        << met(botMem, floorMem * 1.2) << " |\n";
    out << "| 3. Flood of 1M lines on loopback, into the log (median of 3) | " << group(floodRate)
        << " lines/s, " << num(r.value(u"flood/quorrel"_s, u"lines_per_arrival"_s), 0)
        << " lines per arrival | " << group(floorRate) << " lines/s (figure 2's floor) | "
        << ratio(floorRate, floodRate) << " | ≥ 150,000 lines/s | "
        << met(floodRate, 150'000, false) << " |\n";
    out << "| 3. Flood: longest event-loop stall of 3 floods (1 ms timer's lateness) | "
        << num(stall, 1) << " ms | — | — | ≤ 50 ms | " << met(stall, 50) << " |\n";
    out << "| 4. Start to window shown (median of 30) | " << num(startMs, 1) << " ms | "
        << num(bareMs, 1) << " ms (bare QMainWindow) | " << ratio(startMs, bareMs) << " | ≤ 1.5× | "
        << met(startMs, bareMs * 1.5) << " |\n";
    out << "\nRatio: Quorrel's cost ÷ the floor's cost (time per line or entry, bytes per entry, "
           "start time, growth).\n"
        << "Machine: " << QThread::idealThreadCount() << " cores (nproc), "
        << QSysInfo::prettyProductName() << ", " << QSysInfo::currentCpuArchitecture() << ".\n";
    return 0;
}
