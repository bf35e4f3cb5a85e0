#pragma once

#include <QString>

// quorrel-core --attach PROFILE: joins this process's standard input and output to the
// profile's core socket on this machine, byte for byte, until either side ends. A window on
// another machine runs it through ssh, and speaks the seam's frames through it; the core
// checks them as it checks any peer's, and sees this process, of the user ssh logged in, as
// the peer. The socket must be served by that same user.
namespace AttachBridge {

// Runs the bridge; the exit code for the program. A core that cannot be reached is said on
// standard error, and gives 1.
int run(const QString &socketPath, const QString &profileName);

} // namespace AttachBridge
