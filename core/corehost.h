#pragma once

#include <QObject>
#include <QString>

#include <memory>

class AccountSettings;
class ChatSession;
class CoreServer;
class Profile;
class SessionHost;

// What quorrel-core runs for a profile: the profile's session (the connection and its login,
// the pacing, reconnect and rejoin, ignore, mention, the log files) served through its socket
// to the windows that attach. It connects at start when asked to (--connect) or when it was
// connected when it last stopped: the user's wish (Connect until Disconnect) is kept in
// [Core] Connected as it changes, so a core that was killed keeps it too. What becomes of the
// connection is said to the journal.
class CoreHost : public QObject
{
    Q_OBJECT

public:
    CoreHost(const Profile &profile, QObject *parent = nullptr);
    ~CoreHost() override;

    // Listens at the profile's socket; false with the reason.
    bool listen(QString *error);
    // Connects now when asked to, or when the profile was connected when its core last
    // stopped.
    void start(bool connect);

    ChatSession &session() const { return *m_session; }
    CoreServer &server() const { return *m_server; }

signals:
    void stopAsked();

private:
    void sayState();

    QString m_settingsFile;
    QString m_socketPath;
    std::unique_ptr<AccountSettings> m_settings;
    ChatSession *m_session = nullptr;
    SessionHost *m_host = nullptr;
    CoreServer *m_server = nullptr;
    int m_saidState = -1;
    bool m_saidNoKeychain = false;
};
