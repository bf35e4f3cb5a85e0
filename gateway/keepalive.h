#pragma once

#include <QtGlobal>

// How a connection notices a gateway that vanished without a close (a suspended laptop, a
// changed network): keepalive probes once the link has been quiet for a while, and a bound on
// how long what was sent may stay unacknowledged. With the defaults a dead link is noticed
// within 90 s, whether the link was quiet or a line was on its way.
struct KeepAlive
{
    int idleSec = 60;
    int intervalSec = 10;
    int probes = 3;
    // How long sent data may go unacknowledged; 0: as long as the probes take.
    int unackedMsec = 0;

    int unackedBoundMsec() const
    {
        return unackedMsec > 0 ? unackedMsec : (idleSec + intervalSec * probes) * 1000;
    }
};

// Sets the probe times and the bound on a connected TCP socket's descriptor (keepalive itself is
// turned on by the caller); false when the system refused one of them.
bool applyKeepAliveTimes(qintptr descriptor, const KeepAlive &keepAlive);
