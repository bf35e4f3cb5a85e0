#pragma once

#include <QObject>
#include <QTimer>

class AccountSettings;
class Winsock;

// Sends the login of a connection that has come up. The stored password is fetched from the
// keychain asynchronously; a connection that comes up before the answer would log in with the
// default instead, so its login is held until the keychain has answered, and given up after a
// bound (a locked keyring may be asking the user to unlock it). Where no keychain service runs,
// the answer comes at once, and so does the login.
class LoginHold : public QObject
{
    Q_OBJECT

public:
    LoginHold(AccountSettings &settings, Winsock &sock, QObject *parent = nullptr);

    // Sends the login on the connection in hand now, or once the keychain has answered.
    void send();
    bool holding() const { return m_holding; }

signals:
    // The login waits for the keychain.
    void held();
    void loggedIn();
    // No answer within the bound; the connection is still open and no login went out.
    void gaveUp(int waitedMsec);
    // The keychain has answered after a login was given up.
    void answeredLate();

private:
    void login();
    void onKeychainSettled();
    void onTimeout();
    bool sameConnection() const;

    AccountSettings &m_settings;
    Winsock &m_sock;
    QTimer m_timer;
    quint64 m_connection = 0; // the held login's connection
    bool m_holding = false;
    bool m_gaveUp = false;
};
