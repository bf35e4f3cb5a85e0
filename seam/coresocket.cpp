/*
 * Works out where a profile's socket lies, prepares the folder for it, and checks which user is at
 * the other end of a connection. path() and prepareFolder() both build on folder(), so they agree
 * while the environment stays the same. path() creates nothing, so the folder has to be prepared
 * before a socket can be bound there.
 */
#include "coresocket.h"

#include "profile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// sun_path holds this many bytes, its closing zero included.
constexpr qsizetype socketPathBytes = sizeof(sockaddr_un::sun_path);

} // namespace

QString CoreSocket::folder()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative value counts as unset: it would name a different folder for each working
    // directory.
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime))
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime + u"/quorrel"_s;
}

QString CoreSocket::path(const Profile &profile)
{
    const QString name =
        profile.isDefault() ? QString::fromUtf16(Profile::defaultName) : profile.safeName();
    QString path = folder() + u'/' + name + u".core"_s;
    // Measures the encoded bytes, not the characters, since accented letters can take several.
    // With 108 bytes of room, 107 is the longest path that leaves space for the closing zero.
    if (QFile::encodeName(path).size() < socketPathBytes)
        return path;
    // Hashing the name gives each process the same short path for the same profile, with nothing
    // to store.
    const QByteArray hash =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return folder() + u"/~"_s + QString::fromLatin1(hash) + u".core"_s;
}

bool CoreSocket::prepareFolder(QString *error)
{
    const QString where = folder();
    const QByteArray name = QFile::encodeName(where);
    // A folder that already exists is no failure here; the checks below decide whether it will do.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        *error = u"cannot make the folder %1: %2"_s.arg(
            where, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // lstat does not follow a link, so a link to a folder fails the folder test too.
    struct stat st = {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = u"%1 is not a folder"_s.arg(where);
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        *error = u"the folder %1 belongs to another user"_s.arg(where);
        return false;
    }
    // Comes after the owner check, and covers both an older folder with wider rights and a umask
    // that took bits from the mkdir.
    if ((st.st_mode & 0777) != 0700 && ::chmod(name.constData(), 0700) != 0) {
        *error = u"cannot make the folder %1 yours alone: %2"_s.arg(
            where, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

std::optional<CoreSocket::PeerCredentials> CoreSocket::peerCredentials(qintptr socketDescriptor)
{
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    // An answer of another size is refused, since fields left at zero would read as the user id of
    // root.
    if (socketDescriptor < 0 ||
        ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return PeerCredentials{credentials.pid, credentials.uid, credentials.gid};
}

bool CoreSocket::answers(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // Refusing a name that fills the array leaves at least one zero of the cleared address behind
    // the copy.
    if (name.size() >= socketPathBytes)
        return false;
    std::copy(name.cbegin(), name.cend(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool answers = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (answers) {
        // A listener run by another user counts as no answer. The one that is there sees a
        // connection that closes without a byte sent.
        const auto core = peerCredentials(fd);
        answers = core && isOwnUser(*core);
    }
    ::close(fd);
    return answers;
}

bool CoreSocket::isOwnUser(const PeerCredentials &peer)
{
    return peer.uid == ::geteuid();
}
