// Figure 1: the receive path, framing, classification and formatting, over a 64 MiB stream
// of a busy channel, beside a plain memchr scan for CR LF over the same bytes.

#include "alloccount.h"
#include "gatewayreader.h"
#include "gatewaystream.h"
#include "recordingview.h"
#include "winsock.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr qsizetype streamBytes = 64 * 1024 * 1024;

const QByteArray &stream()
{
    static const QByteArray bytes = mixedStream(streamBytes, 1);
    return bytes;
}

qint64 countLines(QByteArrayView bytes)
{
    qint64 lines = 0;
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    while ((p = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p))))) {
        if (++p < end && *p == '\n')
            ++lines;
    }
    return lines;
}

void setCounters(benchmark::State &state, qint64 lines)
{
    state.SetBytesProcessed(state.iterations() * streamBytes);
    state.counters["lines"] = double(lines);
    state.counters["lines_per_s"] =
        benchmark::Counter(double(lines) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The bytes reach the reader in reads of the socket's size, and its lines the receive path
// after each, as they do in Winsock; the view only counts what it is shown.
void receivePath(benchmark::State &state)
{
    const QByteArray &bytes = stream();
    const qint64 lines = countLines(bytes);
    RecordingView view(RecordingView::Keep::Counts);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        GatewayReader reader;
        view.entries = view.characters = 0;
        const std::uint64_t before = heapAllocations();
        for (qsizetype at = 0; at < bytes.size(); at += Winsock::readChunk) {
            reader.append(QByteArrayView(bytes).sliced(
                at, std::min<qsizetype>(Winsock::readChunk, bytes.size() - at)));
            reader.readLines(view);
        }
        allocations = heapAllocations() - before;
        benchmark::DoNotOptimize(view.characters);
    }
    setCounters(state, lines);
    state.counters["entries"] = double(view.entries);
    state.counters["allocs_per_line"] = double(allocations) / double(lines);
    state.counters["chars_per_line"] = double(bytes.size()) / double(lines);
}

void memchrFloor(benchmark::State &state)
{
    const QByteArray &bytes = stream();
    qint64 lines = 0;
    for (auto _ : state) {
        lines = countLines(bytes);
        benchmark::DoNotOptimize(lines);
    }
    setCounters(state, lines);
}

} // namespace

// Two seconds each, so the first pass over fresh memory does not stand for the figure.
BENCHMARK(receivePath)->Name("receive/quorrel")->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(memchrFloor)->Name("receive/floor")->MinTime(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
