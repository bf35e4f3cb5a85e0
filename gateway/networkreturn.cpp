#include "networkreturn.h"

#include "reconnectpolicy.h"

#include <QNetworkInformation>

namespace {

void retryOnReturn(ReconnectPolicy &policy)
{
    using Info = QNetworkInformation;
    // The platform's own backend first, else any that tells reachability.
    if (!Info::loadDefaultBackend() && !Info::loadBackendByFeatures(Info::Feature::Reachability))
        return;
    // A change to any reachability but none means a network is there again; a gateway on the
    // local network needs no more than that.
    QObject::connect(Info::instance(), &Info::reachabilityChanged, &policy,
                     [&policy](Info::Reachability reachability) {
                         if (reachability != Info::Reachability::Disconnected &&
                             reachability != Info::Reachability::Unknown)
                             policy.retryNow();
                     });
}

} // namespace

// The backend is loaded when the first wait begins, not at start: loading it takes some
// milliseconds that the first window should not wait for, and only a wait needs it.
void reconnectWhenTheNetworkReturns(ReconnectPolicy &policy)
{
    QObject::connect(
        &policy, &ReconnectPolicy::waitStarted, &policy, [&policy] { retryOnReturn(policy); },
        Qt::SingleShotConnection);
}
