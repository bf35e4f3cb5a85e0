#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

class Profile;

// Where a profile's core listens on this machine, and who may speak to it. The core listens
// on no network port at all: only on a local socket in a folder of the user's own,
//   $XDG_RUNTIME_DIR/quorrel/NAME.core   (the default profile's: default.core)
// where NAME is the profile's safe name (a name too long for a socket's path is a hash of it).
// The folder is the user's alone (0700); besides that, a core serves only peers whose
// credentials, as the system tells them for the socket, are of the user it runs as, whatever
// the socket file's mode.
namespace CoreSocket {

// The folder, under $XDG_RUNTIME_DIR (or Qt's stand-in for it where that is not set).
QString folder();
QString path(const Profile &profile);

// Makes the folder, or checks the one that is there: a folder (not a link) of this user,
// which is then made 0700. False with the reason where it cannot be had.
bool prepareFolder(QString *error);

// Whether a core listens at path now, of this user: the profile's lock alone does not tell a
// core from a window that runs the profile itself.
bool answers(const QString &path);

struct PeerCredentials
{
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};
// Who is at the other end of a connected local socket, as the system tells it.
std::optional<PeerCredentials> peerCredentials(qintptr socketDescriptor);
// Whether a peer is of the user this process runs as.
bool isOwnUser(const PeerCredentials &peer);

} // namespace CoreSocket
