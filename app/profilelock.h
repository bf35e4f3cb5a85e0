#pragma once

#include <QString>

// One Quorrel per profile: a second on the same settings and logs would write over the
// first's. The lock is the system's lock on a file (flock), which goes with the process that
// holds it, however that process ends: a lock left by a crash is free at once, and a live
// one is never taken over, however old. The file names the process holding it, for a person
// looking, and is removed when the lock is let go.
class ProfileLock
{
public:
    enum class Outcome {
        Taken,
        HeldByAnother, // a Quorrel that is running holds it
        Failed,        // the lock file cannot be written; errorText says why
    };

    explicit ProfileLock(const QString &path) : m_path(path) {}
    ~ProfileLock();
    ProfileLock(const ProfileLock &) = delete;
    ProfileLock &operator=(const ProfileLock &) = delete;

    // Takes the lock, making its folder (0700) when it is missing. The lock file is the user's
    // alone (0600). The lock is held until this object is gone.
    Outcome take();
    const QString &errorText() const { return m_errorText; }

private:
    Outcome fail(int error);

    QString m_path;
    int m_fd = -1;
    QString m_errorText;
};
