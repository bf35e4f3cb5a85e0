/*
 * Reads the link's waits from the settings store, asking it again at each call and keeping no
 * value here. Both integer getters and the reattach timing go through one range check.
 */
#include "coresettings.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

constexpr int longestMsec = 3'600'000;

int msecValue(const SettingsStore &store, QLatin1StringView key, int fallback)
{
    bool ok = false;
    const int value = store.open()->value(key, fallback).toInt(&ok);
    // A missing key, text that is no number, 0 or 3'600'001 all give the fallback; nothing is
    // clamped to the nearer bound.
    return ok && value >= 1 && value <= longestMsec ? value : fallback;
}

} // namespace

CoreSettings::CoreSettings(const QString &fileName) : m_store(fileName, u"Core"_s) {}

int CoreSettings::helloMsec() const
{
    return msecValue(m_store, "HelloMsec"_L1, defaultHelloMsec);
}

int CoreSettings::behindMsec() const
{
    return msecValue(m_store, "BehindMsec"_L1, defaultBehindMsec);
}

ReconnectPolicy::Timing CoreSettings::reattachTiming() const
{
    ReconnectPolicy::Timing timing;
    timing.firstMsec = msecValue(m_store, "ReattachFirstMsec"_L1, defaultReattachFirstMsec);
    // Keeps the longest wait from falling below the first: 60000 with 30000 gives 60000 for both.
    timing.maxMsec = std::max(timing.firstMsec,
                              msecValue(m_store, "ReattachMaxMsec"_L1, defaultReattachMaxMsec));
    // An attachment that lasted a minute starts the waits afresh.
    timing.steadyMsec = 60'000;
    timing.spread = 0.1;
    return timing;
}
