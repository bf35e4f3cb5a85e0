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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Takes its values by copy, so that the sort leaves the caller's order alone. An odd count gives
// the middle value and an even count the mean of the two middle ones: 3, 1, 2 gives 2, and 4, 1,
// 3, 2 gives 2.5.
double median(std::vector<double> values)
{
    // NaN stands for "not measured" in the whole program: it passes through the arithmetic below,
    // and num(), group(), times() and met() print it as a dash. It also keeps the indexing below
    // off an empty vector.
    if (values.empty())
        return qQNaN();
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The name of a run without what Google Benchmark adds to it: "log/mix/times/iterations:1/
// manual_time" is "log/mix/times", "flood/history/1/iterations:1" is "flood/history".
QString runName(const QString &name)
{
    // Parts are kept up to the first one that Google Benchmark added, and everything after that
    // one is dropped with it. "users/model/iterations:1/repeats:5/manual_time" thus stops at
    // "iterations:1" and becomes "users/model".
    QStringList parts;
    for (const QString &part : name.split(u'/')) {
        if (part.contains(u':') || part == u"manual_time"_s || part == u"real_time"_s)
            break;
        // A benchmark's argument (flood/history/1: the order of its two floods) is a run of
        // the same figure.
        bool number = false;
        // toInt() sets the flag only if the whole part is a number, so "1" is dropped while names
        // such as "attach-1000" or "memory-10m" stay whole. A benchmark whose name has a part of
        // digits alone would lose that part.
        part.toInt(&number);
        if (!number)
            parts << part;
    }
    return parts.join(u'/');
}

// The runs of every file, by name: "log/times/iterations:1/manual_time" is "log/times". A
// figure that bench/run measures in several processes has one run per process.
class Results
{
public:
    // Adds one file's runs to those already read, so files can come in any order and several may
    // hold runs of the same name. False means that the file could not be opened; text that is not
    // JSON gives an empty object and so adds no runs.
    bool read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        for (const QJsonValue &run : root.value("benchmarks"_L1).toArray()) {
            const QJsonObject o = run.toObject();
            // A run that called SkipWithError carries this flag and is left out, so its figure
            // comes out as a dash instead of as a time of 0. Ordinary runs have no such key, and a
            // missing key reads as false.
            if (!o.value("error_occurred"_L1).toBool())
                m_runs[runName(o.value("name"_L1).toString())].append(o);
        }
        return true;
    }

    // A counter over the runs of one name: their median (or NaN when there are none).
    double value(const QString &run, const QString &key) const
    {
        // The key may be a counter or one of Google Benchmark's own fields, such as real_time, as
        // both stand side by side in a run's object. A run that is missing gives NaN, but a key
        // missing from a run that is there reads as 0, so keys must be spelled exactly as the
        // benchmark writes them.
        return median(values(run, [&](const QJsonObject &o) { return o.value(key).toDouble(); }));
    }
    // The largest value of a counter over the runs.
    double largest(const QString &run, const QString &key) const
    {
        // Used for stalls and for views that moved, where one bad run among several has to show; a
        // median would hide it.
        const std::vector<double> v =
            values(run, [&](const QJsonObject &o) { return o.value(key).toDouble(); });
        return v.empty() ? qQNaN() : *std::max_element(v.begin(), v.end());
    }
    // The smallest value of a counter over the runs.
    double least(const QString &run, const QString &key) const
    {
        // The counterpart of largest(), for figures where the lowest run is the bad one, such as
        // the share of entries that reached the history.
        const std::vector<double> v =
            values(run, [&](const QJsonObject &o) { return o.value(key).toDouble(); });
        return v.empty() ? qQNaN() : *std::min_element(v.begin(), v.end());
    }
    // The median over the runs of one counter divided by another of the same run.
    double ratio(const QString &run, const QString &key, const QString &by) const
    {
        // Divides within each run first and takes the median afterwards, so that a slow moment
        // that hit both sides of one run cancels out. This is not the quotient of the two medians:
        // runs of 10/10, 20/5 and 30/30 give 1, 4 and 1, so 1, whereas the medians 20 and 10 would
        // give 2.
        return median(values(run, [&](const QJsonObject &o) {
            return o.value(key).toDouble() / o.value(by).toDouble();
        }));
    }

private:
    // Applies the function to each run of the name, in the order the runs were read. An unknown
    // name gives an empty vector, which the callers turn into NaN.
    template<typename Fn>
    std::vector<double> values(const QString &run, Fn value) const
    {
        std::vector<double> v;
        // find() and not operator[], which would insert an empty list for an unknown name and is
        // not available in a const method.
        const auto it = m_runs.find(run);
        if (it != m_runs.end()) {
            for (const QJsonObject &o : it->second)
                v.push_back(value(o));
        }
        return v;
    }

    // Keyed by the name that runName() leaves, so lookups must use that short form, without
    // iterations or arguments.
    std::map<QString, QList<QJsonObject>> m_runs;
};

