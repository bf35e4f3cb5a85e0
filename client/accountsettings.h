#pragma once

#include "passwordkeychain.h"
#include "reconnectsettings.h"
#include "sendsettings.h"
#include "settingsstore.h"

#include <QObject>
#include <QString>

#include <optional>

// The account and the gateway Quorrel connects to: the keys of [Account], read each time they
// are asked for, so a change applies to the next connection. The password goes to the system
// keychain (PasswordKeychain), never into the settings file. Beside them, in the same file, the
// send rule's and the reconnect's settings.
//
// The command line may give a name, host or port for one run. Such a value wins over the saved
// one and is never written to the settings; setting that value again, as the Account dialog
// does once the user changes it, saves it and ends what the command line gave.
// Whether a channel's name may be sent in a join: one that holds a control character or a line
// break, or begins with "/", never is, whoever gave it.
bool isJoinableChannel(QStringView channel);

class AccountSettings : public QObject
{
    Q_OBJECT

public:
    static constexpr const char16_t *defaultAccountName = u"plonk";
    static constexpr const char16_t *defaultAccountPassword = u"plonk";
    static constexpr const char16_t *defaultHost = u"localhost";
    static constexpr int defaultPort = 6112;
    static constexpr const char16_t *keychainService = u"Quorrel";
    // The keychain entry; the settings file never has a key of this name.
    static constexpr const char16_t *keychainKey = u"AccountPassword";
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
    // The same, with the password under a keychain entry of its own (another profile's),
    // fetched at once or when asked (PasswordKeychain::fetchStored).
    AccountSettings(const QString &fileName, const QString &keychainEntry,
                    PasswordKeychain::FirstFetch firstFetch = PasswordKeychain::FirstFetch::AtOnce,
                    QObject *parent = nullptr);
    ~AccountSettings() override;

    // Where the settings are kept: the INI file given, or empty for Quorrel's own.
    QString fileName() const { return m_store.fileName(); }

    QString accountName() const;
    // The keychain's password, or the one set in this run; the default until either is known.
    QString accountPassword() const;
    QString host() const;
    int port() const;
    // How long a login waits for the keychain's answer before the connection is given up.
    int keychainWaitMsec() const;
    // The channel joined after every connection, or none (empty, the default).
    QString channelToJoin() const;

    const RunOverrides &runOverrides() const { return m_run; }
    void setRunOverrides(const RunOverrides &overrides) { m_run = overrides; }

    void setAccountName(const QString &name);
    void setHost(const QString &host);
    void setPort(int port);
    void setKeychainWaitMsec(int msec);
    void setChannelToJoin(const QString &channel);
    // Held at once and stored in the keychain.
    void setAccountPassword(const QString &password) { m_keychain.store(password); }

    PasswordKeychain &keychain() { return m_keychain; }
    const PasswordKeychain &keychain() const { return m_keychain; }
    SendSettings &sendSettings() { return m_send; }
    const SendSettings &sendSettings() const { return m_send; }
    ReconnectSettings &reconnectSettings() { return m_reconnect; }
    const ReconnectSettings &reconnectSettings() const { return m_reconnect; }

private:
    SettingsStore m_store;
    SendSettings m_send;
    ReconnectSettings m_reconnect;
    RunOverrides m_run;
    PasswordKeychain m_keychain;
};
