#pragma once

#include "frmbot.h"
#include "largeblocks.h"
#include "probes.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// The window figures run offscreen, the way the tests do, so every machine measures the
// same thing; the window never reaches the user's keychain either (there is no session bus).
#define QUORREL_BENCH_GUI_MAIN()                                                                   \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        keepLargeBlocksMapped(); /* as the program's own main */                                   \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorrel-bench-bus");           \
        QApplication app(argc, argv);                                                              \
        benchmark::Initialize(&argc, argv);                                                        \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                    \
            return 1;                                                                              \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }

// The window, with the box of an assigned name taken as read at once.
class BenchBot : public frmBot
{
public:
    using frmBot::frmBot;

protected:
    void showNameBox(const QString &) override { nameBoxClosed(); }
};
