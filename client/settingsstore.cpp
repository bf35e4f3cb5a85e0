#include "settingsstore.h"

#include "owneronly.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// The keys that stood at the top of the file before they had groups, and the group of each.
// The send rule's and the reconnect's keys were in their groups already.
struct UngroupedKey
{
    QLatin1StringView key;
    QLatin1StringView group;
};
constexpr UngroupedKey ungroupedKeys[] = {
    {"AccountName"_L1, "Account"_L1}, {"Host"_L1, "Account"_L1},
    {"Port"_L1, "Account"_L1},        {"KeychainWaitMsec"_L1, "Account"_L1},
    {"ShowUsers"_L1, "Window"_L1},    {"Timestamps"_L1, "Window"_L1},
    {"KeepLogFile"_L1, "Window"_L1},  {"Alerts"_L1, "Window"_L1},
};

} // namespace

SettingsStore::SettingsStore(const QString &fileName, const QString &group)
    : m_fileName(fileName), m_group(group)
{
    moveUngroupedKeys();
}

void SettingsStore::Close::operator()(QSettings *settings) const
{
    settings->sync();
    if (settings->status() == QSettings::NoError)
        restrictToOwner(settings->fileName());
    delete settings;
}

SettingsStore::Settings SettingsStore::openFile() const
{
    if (m_fileName.isEmpty())
        return Settings(new QSettings(u"Quorrel"_s, u"Quorrel"_s));
    return Settings(new QSettings(m_fileName, QSettings::IniFormat));
}

SettingsStore::Settings SettingsStore::open() const
{
    Settings settings = openFile();
    settings->beginGroup(m_group);
    return settings;
}

// A value already in its group wins over one left at the top, which is then dropped: the
// group's value is the newer, since nothing writes to the top any more.
void SettingsStore::moveUngroupedKeys() const
{
    const Settings settings = openFile();
    for (const UngroupedKey &old : ungroupedKeys) {
        if (!settings->contains(old.key))
            continue;
        const QString grouped = old.group + u'/' + old.key;
        if (!settings->contains(grouped))
            settings->setValue(grouped, settings->value(old.key));
        settings->remove(old.key);
    }
}
