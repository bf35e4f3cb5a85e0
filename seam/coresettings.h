#pragma once

#include "reconnectpolicy.h"
#include "settingsstore.h"

// How long the two sides of a link wait for each other: the keys of [Core] in the profile's
// settings, each beside its default.
//   HelloMsec          how long a peer may take for its hello before it is dropped (10 s)
//   ReattachFirstMsec  the first wait before a window attaches again to a core it lost (1 s)
//   ReattachMaxMsec    the longest of those waits, each twice the one before (30 s)
//   BehindMsec         how long the core holds the gateway back for a window that fell behind
//                      before it drops that window (10 s)
class CoreSettings
{
public:
    static constexpr int defaultHelloMsec = 10'000;
    static constexpr int defaultReattachFirstMsec = 1'000;
    static constexpr int defaultReattachMaxMsec = 30'000;
    static constexpr int defaultBehindMsec = 10'000;

    explicit CoreSettings(const QString &fileName = {});

    // A value out of its range (1 ms to an hour) reads as its default.
    int helloMsec() const;
    ReconnectPolicy::Timing reattachTiming() const;
    int behindMsec() const;

private:
    SettingsStore m_store;
};
