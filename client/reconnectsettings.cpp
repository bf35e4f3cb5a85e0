/*
 * Reads and writes the reconnect choices, each call opening the store itself. A key that is absent
 * yields its default, and timing() also checks ranges, so callers get usable numbers whatever the
 * settings file holds.
 */
#include "reconnectsettings.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

constexpr auto keyOn = "On"_L1;
constexpr auto keySpread = "Spread"_L1;
constexpr auto keyRejoin = "Rejoin"_L1;

// The waits, in milliseconds.
struct WaitKey
{
    QLatin1StringView key;
    // A pointer to member lets one loop in timing() and one in setTiming() serve every wait in the
    // table.
    int ReconnectPolicy::Timing::*value;
};
constexpr WaitKey waitKeys[] = {
    {"FirstMsec"_L1, &ReconnectPolicy::Timing::firstMsec},
    {"MaxMsec"_L1, &ReconnectPolicy::Timing::maxMsec},
    {"SteadyMsec"_L1, &ReconnectPolicy::Timing::steadyMsec},
};
// One day: 24 × 3,600 × 1,000 ms.
constexpr int longestWaitMsec = 86'400'000;

} // namespace

ReconnectSettings::ReconnectSettings(const QString &fileName) : m_store(fileName, u"Reconnect"_s) {}

bool ReconnectSettings::isOn() const
{
    return m_store.open()->value(keyOn, defaultOn).toBool();
}

void ReconnectSettings::setOn(bool on)
{
    m_store.open()->setValue(keyOn, on);
}

bool ReconnectSettings::rejoins() const
{
    return m_store.open()->value(keyRejoin, defaultRejoin).toBool();
}

void ReconnectSettings::setRejoins(bool on)
{
    m_store.open()->setValue(keyRejoin, on);
}

ReconnectPolicy::Timing ReconnectSettings::timing() const
{
    const auto settings = m_store.open();
    ReconnectPolicy::Timing timing;
    for (const WaitKey &k : waitKeys) {
        bool ok = false;
        const int value = settings->value(k.key, timing.*k.value).toInt(&ok);
        // Text, -5 or 86,400,001 leaves the default in place, while 0 is accepted.
        if (ok && value >= 0 && value <= longestWaitMsec)
            timing.*k.value = value;
    }
    bool ok = false;
    const double spread = settings->value(keySpread, timing.spread).toDouble(&ok);
    // A NaN fails both comparisons, so it too leaves the default.
    if (ok && spread >= 0 && spread <= 1)
        timing.spread = spread;
    return timing;
}

// Values are written unchecked; one outside the ranges timing() accepts is read back as the
// default.
void ReconnectSettings::setTiming(const ReconnectPolicy::Timing &timing)
{
    const auto settings = m_store.open();
    for (const WaitKey &k : waitKeys)
        settings->setValue(k.key, timing.*k.value);
    settings->setValue(keySpread, timing.spread);
}
