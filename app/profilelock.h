#pragma once

#include <QLockFile>
#include <QString>

// One Quorrel per profile: a second on the same settings and logs would write over the
// first's. The lock is a file that names the process holding it; a lock whose process is
// gone, left by a crash, is taken over, and a live one never is, however old.
class ProfileLock
{
public:
    enum class Outcome {
        Taken,
        HeldByAnother, // a Quorrel that is running holds it
        Failed,        // the lock file cannot be written; errorText says why
    };

    explicit ProfileLock(const QString &path);

    // Takes the lock, making its folder when it is missing. The lock is held until this
    // object is gone.
    Outcome take();
    const QString &errorText() const { return m_errorText; }

private:
    QString m_path;
    QLockFile m_lock;
    QString m_errorText;
};
