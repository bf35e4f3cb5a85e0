#pragma once

// How many clients the gateway can keep open under the process's limit on open files, after
// raising the limit as far as it may go: wanted, or fewer when the limit is too low. Each client
// is a socket; the rest of the gateway, and clients being turned away, need some more.
int clientsWithinOpenFileLimit(int wanted);
