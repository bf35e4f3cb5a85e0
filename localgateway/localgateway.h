#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QTcpServer>

#include <chrono>

class ClientSession;

// A small chat gateway on the loopback interface for trying Quorrel without a network and
// for its end-to-end tests. It takes any name and password, keeps users in channels
// (everyone starts in the Lobby) and relays what they say. One thread; every client is a
// ClientSession.
class LocalGateway : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 defaultPort = 6112;
    static constexpr std::chrono::milliseconds defaultLoginTimeout{10'000};

    explicit LocalGateway(std::chrono::milliseconds loginTimeout = defaultLoginTimeout,
                          QObject *parent = nullptr);

    // Listens on 127.0.0.1 only; port 0 picks a free one.
    bool listen(quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }

    // Which channel names are not open, as the help says it.
    static QString channelRules();

private:
    void acceptConnections();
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
    ClientSession *findUser(QStringView name) const;
    QString freeName(const QString &requested) const;

    QTcpServer m_server;
    const std::chrono::milliseconds m_loginTimeout;
    // Every connection, in the order the users entered their channels: the order in which
    // a channel's users are listed.
    QList<ClientSession *> m_sessions;
    int m_nextId = 1;
};
