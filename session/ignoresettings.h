#pragma once

#include "settingsstore.h"

#include <QString>
#include <QStringList>

class IgnoreList;

// The ignored users, kept in [Ignore] of the settings file (AccountSettings::fileName) for the
// next start.
class IgnoreSettings
{
public:
    // The list's key; no one is ignored by default.
    static constexpr const char *usersKey = "Users";

    // With an empty fileName the settings of organization and application "Quorrel" are used;
    // otherwise that INI file.
    explicit IgnoreSettings(const QString &fileName = {});

    QStringList users() const;
    void setUsers(const QStringList &names);

    // Fills the list from the settings and writes it back each time it changes.
    void keep(IgnoreList &list);

private:
    SettingsStore m_store;
};
