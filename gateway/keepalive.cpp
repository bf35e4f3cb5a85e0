#include "keepalive.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

bool applyKeepAliveTimes(qintptr descriptor, const KeepAlive &keepAlive)
{
    const int fd = int(descriptor);
    auto set = [fd](int option, int value) {
        return ::setsockopt(fd, IPPROTO_TCP, option, &value, sizeof value) == 0;
    };
    bool ok = true;
#ifdef TCP_KEEPIDLE
    ok &= set(TCP_KEEPIDLE, keepAlive.idleSec);
    ok &= set(TCP_KEEPINTVL, keepAlive.intervalSec);
    ok &= set(TCP_KEEPCNT, keepAlive.probes);
#endif
#ifdef TCP_USER_TIMEOUT
    // Also ends a link whose probes go unanswered, once the bound has passed since the last
    // word from the gateway.
    ok &= set(TCP_USER_TIMEOUT, keepAlive.unackedBoundMsec());
#endif
    return ok;
}
