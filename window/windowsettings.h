#pragma once

#include "settingsstore.h"

#include <QString>

// What the window remembers of how the user set it up: the keys of [Window], beside the
// account's settings in the same file (AccountSettings::fileName). Each value is read and
// written at once.
class WindowSettings
{
public:
    // One of the window's on/off choices: its key and its default side by side.
    struct Choice
    {
        const char *key;
        bool byDefault;
    };
    static constexpr Choice showUsers{"ShowUsers", false};
    static constexpr Choice timestamps{"Timestamps", false};
    static constexpr Choice keepLogFile{"KeepLogFile", false};
    // Whether the window asks for attention when a message may be meant for the user.
    static constexpr Choice alerts{"Alerts", true};
    // Whether the log shows kinds, names, mentions and links in colour.
    static constexpr Choice colours{"Colours", true};

    // With an empty fileName the settings of organization and application "Quorrel" are used;
    // otherwise that INI file.
    explicit WindowSettings(const QString &fileName = {});

    bool isOn(Choice choice) const;
    void set(Choice choice, bool on);

private:
    SettingsStore m_store;
};
