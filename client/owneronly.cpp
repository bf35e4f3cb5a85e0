#include "owneronly.h"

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
    return QFile::setPermissions(path, now & owner);
}
