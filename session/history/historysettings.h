#pragma once

#include "settingsstore.h"

#include <QString>

// How the history is kept, in [History] of the settings file (AccountSettings::fileName), each
// key beside its default: whether entries are kept at all, and for how many days (0: for
// ever).
class HistorySettings
{
public:
    static constexpr const char *keepKey = "Keep";
    static constexpr bool keepByDefault = true;
    static constexpr const char *daysKey = "Days";
    static constexpr int daysByDefault = 0;
    // The most days that can be asked for: a hundred years.
    static constexpr int mostDays = 36'500;

    // With an empty fileName the settings of organization and application "Quorrel" are used;
    // otherwise that INI file.
    explicit HistorySettings(const QString &fileName = {});

    bool keeps() const;
    void setKeeps(bool on);
    // 0 for ever; a value that is not a number of days in range reads as for ever.
    int days() const;
    void setDays(int days);

private:
    SettingsStore m_store;
};
