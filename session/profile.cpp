/*
 * Turns one safe name, fixed at construction, into a profile's paths and keychain key. An empty
 * safe name means the default profile, and the path methods branch on that. Settings and lock
 * files hang off the configuration folder, logs and history off the data folder. Only
 * keepFoldersPrivate() changes anything on disk, walking the list from privateFolders().
 */
#include "profile.h"

#include "history/historystore.h"
#include "owneronly.h"
#include "safefilename.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// The folder of Quorrel's own settings file; an INI file's, so that it is a folder on every
// system, not a place in a registry.
QString configFolder()
{
    return QFileInfo(
               QSettings(QSettings::IniFormat, QSettings::UserScope, u"Quorrel"_s, u"Quorrel"_s)
                   .fileName())
        .path();
}

} // namespace

Profile::Profile(const std::optional<QString> &name)
{
    const QString defaultText = QString::fromUtf16(defaultName);
    if (!name || name->compare(defaultText, Qt::CaseInsensitive) == 0) {
        m_name = defaultText;
        return;
    }
    m_name = *name;
    // A name that is given but empty becomes "(unnamed)" here, so isDefault() stays false for it.
    m_safeName = safeFileName(*name);
}

QString Profile::settingsFileName() const
{
    return isDefault() ? QString() : settingsPath();
}

QString Profile::settingsPath() const
{
    if (isDefault())
        return QSettings(u"Quorrel"_s, u"Quorrel"_s).fileName();
    return configFolder() + u"/profiles/"_s + m_safeName + u".conf"_s;
}

QString Profile::keychainKey() const
{
    return isDefault() ? u"AccountPassword"_s : u"AccountPassword:"_s + m_safeName;
}

QString Profile::logDirectory() const
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return isDefault() ? data + u"/logs"_s : data + u"/profiles/"_s + m_safeName + u"/logs"_s;
}

QString Profile::historyPath() const
{
    // For DATA/profiles/work/logs, path() gives DATA/profiles/work, so the history follows the log
    // folder without a branch of its own.
    return HistoryStore::pathFor(QFileInfo(logDirectory()).path());
}

QStringList Profile::privateFolders() const
{
    const QString config = configFolder();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Parents stand before their children, so each is handled first.
    QStringList folders{config, config + u"/profiles"_s, data, data + u"/profiles"_s};
    if (!isDefault())
        folders << data + u"/profiles/"_s + m_safeName;
    return folders;
}

bool Profile::keepFoldersPrivate() const
{
    bool kept = true;
    for (const QString &folder : privateFolders()) {
        // The default profile makes no profiles/ folder, but one there is tightened all the same.
        const bool needed = !isDefault() || !folder.endsWith(u"/profiles"_s);
        if (needed && !makeOwnerOnlyPath(folder)) {
            kept = false;
            continue;
        }
        // The call stands left of &&, so a folder is still tightened after an earlier one failed.
        if (QFileInfo(folder).isDir())
            kept = restrictToOwner(folder) && kept;
    }
    return kept;
}

QString Profile::lockPath() const
{
    return configFolder() +
           (isDefault() ? u"/Quorrel.lock"_s : u"/profiles/"_s + m_safeName + u".lock"_s);
}
