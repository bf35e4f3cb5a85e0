#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace QKeychain {
class Job;
}

// The account's password in the system keychain, never in a settings file. Keychain jobs are
// asynchronous, so the password is fetched ahead of time and held in memory: a login stays one
// synchronous send when the connection comes up. Where no keychain service runs, a password
// set is held for this run only.
class PasswordKeychain : public QObject
{
    Q_OBJECT

public:
    // When the stored password is fetched. The keychain's first job loads its library and asks
    // the session bus, which a program may keep out of its first frame: with WhenAsked it waits
    // for fetchStored(), and counts as fetching meanwhile.
    enum class FirstFetch { AtOnce, WhenAsked };

    // The entry is the service's key.
    PasswordKeychain(const QString &service, const QString &key,
                     FirstFetch firstFetch = FirstFetch::AtOnce, QObject *parent = nullptr);
    ~PasswordKeychain() override;

    // The password held: the keychain's, or this run's; none before either is known.
    std::optional<QString> password() const { return m_password; }
    // Holds the password at once and stores it in the keychain; once stored it is fetched
    // back, so what is held is what the keychain has.
    void store(const QString &password);
    // Begins the fetch of the stored password if it has not begun; does nothing otherwise.
    void fetchStored();
    // Holds a password for this run only, never stored (one the user gave where no keychain
    // answers); a fetch begun before it cannot undo it.
    void hold(const QString &password);
    // No keychain answers and no password is held: the user is to be asked for one.
    bool wantsPassword() const { return !m_available && !m_password && m_fetches == 0; }

    // False once the keychain has answered that it cannot keep the password.
    bool isAvailable() const { return m_available; }
    // Whether the keychain has yet to answer the fetch of the stored password.
    bool isFetching() const { return m_fetches > 0 || m_waitingToFetch; }
    // Whether the keychain has yet to answer a fetch or a store.
    bool isBusy() const { return m_jobs > 0 || m_waitingToFetch; }

signals:
    // The keychain finished a fetch or a store; isAvailable() tells how it went.
    void settled();

private:
    void fetch();
    void onFetched(QKeychain::Job *job);
    void onStored(QKeychain::Job *job);

    QString m_service;
    QString m_key;
    std::optional<QString> m_password;
    bool m_available = true;
    bool m_waitingToFetch = false; // FirstFetch::WhenAsked, until fetchStored() or a store
    int m_fetches = 0; // running: a newer fetch may start before an older one has answered
    int m_jobs = 0;
    // Counts the passwords stored, so that a fetch begun before the last one cannot undo it.
    quint64 m_stored = 0;
};
