#include "profilelock.h"

#include "owneronly.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

ProfileLock::~ProfileLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held: whoever opens the file after this finds it gone once it has
    // the lock, and makes a new one.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

ProfileLock::Outcome ProfileLock::take()
{
    if (m_fd >= 0)
        return Outcome::Taken;
    const QString folder = QFileInfo(m_path).path();
    if (!makeOwnerOnlyPath(folder)) {
        m_errorText = u"cannot make the folder %1"_s.arg(QDir::toNativeSeparators(folder));
        return Outcome::Failed;
    }
    const QByteArray name = QFile::encodeName(m_path);
    // The holder before may remove the file between its opening here and its lock: the lock
    // counts only on the file the path still names, and a few tries are plenty.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The user's alone: the files of the locks tell which profiles there are.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return fail(errno);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return Outcome::HeldByAnother;
            return fail(error);
        }
        struct stat held = {};
        struct stat named = {};
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fd = fd;
            // One left by a crash of an earlier Quorrel may have been made for all to read.
            [[maybe_unused]] const int tightened = ::fchmod(fd, 0600);
            const QByteArray holder = QByteArray::number(qint64(::getpid())) + '\n' +
                                      QCoreApplication::applicationName().toUtf8() + '\n' +
                                      QSysInfo::machineHostName().toUtf8() + '\n';
            // Only for a person looking: the lock holds whether this is written or not.
            [[maybe_unused]] const bool written =
                ::ftruncate(fd, 0) == 0 &&
                ::write(fd, holder.constData(), size_t(holder.size())) == holder.size();
            return Outcome::Taken;
        }
        ::close(fd);
    }
    return fail(0);
}

ProfileLock::Outcome ProfileLock::fail(int error)
{
    const QString path = QDir::toNativeSeparators(m_path);
    if (error == EACCES || error == EPERM || error == EROFS)
        m_errorText = u"no permission to write %1"_s.arg(path);
    else
        m_errorText = u"cannot write %1"_s.arg(path);
    return Outcome::Failed;
}
