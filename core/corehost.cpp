/*
 * Builds a profile's settings, session, window host and socket server, and joins them by signals.
 * The server hands attached windows to the session host, while the session's state changes are
 * saved to the settings and told to the journal. Construction neither listens nor connects:
 * listen() opens the socket, and start() decides whether to go to the gateway.
 */
#include "corehost.h"

#include "accountsettings.h"
#include "chatsession.h"
#include "coreserver.h"
#include "coresettings.h"
#include "coresocket.h"
#include "journal.h"
#include "profile.h"
#include "seampeer.h"
#include "sessionhost.h"
#include "settingsstore.h"

#include <QSettings>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Written at each state change and read by start(), both in the group Core.
constexpr auto connectedKey = "Connected"_L1;
// The window's choice of a log file, which the core keeps for the profile as the window does.
constexpr auto keepLogFileKey = "KeepLogFile"_L1;

} // namespace

CoreHost::CoreHost(const Profile &profile, QObject *parent)
    : QObject(parent), m_settingsFile(profile.settingsFileName()),
      m_socketPath(CoreSocket::path(profile))
{
    // The settings come first, because the session is built on them and the host on the session.
    m_settings = std::make_unique<AccountSettings>(m_settingsFile, profile.keychainKey(),
                                                   PasswordKeychain::FirstFetch::AtOnce);
    m_session = new ChatSession(*m_settings, profile.logDirectory(), this);
    m_host = new SessionHost(*m_session, this);
    m_host->setBehindMsec(CoreSettings(m_settingsFile).behindMsec());
    // A lingering service has no keychain unlocked: the first window is asked.
    m_host->askForPassword(&m_settings->keychain());
    // The flag is set only once a password is really wanted, as && stops before the exchange
    // otherwise. So a settling that needs nothing does not use up the one warning.
    connect(&m_settings->keychain(), &PasswordKeychain::settled, this, [this] {
        if (m_settings->keychain().wantsPassword() && !std::exchange(m_saidNoKeychain, true))
            Journal::warning(u"no keychain answers: the account's password is asked of the "
                             "first window that attaches"_s);
    });
    connect(m_host, &SessionHost::passwordGiven, this, [] {
        Journal::info(u"a window gave the account's password; it is kept in memory only"_s);
    });
    // The history of what the windows show, kept by the core as the window keeps its own.
    m_session->openHistory(profile.historyPath());
    // Read once, here; a profile without the key keeps no log file. The settings object lives
    // until the end of the statement and is then synced and closed.
    m_session->setLogFileEnabled(
        SettingsStore(m_settingsFile, u"Window"_s).open()->value(keepLogFileKey, false).toBool());
    m_server = new CoreServer(Hello::own(Hello::Role::Core, {}),
                              CoreSettings(m_settingsFile).helloMsec(), this);
    connect(m_server, &CoreServer::windowAttached, m_host, &SessionHost::addWindow);
    connect(m_server, &CoreServer::stopAsked, this, &CoreHost::stopAsked);
    // Saves the wish for a connection, not the state itself, so a link that is lost while the user
    // still wants it can leave true behind for the next start.
    connect(m_session, &ChatSession::stateChanged, this, [this] {
        SettingsStore(m_settingsFile, u"Core"_s)
            .open()
            ->setValue(connectedKey, m_session->wantsConnection());
        sayState();
    });
    connect(m_session, &ChatSession::channelChanged, this, &CoreHost::sayState);
}

// Both are deleted by hand because QObject would delete its children only after m_settings, a
// member, is gone, and the session was built on it. The server is left to QObject.
CoreHost::~CoreHost()
{
    // The session goes first: nothing it reports to is gone before it.
    delete m_host;
    m_host = nullptr;
    delete m_session;
    m_session = nullptr;
}

bool CoreHost::listen(QString *error)
{
    return m_server->listen(m_socketPath, error);
}

void CoreHost::start(bool connect)
{
    // Read before connecting, since the state changes that follow write the same key. With no key
    // stored and no --connect, the core stays unconnected until something else asks.
    const bool wasConnected =
        SettingsStore(m_settingsFile, u"Core"_s).open()->value(connectedKey, false).toBool();
    if (connect || wasConnected)
        m_session->connectToGateway();
}

// One line each time the connection's state changes, as the status line says it.
void CoreHost::sayState()
{
    using State = ChatSession::State;
    const QString address = u"%1:%2"_s.arg(m_session->host()).arg(m_session->port());
    switch (m_session->state()) {
    case State::Closed:
        Journal::info(u"not connected"_s);
        break;
    case State::Connecting:
        Journal::info(u"connecting to %1"_s.arg(address));
        break;
    case State::HoldingLogin:
        Journal::info(u"connected to %1, waiting for the keychain"_s.arg(address));
        break;
    case State::LoggedIn:
        Journal::info(u"logged in at %1, waiting for the name"_s.arg(address));
        break;
    case State::Named:
        // Both texts go in with one arg() call, so a name that contains %2 is not taken for the
        // channel's place.
        Journal::info(
            m_session->channel().isEmpty()
                ? u"connected as %1"_s.arg(m_session->strName())
                : u"connected as %1 in %2"_s.arg(m_session->strName(), m_session->channel()));
        break;
    case State::Waiting:
        // The wait is rounded up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2, and 1 ms
        // gives 1 rather than 0.
        Journal::warning(
            u"the connection to %1 was lost; reconnecting in %2 s (attempt %3)"_s.arg(address)
                .arg((m_session->reconnectDue().remainingTime() + 999) / 1000)
                .arg(m_session->reconnectAttempt()));
        break;
    case State::Lost:
        Journal::warning(u"the connection to %1 was lost"_s.arg(address));
        break;
    }
}
