/*
 * Connects to the profile's core socket, checks who serves it, then copies bytes both ways in one
 * poll loop on a single thread. One buffer is enough for both directions, since whatever is read
 * is written out in full before the next read. The end of standard input closes only the sending
 * half, and the loop goes on passing the core's output until the core ends the link.
 */
#include "attachbridge.h"

#include "coresocket.h"
#include "journal.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr size_t chunk = 64 * 1024;

// Writes all of it, however the other end takes it; false once the other end is gone.
bool writeAll(int fd, const char *data, size_t size)
{
    // A write may take only part: if 10000 of 65536 bytes go, the next pass offers the remaining
    // 55536.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Returns a connected descriptor that the caller closes, or -1 with errno telling why.
int connectTo(const QByteArray &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // One byte must stay free for the closing zero, which the zeroed address supplies: where
    // sun_path has 108 bytes, a path of 107 fits and one of 108 is refused.
    if (size_t(path.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        // close() may change errno, and run() picks its message by it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

int AttachBridge::run(const QString &socketPath, const QString &profileName)
{
    // A window gone is an ended write, not a signal that ends the bridge unseen.
    ::signal(SIGPIPE, SIG_IGN);
    const int core = connectTo(QFile::encodeName(socketPath));
    if (core < 0) {
        const int error = errno;
        if (error == ENOENT || error == ECONNREFUSED)
            Journal::error(u"no core runs with the profile %1 (nothing listens at %2)"_s.arg(
                profileName, socketPath));
        else
            Journal::error(u"cannot reach the core at %1: %2"_s.arg(
                socketPath, QString::fromLocal8Bit(std::strerror(error))));
        return 1;
    }
    // Asked before the loop, so nothing from standard input reaches a socket that another user
    // serves.
    const auto served = CoreSocket::peerCredentials(core);
    if (!served || !CoreSocket::isOwnUser(*served)) {
        Journal::error(u"%1 is served by another user"_s.arg(socketPath));
        ::close(core);
        return 1;
    }

    std::array<char, chunk> buffer{};
    bool inputOpen = true;
    for (;;) {
        // poll() skips a negative descriptor and reports no events for it, so an ended input does
        // not wake the loop again and again.
        std::array<pollfd, 2> fds{{{core, POLLIN, 0}, {inputOpen ? STDIN_FILENO : -1, POLLIN, 0}}};
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // A hang-up or an error is reported without being asked for, so every event leads to a
        // read, which then returns the end or the failure.
        if (fds[0].revents != 0) {
            const ssize_t n = ::read(core, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            // The core ended the link, or went away.
            if (n <= 0 || !writeAll(STDOUT_FILENO, buffer.data(), size_t(n)))
                break;
        }
        if (fds[1].revents != 0) {
            const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // The window is gone: the core hears of it as the end of what it reads, and
                // ends the link.
                inputOpen = false;
                ::shutdown(core, SHUT_WR);
                continue;
            }
            if (!writeAll(core, buffer.data(), size_t(n)))
                break;
        }
    }
    ::close(core);
    return 0;
}
