#pragma once

#include "floodrule.h"
#include "nameregistry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QTcpServer>

#include <chrono>

class ClientSession;

// What the gateway can be told on its command line; each setting beside its default.
struct GatewaySettings
{
    // A client that has not logged in by then is closed.
    std::chrono::milliseconds loginTimeout{10'000};
    FloodLimits flood;
    // Connections past this many are refused.
    int maxClients = 500;
    // When more than this waits to be sent to all clients together, the client with the most
    // waiting is closed: one client may hold ClientSession::maxPendingBytes, but many must not
    // hold that many times over.
    qint64 maxUnsentBytes = 64 * 1024 * 1024;
};

// A small chat gateway on the loopback interface for trying Quorrel without a network and
// for its end-to-end tests. It takes any name and password, keeps users in channels
// (everyone starts in the Lobby) and relays what they say. One thread; every client is a
// ClientSession.
class LocalGateway : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 defaultPort = 6112;

    explicit LocalGateway(const GatewaySettings &settings = {}, QObject *parent = nullptr);

    // Listens on 127.0.0.1 only; port 0 picks a free one.
    bool listen(quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }

    // Which channel names are not open, as the help says it.
    static QString channelRules();

private:
    void acceptConnections();
    void refuse(QTcpSocket *socket);
    void countUnsent(ClientSession *session, qint64 delta);
    void logIn(ClientSession *session, const QString &requestedName);
    void handleLine(ClientSession *session, const QString &line);
    void drop(ClientSession *session, const QString &reason);

    void say(ClientSession *session, QStringView text);
    void whisper(ClientSession *session, QStringView args);
    void emote(ClientSession *session, QStringView args);
    void join(ClientSession *session, QStringView args);
    void help(ClientSession *session, QStringView args);

    void enterChannel(ClientSession *session, const QString &channel);
    void sendChannelList(ClientSession *session);
    void sendToChannel(const QString &channel, const QByteArray &line, const ClientSession *except);
    QList<ClientSession *> members(QStringView channel) const;

    QTcpServer m_server;
    const GatewaySettings m_settings;
    // Every connection, in the order the users entered their channels: the order in which
    // a channel's users are listed.
    QList<ClientSession *> m_sessions;
    NameRegistry m_names; // of the users logged in
    qint64 m_unsent = 0;  // the sum of every session's unsent()
    bool m_closingSlowest = false;
    int m_nextId = 1;
};
