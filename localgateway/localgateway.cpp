#include "localgateway.h"

#include "clientsession.h"
#include "closegently.h"
#include "eventlines.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>
#include <array>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString lobby = u"Lobby"_s;

// One line per connection event on stderr, for whoever runs the gateway.
void logEvent(const QString &text)
{
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A name stands in field 3 of the lines the client splits at spaces and before the first
// double quote, so neither may be in it; control characters would garble the client's log.
QString cleanName(const QString &requested)
{
    QString name = requested;
    for (QChar &c : name) {
        if (c.isSpace() || c == u'"' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    return name.isEmpty() ? u"Guest"_s : name;
}

enum class Admission { Open, Full, Missing, Restricted };

// Fixed rules, so that every answer to /join can be tried on purpose.
Admission admission(QStringView channel)
{
    if (channel.startsWith(u"Closed", Qt::CaseInsensitive))
        return Admission::Missing;
    if (channel.startsWith(u"Staff", Qt::CaseInsensitive))
        return Admission::Restricted;
    if (channel.startsWith(u"Full", Qt::CaseInsensitive))
        return Admission::Full;
    return Admission::Open;
}

// Splits off the first word of text; the rest loses the spaces before it.
std::pair<QStringView, QStringView> firstWord(QStringView text)
{
    const qsizetype space = text.indexOf(u' ');
    if (space < 0)
        return {text, {}};
    QStringView rest = text.sliced(space);
    while (rest.startsWith(u' '))
        rest = rest.sliced(1);
    return {text.first(space), rest};
}

} // namespace

LocalGateway::LocalGateway(const GatewaySettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalGateway::acceptConnections);
}

bool LocalGateway::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

QString LocalGateway::channelRules()
{
    return u"Channels beginning with Full are full, Closed do not exist, Staff are restricted; "
           "others are open."_s;
}

void LocalGateway::acceptConnections()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        if (m_sessions.size() >= m_settings.maxClients) {
            refuse(socket);
            continue;
        }
        auto *session =
            new ClientSession(socket, m_nextId++, m_settings.loginTimeout, m_settings.flood, this);
        m_sessions.append(session);
        logEvent(u"#%1 connected from %2"_s.arg(session->id()).arg(session->peer()));
        connect(session, &ClientSession::loginReceived, this, &LocalGateway::logIn);
        connect(session, &ClientSession::lineReceived, this, &LocalGateway::handleLine);
        connect(session, &ClientSession::finished, this, &LocalGateway::drop);
        connect(session, &ClientSession::unsentChanged, this, &LocalGateway::countUnsent);
    }
}

// Tells a client past the maximum why before it closes.
void LocalGateway::refuse(QTcpSocket *socket)
{
    logEvent(u"#%1 refused from %2:%3: the gateway is full (--max-clients %4)"_s.arg(m_nextId++)
                 .arg(socket->peerAddress().toString())
                 .arg(socket->peerPort())
                 .arg(m_settings.maxClients));
    socket->write(EventLines::error(u"The gateway is full; try again later."_s));
    closeGently(socket);
}

// Past the total, the clients that read slowest go first: they hold the most.
void LocalGateway::countUnsent(ClientSession *, qint64 delta)
{
    m_unsent += delta;
    if (delta <= 0 || m_unsent <= m_settings.maxUnsentBytes || m_closingSlowest)
        return;
    m_closingSlowest = true;
    while (m_unsent > m_settings.maxUnsentBytes) {
        const auto slowest = std::max_element(m_sessions.cbegin(), m_sessions.cend(),
                                              [](const ClientSession *a, const ClientSession *b) {
                                                  return a->unsent() < b->unsent();
                                              });
        if (slowest == m_sessions.cend() || (*slowest)->unsent() == 0)
            break;
        (*slowest)->close(u"not reading, with over %1 KiB waiting for all clients together"_s.arg(
            m_settings.maxUnsentBytes / 1024));
    }
    m_closingSlowest = false;
}

void LocalGateway::logIn(ClientSession *session, const QString &requestedName)
{
    const QString name = m_names.claim(cleanName(requestedName), session);
    session->setName(name);
    logEvent(u"#%1 logged in as %2"_s.arg(session->id()).arg(name));

    session->send(EventLines::greeting(
        u"Welcome to the Quorrel local gateway, a demo that accepts any password."_s));
    session->send(EventLines::assignedName(name));
    enterChannel(session, lobby);
    sendChannelList(session);
    session->send(EventLines::notice(u"Type /help for the commands."_s));
}

void LocalGateway::drop(ClientSession *session, const QString &reason)
{
    m_sessions.removeOne(session);
    QString text = u"#%1 disconnected"_s.arg(session->id());
    if (!session->name().isEmpty()) { // it had logged in
        m_names.release(session->name());
        text += u" (%1)"_s.arg(session->name());
        sendToChannel(session->channel(), EventLines::userLeft(session->name()), session);
    }
    if (!reason.isEmpty())
        text += u": "_s + reason;
    logEvent(text);
    session->deleteLater();
}