// A number with fixed decimals in the C locale, so the table reads the same whatever the user's
// locale is. NaN becomes a dash.
QString num(double v, int decimals)
{
    return qIsNaN(v) ? u"—"_s : QLocale::c().toString(v, 'f', decimals);
}

// A whole number with separators between the thousands, for rates and counts: 150000 becomes
// "150,000".
QString group(double v)
{
    if (qIsNaN(v))
        return u"—"_s;
    QLocale locale = QLocale::c();
    // The C locale leaves the group separators out by default; clearing its options brings them
    // back.
    locale.setNumberOptions({});
    // Adding a half before the cast cuts the fraction off rounds to the nearest whole number:
    // 1234.6 becomes 1235.1 and then 1,235. This holds for values that are not negative, as rates
    // and counts are.
    return locale.toString(qint64(v + 0.5));
}

// Formats a ratio that is already worked out. A division by 0 gives infinity or NaN, and both are
// shown as a dash.
QString times(double ratio)
{
    return qIsNaN(ratio) || qIsInf(ratio) ? u"—"_s : num(ratio, 2) + u"×"_s;
}

// Divides two figures that are medians or maxima already. Where both sides were measured in the
// same run, the rows use Results::ratio() or a ratio the benchmark itself counted, and print it
// through times().
QString ratio(double a, double b)
{
    return times(a / b);
}

// The last column. The bound itself counts as reached: 1.5 against 1.5 is "yes". Pass false for
// atMost where more is better, as with rates. If either side is NaN the answer is a dash, so a
// figure that was not measured is never reported as reached or missed.
QString met(double v, double bound, bool atMost = true)
{
    if (qIsNaN(v) || qIsNaN(bound))
        return u"—"_s;
    return (atMost ? v <= bound : v >= bound) ? u"yes"_s : u"**no**"_s;
}

} // namespace

