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
    // The entry is the service's key; the stored password is fetched at once.
    PasswordKeychain(const QString &service, const QString &key, QObject *parent = nullptr);
    ~PasswordKeychain() override;

    // The password held: the keychain's, or this run's; none before either is known.
    std::optional<QString> password() const { return m_password; }
    // Holds the password at once and stores it in the keychain; once stored it is fetched
    // back, so what is held is what the keychain has.
    void store(const QString &password);

    // False once the keychain has answered that it cannot keep the password.
    bool isAvailable() const { return m_available; }
    // Whether the keychain has yet to answer the fetch of the stored password.
    bool isFetching() const { return m_fetches > 0; }
    // Whether the keychain has yet to answer a fetch or a store.
    bool isBusy() const { return m_jobs > 0; }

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
    int m_fetches = 0; // running: a newer fetch may start before an older one has answered
    int m_jobs = 0;
    // Counts the passwords stored, so that a fetch begun before the last one cannot undo it.
    quint64 m_stored = 0;
};
