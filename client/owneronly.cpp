/*
 * Keeps paths private through permission bits: one function strips access from what exists, the
 * other creates the missing part of a folder path with owner-only access from the start.
 */
#include "owneronly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool restrictToOwner(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() && !info.isDir())
        return false;
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions now = info.permissions();
    if (!(now & others))
        return true;
    constexpr QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // The mask only removes bits, so 0644 becomes 0600 and 0755 becomes 0700.
    return QFile::setPermissions(path, now & owner);
}

bool makeOwnerOnlyPath(const QString &folder)
{
    QStringList missing;
    // Climbs to the first level that exists, prepending so parents are made first: with /a there,
    // /a/b/c yields /a/b, then /a/b/c.
    for (QString level = QDir::cleanPath(QDir(folder).absolutePath()); !QFileInfo::exists(level);
         level = QFileInfo(level).path()) {
        missing.prepend(level);
        if (QFileInfo(level).path() == level)
            break;
    }
    constexpr QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString &level : std::as_const(missing)) {
        // Another process may make it in the meantime; what counts is that it is there.
        if (!QDir().mkdir(level, owner) && !QFileInfo(level).isDir())
            return false;
    }
    return QFileInfo(folder).isDir();
}