int main(int argc, char *argv[])
{
    // Needed for arguments(), whose first entry is the program's own name and is skipped below;
    // each of the others is a JSON file.
    QCoreApplication app(argc, argv);
    Results r;
    for (const QString &path : QCoreApplication::arguments().mid(1)) {
        // The message goes to stderr, because stdout carries the table. The other files are still
        // read, and figures that only this file held turn into dashes.
        if (!r.read(path))
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
    }
    QTextStream out(stdout);

    // Figure 1, per line and as rates
    const double rxLines = r.value(u"receive/quorrel"_s, u"lines"_s);
    // real_time is taken as milliseconds for the whole pass, so 1e6 makes it nanoseconds before
    // the division by the lines: 50 ms for 1,000,000 lines is 50 ns per line. The receive
    // benchmarks have to keep reporting in milliseconds for this to hold.
    const double rxNs = r.value(u"receive/quorrel"_s, u"real_time"_s) * 1e6 / rxLines;
    // Divided by the line count of receive/quorrel, so the floor must go over the same lines.
    const double scanNs = r.value(u"receive/floor"_s, u"real_time"_s) * 1e6 / rxLines;
    const double rxMBs = r.value(u"receive/quorrel"_s, u"bytes_per_second"_s) / 1e6;
    const double scanMBs = r.value(u"receive/floor"_s, u"bytes_per_second"_s) / 1e6;
    const double allocs = r.value(u"receive/quorrel"_s, u"allocs_per_line"_s);
    const double chars = r.value(u"receive/quorrel"_s, u"chars_per_line"_s);

    // Figure 2
    const auto log = [&](const QString &who, const QString &key) {
        // One run of log/times holds both sides, told apart by the prefix of the counter:
        // "quorrel" and "us_per_entry" make "quorrel_us_per_entry".
        return r.value(u"log/times"_s, who + u'_' + key);
    };
    // In microseconds. Figure 1 below is also judged by it, so without log/times that row's last
    // cell is a dash.
    const double botAll = log(u"quorrel"_s, u"us_per_entry"_s);

    // Figure 3, beside the same bytes into a bare text box in the same process
    const double floodRate = r.value(u"flood/quorrel"_s, u"lines_per_s"_s);
    const double floorRate = r.value(u"flood/quorrel"_s, u"floor_lines_per_s"_s);
    // These are rates, so the floor goes on top to make the result a cost like the other ratios:
    // 300,000 lines/s for the floor against 200,000 gives 1.50×.
    const double floodOverFloor =
        r.ratio(u"flood/quorrel"_s, u"floor_lines_per_s"_s, u"lines_per_s"_s);
    // The worst stall of all the floods and not their median, since the bound applies to each of
    // them.
    const double stall = r.largest(u"flood/quorrel"_s, u"longest_stall_ms"_s);

    const double startMs = r.value(u"start/quorrel"_s, u"median_ms"_s);
    const double bareMs = r.value(u"start/floor"_s, u"median_ms"_s);

    // Each row below has to write the same six cells as this heading, with a dash where there is
    // no floor, ratio or bound, or its later cells slip into the wrong columns.
    out << "| Figure | Quorrel | Floor (same run) | Ratio | To reach | Reached |\n"
        << "|---|---|---|---|---|---|\n";
    // 1e3 divided by nanoseconds per line is millions of lines per second: 50 ns gives 20. The
    // bound turns figure 2's microseconds into nanoseconds (times 1,000) and takes a tenth, hence
    // times 100: 2.5 µs per entry allows 250 ns per line.
    out << "| 1. Receive path, per line (64 MiB) | " << num(rxNs, 0)
        << " ns: " << num(1e3 / rxNs, 2) << " M lines/s, " << num(rxMBs, 0)
        << " MB/s | memchr for CR LF: " << num(scanNs, 1) << " ns: " << num(1e3 / scanNs, 1)
        << " M lines/s, " << num(scanMBs, 0) << " MB/s | " << ratio(rxNs, scanNs)
        << " | ≤ 1/10 of figure 2's " << num(botAll * 100, 0) << " ns | " << met(rxNs, botAll * 100)
        << " |\n";
    // "None per character" is tested as at most one allocation for every ten characters: lines of
    // 60 bytes may cost 6 allocations each.
    out << "| 1. Heap allocations per line | " << num(allocs, 2) << " (lines of " << num(chars, 0)
        << " bytes) | — | — | none per character | " << met(allocs, chars / 10) << " |\n";
    // One row of figure 2 from counters that share a key and differ in the prefix. The ratio is
    // the median of each run's own ratio, so it need not equal the quotient of the two times
    // printed beside it.
    const auto logRow = [&](const QString &label, const QString &key) {
        const double bot = log(u"quorrel"_s, key);
        const double floor = log(u"floor"_s, key);
        const double botOverFloor = r.ratio(u"log/times"_s, u"quorrel_"_s + key, u"floor_"_s + key);
        out << "| 2. Log append, " << label << ", per entry (median of 3) | " << num(bot, 2)
            << " µs | " << num(floor, 2) << " µs | " << times(botOverFloor) << " | ≤ 1.5× | "
            << met(botOverFloor, 1.5) << " |\n";
    };
    logRow(u"first 100k"_s, u"first_us_per_entry"_s);
    logRow(u"last 100k"_s, u"last_us_per_entry"_s);
    logRow(u"all 1M"_s, u"us_per_entry"_s);
    const double growth = log(u"quorrel"_s, u"last_over_first"_s);
    const double floorGrowth = log(u"floor"_s, u"last_over_first"_s);
    // The bound applies to Quorrel's own growth, not to the ratio with the floor's growth, which
    // is shown for comparison only.
    out << "| 2. Log append, last 100k ÷ first 100k (median of 3) | " << num(growth, 2) << " | "
        << num(floorGrowth, 2) << " | "
        << times(r.ratio(u"log/times"_s, u"quorrel_last_over_first"_s, u"floor_last_over_first"_s))
        << " | ≤ 1.3 | " << met(growth, 1.3) << " |\n";
    {
        const QString run = u"log/times-stamped-list"_s;
        const double bot = r.value(run, u"quorrel_us_per_entry"_s);
        const double floor = r.value(run, u"floor_us_per_entry"_s);
        const double botOverFloor =
            r.ratio(run, u"quorrel_us_per_entry"_s, u"floor_us_per_entry"_s);
        out << "| 2. Log append with timestamps on and the user list shown (1,000 users), all 1M, "
               "per entry (median of 3) | "
            << num(bot, 2) << " µs | " << num(floor, 2)
            << " µs (the same text, times included, in a box of the narrower log's size) | "
            << times(botOverFloor) << " | ≤ 1.2× | " << met(botOverFloor, 1.2) << " |\n";
    }
    // Quorrel and the floor are separate runs here, so there are no pairs to divide within a run,
    // and the ratio is taken from the two medians.
    const double botMem = r.value(u"log/memory-quorrel"_s, u"bytes_per_entry"_s);
    const double floorMem = r.value(u"log/memory-floor"_s, u"bytes_per_entry"_s);
    // The limit is written as a multiple of the floor, so a missing floor makes the bound NaN and
    // the last cell a dash.
    out << "| 2. Memory per entry at 1M (resident growth) | " << num(botMem, 0) << " B | "
        << num(floorMem, 0) << " B | " << ratio(botMem, floorMem) << " | ≤ 1.2× | "
        << met(botMem, floorMem * 1.2) << " |\n";
    {
        // Both runs carry the same counter names, one with colours on and one with them off.
        const QString styled = u"log/mix/times"_s;
        const QString plain = u"log/mix/times-plain"_s;
        const double bot = r.value(styled, u"quorrel_us_per_entry"_s);
        const double floor = r.value(styled, u"floor_us_per_entry"_s);
        const double botOverFloor =
            r.ratio(styled, u"quorrel_us_per_entry"_s, u"floor_us_per_entry"_s);
        out << "| 2. Log append, a busy channel's mix (a link in 5 % of the entries) in colour: "
               "kinds, names, mentions and links, all 1M, per entry (median of 3) | "
            << num(bot, 2) << " µs | " << num(floor, 2) << " µs (the same text, unstyled) | "
            << times(botOverFloor) << " | ≤ 1.25× | " << met(botOverFloor, 1.25) << " |\n";
        const double plainOverFloor =
            r.ratio(plain, u"quorrel_us_per_entry"_s, u"floor_us_per_entry"_s);
        out << "| 2. Log append, the same mix with View > Colours off (median of 3) | "
            << num(r.value(plain, u"quorrel_us_per_entry"_s), 2) << " µs | "
            << num(r.value(plain, u"floor_us_per_entry"_s), 2) << " µs | " << times(plainOverFloor)
            << " | — | — |\n";
        // One floor serves both memory rows of the mix, with colours and without.
        const double mixFloorMem = r.value(u"log/mix/memory-floor"_s, u"bytes_per_entry"_s);
        const double mixMem = r.value(u"log/mix/memory-quorrel"_s, u"bytes_per_entry"_s);
        const double mixPlainMem = r.value(u"log/mix/memory-plain"_s, u"bytes_per_entry"_s);
        out << "| 2. Memory per entry at 1M, the mix in colour (resident growth) | "
            << num(mixMem, 0) << " B | " << num(mixFloorMem, 0) << " B | "
            << ratio(mixMem, mixFloorMem) << " | ≤ 1.25× | " << met(mixMem, mixFloorMem * 1.25)
            << " |\n";
        out << "| 2. Memory per entry at 1M, the mix with colours off | " << num(mixPlainMem, 0)
            << " B | " << num(mixFloorMem, 0) << " B | " << ratio(mixPlainMem, mixFloorMem)
            << " | — | — |\n";
        out << "| 2. Finding the links of one entry of the mix | "
            << num(r.value(u"log/mix/find-links"_s, u"ns_per_entry"_s), 0)
            << " ns | — | — | — | — |\n";
    }
    // The bound is on the rate itself and not on the ratio. More is better here, hence the false
    // handed to met().
    out << "| 3. Flood of 1M lines on loopback, into the log (median of 3) | " << group(floodRate)
        << " lines/s, " << num(r.value(u"flood/quorrel"_s, u"lines_per_arrival"_s), 0)
        << " lines per arrival | " << group(floorRate)
        << " lines/s (the same bytes through a QTcpSocket into a bare text box) | "
        << times(floodOverFloor) << " | ≥ 150,000 lines/s | " << met(floodRate, 150'000, false)
        << " |\n";
    out << "| 3. Flood: longest event-loop stall of 3 floods (1 ms timer's lateness) | "
        << num(stall, 1) << " ms | — | — | ≤ 50 ms | " << met(stall, 50) << " |\n";
    {
        const QString reading = u"flood/reading-back"_s;
        // The largest count over the floods, so a single arrival that moved the view in any of
        // them fails the bound of 0.
        const double moves = r.largest(reading, u"view_moves"_s);
        const double readStall = r.largest(reading, u"longest_stall_ms"_s);
        out << "| 3. Flood read back from the 100,000th entry: arrivals that moved the view, of "
            << group(r.value(reading, u"arrivals_read_back"_s)) << " (3 floods) | " << num(moves, 0)
            << " | — | — | 0 | " << met(moves, 0) << " |\n";
        // The distance from 1 must be exactly 0, so counting too many fails just as counting too
        // few does: 0.999 and 1.001 are both "no".
        out << "| 3. Flood read back: entries the bar counted ÷ entries that came (3 floods) | "
            << num(r.value(reading, u"counted_over_came"_s), 3) << " | — | — | 1 | "
            << met(std::abs(r.value(reading, u"counted_over_came"_s) - 1), 0) << " |\n";
        out << "| 3. Flood read back: longest event-loop stall while reading (3 floods) | "
            << num(readStall, 1) << " ms | — | — | ≤ 50 ms | " << met(readStall, 50) << " |\n";
        out << "| 3. Flood read back: lines per second (median of 3) | "
            << group(r.value(reading, u"lines_per_s"_s)) << " lines/s | — | — | — | — |\n";
    }
    {
        const QString run = u"flood/history"_s;
        const double on = r.value(run, u"on_lines_per_s"_s);
        const double off = r.value(run, u"off_lines_per_s"_s);
        // The benchmark worked this ratio out itself, so it is only read here. It is a rate over a
        // rate, with Quorrel's history on top: higher is better, and the bound is a lower one.
        const double onOverOff = r.value(run, u"on_over_off"_s);
        out << "| 3. Flood with the history kept: the window's rate (median of 3, each beside the "
               "same flood without in one process) | "
            << group(on) << " lines/s | " << group(off) << " lines/s (history off) | "
            << times(onOverOff) << " | ≥ 0.87× | " << met(onOverOff, 0.87, false) << " |\n";
        const double onStall = r.largest(run, u"on_longest_stall_ms"_s);
        const double offStall = r.largest(run, u"off_longest_stall_ms"_s);
        // There is no fixed bound: the worst stall with the history on is held against the worst
        // one with it off.
        out << "| 3. Flood with the history kept: longest event-loop stall of 3 floods | "
            << num(onStall, 1) << " ms | " << num(offStall, 1) << " ms (history off) | "
            << ratio(onStall, offStall) << " | no longer | " << met(onStall, offStall) << " |\n";
        const double kept = r.least(run, u"kept_over_lines"_s);
        // Unlike the count of the bar above, this leaves a tolerance: 0.9995 is within 0.001 of 1
        // and passes, 0.998 does not.
        out << "| 3. Flood with the history kept: entries in the history ÷ lines sent, once "
               "written (the least of 3) | "
            << num(kept, 3) << " | — | — | 1 | " << met(std::abs(kept - 1), 0.001) << " |\n";
    }
    {
        const QString run = u"flood/tabs"_s;
        // A ratio of times and not of rates, unlike the one for the history above, so lower is
        // better and the bound is an upper one.
        const double onOverOff = r.value(run, u"on_time_over_off"_s);
        out << "| 3. Flood with ten partners' tabs open: the time to the last entry (median of 3, "
               "each beside the same flood without in one process) | "
            << group(r.value(run, u"on_lines_per_s"_s)) << " lines/s | "
            << group(r.value(run, u"off_lines_per_s"_s)) << " lines/s (no tab) | "
            << times(onOverOff) << " | ≤ 1.10× | " << met(onOverOff, 1.1) << " |\n";
        const double onStall = r.largest(run, u"on_longest_stall_ms"_s);
        out << "| 3. Flood with ten partners' tabs open: longest event-loop stall of 3 floods | "
            << num(onStall, 1) << " ms | " << num(r.largest(run, u"off_longest_stall_ms"_s), 1)
            << " ms (no tab) | — | ≤ 50 ms | " << met(onStall, 50) << " |\n";
    }
    out << "| 4. Start to window shown (median of 30) | " << num(startMs, 1) << " ms | "
        << num(bareMs, 1) << " ms (bare QMainWindow) | " << ratio(startMs, bareMs) << " | ≤ 1.5× | "
        << met(startMs, bareMs * 1.5) << " |\n";
    {
        // Compared with Quorrel's own start on an empty history and not with the bare window, so
        // the ratio shows only what the entries add.
        const double withHistory = r.value(u"start/quorrel-history"_s, u"median_ms"_s);
        out << "| 4. Start with 200 entries of the history shown (median of 30) | "
            << num(withHistory, 1) << " ms | " << num(startMs, 1)
            << " ms (a history with none to show) | " << ratio(withHistory, startMs)
            << " | ≤ 1.25× | " << met(withHistory, startMs * 1.25) << " |\n";
    }
    const double deliver = r.value(u"send/quorrel"_s, u"deliver_s"_s);
    const double least = r.value(u"send/quorrel"_s, u"least_s"_s);
    const double overLeast = r.value(u"send/quorrel"_s, u"over_least"_s);
    out << "| 5. Send 100 typed lines (" << num(r.value(u"send/quorrel"_s, u"pieces"_s), 0)
        << " lines and pieces) under the gateway's flood rule, until seen | " << num(deliver, 2)
        << " s | " << num(least, 2) << " s (the least the gateway's own rule allows) | "
        << times(overLeast) << " | ≤ 1.10× | " << met(overLeast, 1.10) << " |\n";
    // A disconnection counts like a refused line, so either one alone is enough to miss the bound
    // of 0.
    const double refused =
        r.value(u"send/quorrel"_s, u"refused"_s) + r.value(u"send/quorrel"_s, u"disconnected"_s);
    out << "| 5. Send: lines refused by the gateway | " << num(refused, 0) << " | — | — | 0 | "
        << met(refused, 0) << " |\n";
    const double sendStall = r.value(u"send/quorrel"_s, u"longest_stall_ms"_s);
    out << "| 5. Send: longest event-loop stall while lines wait | " << num(sendStall, 1)
        << " ms | — | — | ≤ 50 ms | " << met(sendStall, 50) << " |\n";
    // The keys read from this run are the counters that userList() in bench_users.cpp sets.
    const QString users = u"users/window"_s;
    const double shownMs = r.value(users, u"burst_shown_ms"_s);
    const double hiddenMs = r.value(users, u"burst_hidden_ms"_s);
    const double usersFloorMs = r.value(users, u"burst_floor_ms"_s);
    // userList() takes this as the median of its ratios burst by burst, so it may differ a little
    // from the quotient of the two medians shown in the row.
    const double shownOverHidden = r.value(users, u"burst_shown_over_hidden"_s);
    out << "| 6. User list: 10,000 here lines after a channel is joined, list shown (median of 7) "
           "| "
        << num(shownMs, 1) << " ms | " << num(hiddenMs, 1) << " ms (list hidden) | "
        << times(shownOverHidden) << " | ≤ 1.2× | " << met(shownOverHidden, 1.2) << " |\n";
    out << "| 6. User list: the same lines, list hidden | " << num(hiddenMs, 1) << " ms | "
        << num(usersFloorMs, 1) << " ms (their entries into a bare text box) | "
        << ratio(hiddenMs, usersFloorMs) << " | — | — |\n";
    out << "| 6. User list: the model alone, 10,000 users in the socket's arrivals (median of 5) | "
        << num(r.value(u"users/model"_s, u"burst_ms"_s), 1) << " ms | — | — | — | — |\n";
    // Microseconds for one line, join and leave averaged together: the benchmark divides the total
    // by twice the number of pairs, 2,000 for 1,000 pairs.
    const double joinShown = r.value(users, u"join_leave_shown_us"_s);
    const double joinHidden = r.value(users, u"join_leave_hidden_us"_s);
    // The target is about what the list does and not about a time, so there is no met() here; the
    // last cell names a test instead.
    out << "| 6. User list: a join or a leave in 10,000, one line per arrival, painting included | "
        << num(joinShown, 0)
        << " µs (the model alone: " << num(r.value(u"users/model"_s, u"join_leave_us"_s), 1)
        << " µs) | " << num(joinHidden, 0) << " µs (list hidden) | " << ratio(joinShown, joinHidden)
        << " | one row inserted or removed, never a re-sort | see tst_windowuserlist |\n";
    const double findAbsent = r.value(u"find/quorrel"_s, u"absent_ms"_s);
    const double findRound = r.value(u"find/quorrel"_s, u"round_ms"_s);
    const double plainFind = r.value(u"find/quorrel"_s, u"plain_find_ms"_s);
    // The worse of the two searches counts. Both counters belong to one run, so they are known or
    // unknown together.
    const double findStall = std::max(r.value(u"find/quorrel"_s, u"absent_longest_stall_ms"_s),
                                      r.value(u"find/quorrel"_s, u"round_longest_stall_ms"_s));
    const double idleStall = r.value(u"find/quorrel"_s, u"idle_longest_stall_ms"_s);
    out << "| 7. Find in 1M entries: no hit / a hit reached round the end | " << num(findAbsent, 0)
        << " ms / " << num(findRound, 0) << " ms | " << num(plainFind, 0)
        << " ms (one QTextDocument::find, no hit) | " << ratio(findAbsent, plainFind)
        << " (no hit) | — | — |\n";
    // The ratio with the idle loop shows how much of the stall the machine causes by itself; the
    // bound applies to the stall alone.
    out << "| 7. Find: longest event-loop stall of both searches | " << num(findStall, 1)
        << " ms | " << num(idleStall, 1) << " ms (the idle loop's, as long as the search) | "
        << ratio(findStall, idleStall) << " | ≤ 50 ms | " << met(findStall, 50) << " |\n";
    // Figure 8, in µs per Tab: the slowest of the four kinds of Tab is the one that counts.
    const auto tabRow = [&](const QString &run, const QString &label) {
        // real_time is printed as it stands, so these benchmarks must report in microseconds; the
        // bound of 1000 in met() is then the 1 ms of the row.
        const auto us = [&](const QString &kind) {
            return r.value(run + u'/' + kind, u"real_time"_s);
        };
        // A kind that did not run leaves the figure unknown, not met.
        double worst = 0;
        // Once worst is NaN it stays so, because std::max returns its first argument when the
        // comparison is false, and comparing with NaN is false. The order of the arguments
        // matters: with 12, 30, NaN and 8, worst goes 12, 30, NaN, NaN, while std::max(us(kind),
        // worst) would end at 8 and report the bound reached.
        for (const QString &kind :
             {u"first-tab"_s, u"tab-again"_s, u"shift-tab"_s, u"window-tab"_s})
            worst = qIsNaN(us(kind)) ? qQNaN() : std::max(worst, us(kind));
        // The number of matches is read from the first-tab run alone and stands for all four
        // kinds.
        out << "| 8. Name completion in 10,000 users, " << label << " ("
            << group(r.value(run + u"/first-tab"_s, u"matches"_s))
            << " match): first Tab / Tab again / Shift+Tab / Tab in the shown entry line | "
            << num(us(u"first-tab"_s), 1) << " / " << num(us(u"tab-again"_s), 1) << " / "
            << num(us(u"shift-tab"_s), 1) << " / " << num(us(u"window-tab"_s), 1)
            << " µs | — | — | ≤ 1 ms per Tab | " << met(worst, 1000) << " |\n";
    };
    tabRow(u"complete"_s, u"the letter most names begin with"_s);
    tabRow(u"complete-all"_s, u"every name beginning with the word"_s);
    const double afterWhispers = r.value(u"complete/first-tab-after-whispers"_s, u"real_time"_s);
    out << "| 8. Name completion: the first Tab after 10,000 names never seen before were "
           "whispered with | "
        << num(afterWhispers, 1) << " µs | — | — | ≤ 1 ms per Tab | " << met(afterWhispers, 1000)
        << " |\n";
    // Figure 9, in µs per key.
    const double keyOld = r.value(u"spell/key"_s, u"real_time"_s);
    const double keyNew = r.value(u"spell/key-words-new"_s, u"real_time"_s);
    out << "| 9. Spelling in a 200-character entry line: a key (the words asked before) / a key "
           "with a new word | "
        << num(keyOld, 1) << " / " << num(keyNew, 1) << " µs | — | — | ≤ 1 ms per key | "
        << met(std::max(keyOld, keyNew), 1000) << " |\n";
    // Figure 10: the history
    {
        // The bound is printed and tested from the same argument, so the text and the verdict
        // cannot drift apart. The hits are shown so that a search that found too little is not
        // taken for a quick one.
        const auto searchRow = [&](const QString &run, const QString &label, double bound) {
            const double ms = r.value(u"history/"_s + run, u"median_ms"_s);
            out << "| 10. History of 10M entries in 50 channels: the newest 100 hits of " << label
                << " (" << num(r.value(u"history/"_s + run, u"hits"_s), 0)
                << " shown; median of 31) | " << num(ms, 2) << " ms | — | — | ≤ " << num(bound, 0)
                << " ms | " << met(ms, bound) << " |\n";
        };
        searchRow(u"search-common"_s, u"a common word (1 % of the entries)"_s, 50);
        searchRow(u"search-rare"_s, u"a rare word (80 hits in all)"_s, 10);
        searchRow(u"search-prefix"_s, u"a three-letter prefix (mee*, 1.5 % of the entries)"_s, 50);
        searchRow(u"search-channel"_s, u"the common word in one channel of 50"_s, 50);
        const double pageMs = r.value(u"history/page"_s, u"median_ms"_s);
        const double channelPageMs = r.value(u"history/page"_s, u"channel_median_ms"_s);
        out << "| 10. History: a page of 200 entries, of all / of one channel (median of 31) | "
            << num(pageMs, 2) << " / " << num(channelPageMs, 2) << " ms | — | — | ≤ 20 ms | "
            << met(std::max(pageMs, channelPageMs), 20) << " |\n";
        const double bytes = r.value(u"history/size"_s, u"bytes_per_entry"_s);
        out << "| 10. History: bytes on disk per entry, index included | " << num(bytes, 1)
            << " B | — | — | ≤ 160 B | " << met(bytes, 160) << " |\n";
        const double store = r.value(u"history/write"_s, u"store_us_per_entry"_s);
        const double floor = r.value(u"history/write"_s, u"floor_us_per_entry"_s);
        // Like the other ratios of paired runs, this comes ready from the benchmark and is not
        // recomputed from the two medians.
        const double over = r.value(u"history/write"_s, u"store_over_floor"_s);
        out << "| 10. History: writing 200,000 entries and indexing them, CPU time on every "
               "thread, "
               "per entry (median of 3) | "
            << num(store, 2) << " µs | " << num(floor, 2)
            << " µs (SQLite alone: the same rows and words, a transaction per 1,000) | "
            << times(over) << " | ≤ 1.2× | " << met(over, 1.2) << " |\n";
    }
    // Figure 11: the core
    {
        const double attachMs = r.value(u"core/attach-1000"_s, u"ms"_s);
        out << "| 11. Core: a window attaches with 10M entries stored and is shown the last 1,000 "
               "it missed, to the painted log (median of 3) | "
            << num(attachMs, 1) << " ms | — | — | ≤ 100 ms | " << met(attachMs, 100) << " |\n";
        const double mem1m = r.value(u"core/memory-1m"_s, u"hwm_mb"_s);
        const double mem10m = r.value(u"core/memory-10m"_s, u"hwm_mb"_s);
        out << "| 11. Core: its largest resident size with 1M / 10M entries stored, two attaches "
               "served | "
            << num(mem1m, 1) << " / " << num(mem10m, 1) << " MB | — | — | ≤ 40 MB | "
            << met(std::max(mem1m, mem10m), 40) << " |\n";
        const double cpu = r.value(u"core/flood"_s, u"cpu_s"_s);
        const double floorCpu = r.value(u"core/flood"_s, u"floor_cpu_s"_s);
        // Judged by the counter and not by the two CPU times printed in the row, whose quotient
        // may differ slightly.
        const double cpuRatio = r.value(u"core/flood"_s, u"cpu_ratio"_s);
        out << "| 11. Core: 1M lines through a core into one window, CPU of both processes on "
               "every thread, the history off (median of 3) | "
            << num(cpu, 2) << " s | " << num(floorCpu, 2)
            << " s (a window on its own, history off) | " << times(cpuRatio) << " | ≤ 1.3× | "
            << met(cpuRatio, 1.3) << " |\n";
        const double coreStall = r.largest(u"core/flood"_s, u"longest_stall_ms"_s);
        const double aloneStall = r.largest(u"core/flood"_s, u"floor_longest_stall_ms"_s);
        // As with the history above, the bound is the other side's worst stall and not a fixed
        // number of milliseconds.
        out << "| 11. Core: the same floods, the window's longest event-loop stall (of 3) | "
            << num(coreStall, 1) << " ms | " << num(aloneStall, 1) << " ms (on its own) | "
            << ratio(coreStall, aloneStall) << " | no longer | " << met(coreStall, aloneStall)
            << " |\n";
        const double markerMs = r.value(u"core/read-marker"_s, u"median_ms"_s);
        // Only the median is held to the bound; the slowest move is printed for information.
        out << "| 11. Core: the read marker moved in one window, told to another (median of 30; "
               "slowest "
            << num(r.value(u"core/read-marker"_s, u"max_ms"_s), 2) << " ms) | " << num(markerMs, 2)
            << " ms | — | — | ≤ 50 ms | " << met(markerMs, 50) << " |\n";
    }
    // Figure 12: switching tabs
    {
        const QString run = u"tabs/switch"_s;
        // The longest switch is the one tested against the bound, so a single slow switch fails
        // the row even if the median is low.
        const double longest = r.largest(run, u"longest_ms"_s);
        // The channel's log shows the whispers besides its own lines, so its entries are printed
        // as counted and not assumed to be 100,000.
        out << "| 12. Switching tabs, 100,000 entries in each (the channel's "
            << group(r.value(run, u"channel_entries"_s))
            << "), Ctrl+Page Down to the painted log: median / longest of "
            << num(r.value(run, u"switches"_s), 0) << " | " << num(r.value(run, u"median_ms"_s), 2)
            << " / " << num(longest, 2) << " ms | — | — | ≤ 16 ms | " << met(longest, 16) << " |\n";
    }
    // The machine is described from where this program runs, not from the JSON files, so the table
    // should be made on the machine that did the measuring.
    out << "\nRatio: Quorrel's cost ÷ the floor's cost (time per line or entry, bytes per entry, "
           "start time, growth); for figure 3, the floor's rate ÷ Quorrel's; for figure 5, the "
           "time to "
           "deliver ÷ the least the gateway's rule allows.\n"
        << "Machine: " << QThread::idealThreadCount() << " cores (nproc), "
        << QSysInfo::prettyProductName() << ", " << QSysInfo::currentCpuArchitecture() << ".\n";
    // The exit status is 0 even if a bound was missed or a file could not be read; a script that
    // needs the verdict has to look at the last column.
    return 0;
}
