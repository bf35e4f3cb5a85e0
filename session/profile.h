#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A profile: one account with its own settings, keychain entry, log folder and remembered
// window, apart from every other profile's, so that two Quorrels run side by side for two
// accounts. Without a name (or with the name "default", in any case) it is the default
// profile, which keeps every place Quorrel used before it had profiles, so an existing user
// keeps the account and the choices. Another profile's name is made safe as the log file's
// names are (safeFileName), and its files are
//   settings  CONFIG/Quorrel/profiles/NAME.conf  (beside the default's CONFIG/Quorrel/Quorrel.conf)
//   lock      CONFIG/Quorrel/profiles/NAME.lock  (the default's CONFIG/Quorrel/Quorrel.lock)
//   logs      DATA/profiles/NAME/logs            (the default's DATA/logs)
//   history   DATA/profiles/NAME/history.sqlite  (the default's DATA/history.sqlite)
//   keychain  service "Quorrel", key "AccountPassword:NAME" (the default's "AccountPassword")
// where CONFIG is the user's configuration folder (~/.config) and DATA Quorrel's data folder
// (QStandardPaths::AppDataLocation, ~/.local/share/Quorrel/Quorrel). The lock sits beside the
// settings it guards. Each place is worked out when it is asked for.
class Profile
{
public:
    static constexpr const char16_t *defaultName = u"default";

    explicit Profile(const std::optional<QString> &name = std::nullopt);

    bool isDefault() const { return m_safeName.isEmpty(); }
    // The name as the user gave it, "default" for the default profile: for messages.
    QString name() const { return m_name; }
    // The name as it stands in file names and the keychain; empty for the default profile.
    QString safeName() const { return m_safeName; }

    // What AccountSettings and WindowSettings take: empty for the default profile, whose
    // settings are those of organization and application "Quorrel"; otherwise an INI file.
    QString settingsFileName() const;
    // The settings file itself, for the default profile too.
    QString settingsPath() const;
    QString keychainKey() const;
    QString logDirectory() const;
    // The history's file, beside the log folder.
    QString historyPath() const;
    QString lockPath() const;

    // Quorrel's own folders that tell which profiles there are: the settings folder, the data
    // folder, their profiles/ folders and this profile's own folder in the data folder's (the
    // default profile's have no folder of their own, and profiles/ folders that are missing
    // are made only for another profile).
    QStringList privateFolders() const;
    // Makes each of them the user's alone (0700): those missing made so, with any missing
    // folder above them, and those made before with more for others tightened. True when
    // every one is there and the user's alone.
    bool keepFoldersPrivate() const;

private:
    QString m_name;
    QString m_safeName;
};
