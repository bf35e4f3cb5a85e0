/*
 * Two events compete for a login that send() could not make at once: the keychain's settled signal
 * and the single-shot timer. Whichever comes first clears m_holding, so the other finds no login
 * left to send or give up.
 */
#include "loginhold.h"

#include "accountsettings.h"
#include "connection.h"
#include "winsock.h"

LoginHold::LoginHold(AccountSettings &settings, Winsock &sock, QObject *parent)
    : QObject(parent), m_settings(settings), m_sock(sock)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LoginHold::onTimeout);
    connect(&m_settings.keychain(), &PasswordKeychain::settled, this,
            &LoginHold::onKeychainSettled);
}

void LoginHold::send()
{
    m_settings.keychain().fetchStored();
    if (!m_settings.keychain().isFetching()) {
        m_holding = false;
        login();
        return;
    }
    m_holding = true;
    // The socket may be closed and connected again before the answer comes; the id tells the two
    // connections apart.
    m_connection = m_sock.connectionId();
    m_timer.start(m_settings.keychainWaitMsec());
    emit held();
}

void LoginHold::login()
{
    SendLogin(m_sock, m_settings.accountName(), m_settings.accountPassword());
    emit loggedIn();
}

// A held login belongs to one connection: once that one is closed, nothing is sent for it.
bool LoginHold::sameConnection() const
{
    return m_sock.connectionId() == m_connection && m_sock.State() == Winsock::sckConnected;
}

void LoginHold::onKeychainSettled()
{
    if (m_settings.keychain().isFetching())
        return; // a newer fetch is still on its way
    // Tested ahead of m_holding, which the timeout has already cleared by the time a late answer
    // arrives.
    if (std::exchange(m_gaveUp, false))
        emit answeredLate();
    if (!std::exchange(m_holding, false))
        return;
    m_timer.stop();
    if (sameConnection())
        login();
}

void LoginHold::onTimeout()
{
    if (!std::exchange(m_holding, false) || !sameConnection())
        return;
    m_gaveUp = true;
    emit gaveUp(int(m_timer.interval()));
}
