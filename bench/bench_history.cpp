// Figure 10: the history. A store of 10M generated entries in 50 channels (HistoryData), written
// by the store itself once and kept in the benchmarks' build folder for every later run; on it
// the newest 100 hits of a common word (1 % of the entries), of a rare one (80 hits), of a
// three-letter prefix and of the common word in one channel, a page of 200 entries, and the
// bytes an entry takes on disk, index included.
//
// Beside them, what writing costs: 200,000 entries handed to the store (add) until they are
// written and their words indexed, in CPU time on every thread of the process, against the
// floor, SQLite alone writing the same rows and their words into the same tables through its
// own interface, in batches of 1,000, one transaction each, the rows' conversations known
// beforehand. Three of each, in turns, in one process.

#include "historydata.h"

#include "history/historydatabase.h"
#include "history/historyreader.h"
#include "history/historystore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 bigEntries = 10'000'000;
constexpr int writeEntries = 200'000;
constexpr int repeats = 31;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool openStore(HistoryStore &store)
{
    QSignalSpy opened(&store, &HistoryStore::opened);
    store.open();
    return opened.wait(60'000) && opened.first().at(0).toBool();
}

// The store of 10M, built by the store itself the first time it is asked for.
QString bigStore()
{
    return HistoryData::store(QCoreApplication::applicationDirPath() + u"/history-10m"_s,
                              bigEntries);
}

// The median of `repeats` runs of one read, in ms, the first run left out (the file's pages
// come into the cache with it), and what the last run gave.
template<typename Read>
double medianMs(Read &&read, qint64 *got)
{
    std::vector<double> ms;
    for (int i = 0; i <= repeats; ++i) {
        QElapsedTimer clock;
        clock.start();
        const qint64 n = read(i);
        const double taken = double(clock.nsecsElapsed()) / 1e6;
        if (i > 0)
            ms.push_back(taken);
        *got = n;
    }
    return median(ms);
}

void search(benchmark::State &state, const QString &field)
{
    const QString path = bigStore();
    if (path.isEmpty()) {
        state.SkipWithError("the store could not be built");
        return;
    }
    HistoryReader reader(path);
    if (!reader.open()) {
        state.SkipWithError(qPrintable(reader.problem()));
        return;
    }
    const SearchQuery query = SearchQuery::parse(field);
    qint64 hits = 0;
    double ms = 0;
    for (auto _ : state) {
        ms = medianMs(
            [&](int) { return reader.search(query, HistoryReader::newest, 100).entries.size(); },
            &hits);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["median_ms"] = ms;
    state.counters["hits"] = double(hits);
}

void searchCommon(benchmark::State &state)
{
    search(state, u"meeting"_s);
}

void searchRare(benchmark::State &state)
{
    search(state, u"zanzibar"_s);
}

void searchPrefix(benchmark::State &state)
{
    search(state, u"mee*"_s);
}

void searchChannel(benchmark::State &state)
{
    search(state, u"meeting in:\""_s + HistoryData::channelName(17) + u'"');
}

// A page of 200 entries either way from ids spread over the store: of all of them, and of one
// channel's.
void page(benchmark::State &state)
{
    const QString path = bigStore();
    HistoryReader reader(path);
    if (path.isEmpty() || !reader.open()) {
        state.SkipWithError("no store");
        return;
    }
    auto idAt = [](int i) { return 1 + (qint64(i) * 7'919'993) % bigEntries; };
    qint64 got = 0;
    double all = 0;
    double channel = 0;
    for (auto _ : state) {
        all = medianMs([&](int i) { return reader.before(idAt(i), 200).size(); }, &got);
        state.counters["entries"] = double(got);
        channel = medianMs(
            [&](int i) {
                const qint64 id = idAt(i);
                return reader.inConversation(id, id, 200, i % 2 == 0).size();
            },
            &got);
        state.SetIterationTime(std::max(all, channel) / 1000);
    }
    state.counters["median_ms"] = all;
    state.counters["channel_median_ms"] = channel;
    state.counters["channel_entries"] = double(got);
}

void size(benchmark::State &state)
{
    const QString path = bigStore();
    if (path.isEmpty()) {
        state.SkipWithError("no store");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s})
            bytes += QFileInfo(path + suffix).size();
        state.SetIterationTime(0.001);
    }
    state.counters["bytes_per_entry"] = double(bytes) / double(bigEntries);
    state.counters["entries"] = double(bigEntries);
}

// The store: entries handed to add() as the chat hands them, until written and indexed.
double storeCpu(const QList<HistoryEntry> &entries, const QString &path)
{
    HistoryStore store(path);
    if (!openStore(store))
        return qQNaN();
    const double before = cpuSeconds();
    for (const HistoryEntry &e : entries)
        store.add(e);
    store.flush();
    // Freeing what was written, on this thread, is part of the store's cost.
    QCoreApplication::processEvents();
    return cpuSeconds() - before;
}

