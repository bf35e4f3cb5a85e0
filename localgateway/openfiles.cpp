#include "openfiles.h"

#include <algorithm>

#include <sys/resource.h>

namespace {

// For standard input and output, the listening socket, the event loop and the sockets of
// clients that are being turned away or that have just been disconnected.
constexpr rlim_t spareFiles = 32;

} // namespace

int clientsWithinOpenFileLimit(int wanted)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return wanted;
    const rlim_t needed = rlim_t(wanted) + spareFiles;
    if (limit.rlim_cur < needed) {
        limit.rlim_cur = std::min(needed, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur >= needed)
        return wanted;
    // Past the limit, every connection waiting to be taken would make the server try and fail
    // again at once, for as long as the limit is reached.
    return int(std::max<rlim_t>(limit.rlim_cur, spareFiles + 1) - spareFiles);
}
