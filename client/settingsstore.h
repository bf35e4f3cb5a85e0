#pragma once

#include <QString>

#include <memory>

class QSettings;

// One group of Quorrel's settings in the one file they share: the group's keys are read and
// written through open(), each at once, so a change applies to whoever asks next. Each group
// has a small class of its own over this, with its keys beside their defaults.
//
// The file is for the user alone (0600): it is made so when it is written.
//
// Settings files written before the keys had groups are brought up to date once, when a store
// first opens them: each key that stood at the top is moved into its group, so a saved account
// and a user's choices survive the upgrade.
class SettingsStore
{
public:
    // With an empty fileName the settings of organization and application "Quorrel" are used;
    // otherwise that INI file.
    SettingsStore(const QString &fileName, const QString &group);

    // Where the settings are kept: the INI file given, or empty for Quorrel's own.
    QString fileName() const { return m_fileName; }
    QString group() const { return m_group; }

    // Writes what was set and keeps the file for the user alone.
    struct Close
    {
        void operator()(QSettings *settings) const;
    };
    using Settings = std::unique_ptr<QSettings, Close>;

    // The settings, with the group begun; what is set is written when it goes.
    Settings open() const;

private:
    Settings openFile() const;
    void moveUngroupedKeys() const;

    QString m_fileName;
    QString m_group;
};