// The floor: SQLite's own interface, the same tables (made by the store's schema beforehand),
// the same pragmas, one transaction a batch of 1,000: each row, then its words.
double floorCpu(const QList<HistoryEntry> &entries, const QString &path)
{
    {
        HistoryDatabase schema(path, u"bench-floor-schema"_s);
        if (!schema.open())
            return qQNaN();
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return qQNaN();
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr,
                 nullptr);
    // The conversations, known beforehand.
    sqlite3_exec(db,
                 "INSERT INTO networks(id, host, port, account) VALUES(1, 'chat.example', "
                 "6112, 'zoe')",
                 nullptr, nullptr, nullptr);
    QHash<QString, qint64> conversations;
    std::vector<qint64> conversationOf;
    std::vector<QByteArray> texts;
    std::vector<QByteArray> senders;
    for (const HistoryEntry &e : entries) {
        const QString key = e.conversation + (e.whisper ? u"\x1fw"_s : u"\x1f"_s);
        auto found = conversations.constFind(key);
        if (found == conversations.cend()) {
            const qint64 id = conversations.size() + 1;
            sqlite3_stmt *add = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO conversations VALUES(?, 1, ?, ?)", -1, &add,
                               nullptr);
            const QByteArray name = e.conversation.toUtf8();
            sqlite3_bind_int64(add, 1, id);
            sqlite3_bind_text(add, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(add, 3, e.whisper);
            sqlite3_step(add);
            sqlite3_finalize(add);
            found = conversations.insert(key, id);
        }
        conversationOf.push_back(*found);
        texts.push_back(e.text.toUtf8());
        senders.push_back(e.sender.toUtf8());
    }

    const double before = cpuSeconds();
    sqlite3_stmt *insert = nullptr;
    sqlite3_stmt *words = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO entries(id, at, conversation, kind, sender, text, flags) "
                       "VALUES(?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO entries_fts(rowid, text) VALUES(?, ?)", -1, &words,
                       nullptr);
    for (qsizetype from = 0; from < entries.size(); from += 1000) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (qsizetype i = from; i < std::min(from + 1000, entries.size()); ++i) {
            const HistoryEntry &e = entries[i];
            sqlite3_bind_int64(insert, 1, i + 1);
            sqlite3_bind_int64(insert, 2, e.at);
            sqlite3_bind_int64(insert, 3, conversationOf[size_t(i)]);
            sqlite3_bind_int(insert, 4, int(e.kind));
            if (senders[size_t(i)].isEmpty())
                sqlite3_bind_null(insert, 5);
            else
                sqlite3_bind_text(insert, 5, senders[size_t(i)].constData(),
                                  int(senders[size_t(i)].size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 6, texts[size_t(i)].constData(), int(texts[size_t(i)].size()),
                              SQLITE_STATIC);
            sqlite3_bind_int(insert, 7, int(e.flags));
            sqlite3_step(insert);
            sqlite3_reset(insert);
            sqlite3_bind_int64(words, 1, i + 1);
            sqlite3_bind_text(words, 2, texts[size_t(i)].constData(), int(texts[size_t(i)].size()),
                              SQLITE_STATIC);
            sqlite3_step(words);
            sqlite3_reset(words);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(words);
    const double taken = cpuSeconds() - before;
    sqlite3_close(db);
    return taken;
}

void write(benchmark::State &state)
{
    QList<HistoryEntry> entries;
    entries.reserve(writeEntries);
    for (int i = 0; i < writeEntries; ++i)
        entries.append(HistoryData::entry(i));
    std::vector<double> store;
    std::vector<double> floor;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            QTemporaryDir dir;
            floor.push_back(floorCpu(entries, dir.filePath(u"floor.sqlite"_s)));
            store.push_back(storeCpu(entries, dir.filePath(u"store.sqlite"_s)));
        }
        state.SetIterationTime(median(store));
    }
    std::vector<double> ratios;
    for (size_t i = 0; i < store.size(); ++i)
        ratios.push_back(store[i] / floor[i]);
    state.counters["store_us_per_entry"] = median(store) * 1e6 / writeEntries;
    state.counters["floor_us_per_entry"] = median(floor) * 1e6 / writeEntries;
    state.counters["store_over_floor"] = median(ratios);
}

} // namespace

BENCHMARK(searchCommon)->Name("history/search-common")->Iterations(1)->UseManualTime();
BENCHMARK(searchRare)->Name("history/search-rare")->Iterations(1)->UseManualTime();
BENCHMARK(searchPrefix)->Name("history/search-prefix")->Iterations(1)->UseManualTime();
BENCHMARK(searchChannel)->Name("history/search-channel")->Iterations(1)->UseManualTime();
BENCHMARK(page)->Name("history/page")->Iterations(1)->UseManualTime();
BENCHMARK(size)->Name("history/size")->Iterations(1)->UseManualTime();
BENCHMARK(write)->Name("history/write")->Iterations(1)->UseManualTime();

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
