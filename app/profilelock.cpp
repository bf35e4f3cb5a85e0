#include "profilelock.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

ProfileLock::ProfileLock(const QString &path) : m_path(path), m_lock(path)
{
    // Only a lock whose process is gone is stale.
    m_lock.setStaleLockTime(0);
}

ProfileLock::Outcome ProfileLock::take()
{
    const QString folder = QFileInfo(m_path).path();
    if (!QDir().mkpath(folder)) {
        m_errorText = u"cannot make the folder %1"_s.arg(QDir::toNativeSeparators(folder));
        return Outcome::Failed;
    }
    if (m_lock.tryLock())
        return Outcome::Taken;
    switch (m_lock.error()) {
    case QLockFile::LockFailedError:
        return Outcome::HeldByAnother;
    case QLockFile::PermissionError:
        m_errorText = u"no permission to write %1"_s.arg(QDir::toNativeSeparators(m_path));
        break;
    default:
        m_errorText = u"cannot write %1"_s.arg(QDir::toNativeSeparators(m_path));
        break;
    }
    return Outcome::Failed;
}