// The lines of a logged-in client, each ended by CR LF (at most 1024 bytes without it):
//
//   line    = command / text
//   command = "/" word [ 1*SP args ]     ; the word in any case
//           = "/w" 1*SP name 1*SP text   ; whisper: 1004 to the user, 1010 back
//           / "/me" 1*SP text            ; emote: 1023 to the whole channel
//           / "/join" 1*SP channel       ; move: 1003 / 1002 / 1007 and 1001s, or 1013-1015
//           / "/help"                    ; 1016 lines and a 1018
//   text    = anything not beginning with "/"   ; 1005 to the others in the channel
//
// An empty line is ignored; any other command gets a 1019.
void LocalGateway::handleLine(ClientSession *session, const QString &line)
{
    if (line.isEmpty())
        return;
    if (!line.startsWith(u'/')) {
        say(session, line);
        return;
    }

    struct Command
    {
        QStringView word;
        void (LocalGateway::*run)(ClientSession *, QStringView);
    };
    static constexpr std::array<Command, 4> commands{{
        {u"w", &LocalGateway::whisper},
        {u"me", &LocalGateway::emote},
        {u"join", &LocalGateway::join},
        {u"help", &LocalGateway::help},
    }};

    const auto [word, args] = firstWord(QStringView(line).sliced(1));
    for (const Command &command : commands) {
        if (sameName(word, command.word)) {
            (this->*command.run)(session, args);
            return;
        }
    }
    session->send(EventLines::error(u"Unknown command: /"_s + word.toString()));
}

void LocalGateway::say(ClientSession *session, QStringView text)
{
    sendToChannel(session->channel(), EventLines::talk(session->name(), text.toString()), session);
}

void LocalGateway::whisper(ClientSession *session, QStringView args)
{
    const auto [name, text] = firstWord(args);
    if (name.isEmpty() || text.isEmpty()) {
        session->send(EventLines::error(u"Usage: /w name text"_s));
        return;
    }
    ClientSession *target = m_names.find(name);
    if (!target) {
        session->send(EventLines::error(u"No such user: "_s + name.toString()));
        return;
    }
    target->send(EventLines::whisperFrom(session->name(), text.toString()));
    session->send(EventLines::whisperTo(target->name(), text.toString()));
}

void LocalGateway::emote(ClientSession *session, QStringView args)
{
    if (args.isEmpty()) {
        session->send(EventLines::error(u"Usage: /me text"_s));
        return;
    }
    sendToChannel(session->channel(), EventLines::emote(session->name(), args.toString()), nullptr);
}

void LocalGateway::join(ClientSession *session, QStringView args)
{
    const QString wanted = args.trimmed().toString();
    if (wanted.isEmpty()) {
        session->send(EventLines::error(u"Usage: /join channel"_s));
        return;
    }
    if (sameName(wanted, session->channel())) {
        sendChannelList(session);
        return;
    }
    switch (admission(wanted)) {
    case Admission::Full:
        session->send(EventLines::channelFull(wanted));
        return;
    case Admission::Missing:
        session->send(EventLines::channelMissing(wanted));
        return;
    case Admission::Restricted:
        session->send(EventLines::channelRestricted(wanted));
        return;
    case Admission::Open:
        break;
    }
    // A channel that has users keeps the spelling it was opened with.
    const QList<ClientSession *> present = members(wanted);
    const QString channel = present.isEmpty() ? wanted : present.first()->channel();

    sendToChannel(session->channel(), EventLines::userLeft(session->name()), session);
    enterChannel(session, channel);
    sendChannelList(session);
}

void LocalGateway::help(ClientSession *session, QStringView)
{
    session->send(EventLines::info(u"Commands:"_s));
    session->send(EventLines::info(u"/w name text - whisper to a user"_s));
    session->send(EventLines::info(u"/me text - act out text in the channel"_s));
    session->send(EventLines::info(u"/join channel - move to another channel"_s));
    session->send(EventLines::info(u"/help - this list"_s));
    session->send(EventLines::notice(channelRules()));
}

void LocalGateway::enterChannel(ClientSession *session, const QString &channel)
{
    session->setChannel(channel);
    m_sessions.removeOne(session);
    m_sessions.append(session);
    sendToChannel(channel, EventLines::userJoined(session->name()), session);
}

// The channel, then its users: the user first, the others in the order they came in.
void LocalGateway::sendChannelList(ClientSession *session)
{
    session->send(EventLines::channel(session->channel()));
    session->send(EventLines::userHere(session->name()));
    for (ClientSession *other : members(session->channel())) {
        if (other != session)
            session->send(EventLines::userHere(other->name()));
    }
}

void LocalGateway::sendToChannel(const QString &channel, const QByteArray &line,
                                 const ClientSession *except)
{
    // members() is a copy: a send may close a client, which takes it out of m_sessions.
    for (ClientSession *member : members(channel)) {
        if (member != except)
            member->send(line);
    }
}

QList<ClientSession *> LocalGateway::members(QStringView channel) const
{
    QList<ClientSession *> result;
    for (ClientSession *session : m_sessions) {
        if (session->isLoggedIn() && sameName(session->channel(), channel))
            result.append(session);
    }
    return result;
}
