#pragma once

#include "reconnectpolicy.h"
#include "sendrule.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace QKeychain {
class Job;
}
class QSettings;

// The account and the gateway the window connects to. Name, host and port live in QSettings
// and are read each time they are asked for, so a change applies to the next connection. A
// password the user sets goes to the system keychain, never into the settings file; since
// keychain jobs are asynchronous, the password is fetched ahead of time and held in memory, so
// that the login stays one synchronous send when the connection comes up.
//
// The command line may give a name, host or port for one run. Such a value wins over the saved
// one and is never written to the settings; setting that value again, as the Account dialog
// does once the user changes it, saves it and ends what the command line gave.
class AccountSettings : public QObject
{
    Q_OBJECT

public:
    static constexpr const char16_t *defaultAccountName = u"plonk";
    static constexpr const char16_t *defaultAccountPassword = u"plonk";
    static constexpr const char16_t *defaultHost = u"localhost";
    static constexpr int defaultPort = 6112;
    static constexpr const char16_t *keychainService = u"Quorrel";
    static constexpr bool defaultReconnect = true;
    static constexpr int defaultKeychainWaitMsec = 30'000;

    struct RunOverrides
    {
        std::optional<QString> accountName;
        std::optional<QString> host;
        std::optional<int> port;
    };

    // With an empty fileName the settings of organization and application "Quorrel" are used;
    // otherwise that INI file. The stored password is fetched from the keychain at once.
    explicit AccountSettings(const QString &fileName = {}, QObject *parent = nullptr);
    ~AccountSettings() override;

    // Where the settings are kept: the INI file given, or empty for Quorrel's own.
    QString fileName() const { return m_fileName; }

    QString accountName() const;
    QString accountPassword() const;
    QString host() const;
    int port() const;
    // How much the gateway takes, for pacing what is sent; SendRule holds the defaults. A value
    // out of its sensible range reads as its default.
    SendRule sendRule() const;

    // Whether a connection lost while the user wants to be connected is made again by itself,
    // and the waits between the attempts (the policy's own by default).
    bool reconnect() const;
    ReconnectPolicy::Timing reconnectTiming() const;
    // How long a login waits for the keychain's answer before the connection is given up.
    int keychainWaitMsec() const;

    // False once the keychain has answered that it cannot store the password; the password
    // set since is then kept for this run only.
    bool keychainAvailable() const { return m_keychainAvailable; }
    // Whether the keychain has yet to answer the fetch of the stored password.
    bool fetching() const { return m_fetches > 0; }
    // Whether the keychain has yet to answer a fetch or a store.
    bool keychainBusy() const { return m_keychainJobs > 0; }

    const RunOverrides &runOverrides() const { return m_run; }
    void setRunOverrides(const RunOverrides &overrides) { m_run = overrides; }

    void setAccountName(const QString &name);
    void setHost(const QString &host);
    void setPort(int port);
    void setSendRule(const SendRule &rule);
    void setReconnect(bool on);
    void setReconnectTiming(const ReconnectPolicy::Timing &timing);
    void setKeychainWaitMsec(int msec);
    // Holds the password at once and stores it in the keychain; once stored it is fetched
    // back, so what is held is what the keychain has.
    void setAccountPassword(const QString &password);

signals:
    // The keychain finished a fetch or a store; keychainAvailable() tells how it went.
    void keychainSettled();

private:
    std::unique_ptr<QSettings> open() const;
    void fetchPassword();
    void onFetched(QKeychain::Job *job);
    void onStored(QKeychain::Job *job);

    QString m_fileName;
    RunOverrides m_run;
    std::optional<QString> m_password; // the keychain's or this run's; none: the default
    bool m_keychainAvailable = true;
    int m_fetches = 0; // running: a newer fetch may start before an older one has answered
    int m_keychainJobs = 0;
    // Counts the passwords set, so that a fetch begun before the last one cannot undo it.
    quint64 m_passwordsSet = 0;
};
