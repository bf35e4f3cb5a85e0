#include "gatewayclient.h"

#include "accountsettings.h"
#include "connection.h"
#include "loginhold.h"
#include "networkreturn.h"
#include "reconnectpolicy.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto crlf = "\r\n"_L1;

EntryInfo notice()
{
    return {EntryKind::Notice};
}

} // namespace

GatewayClient::GatewayClient(AccountSettings &settings, ChatView &view, QObject *parent)
    : QObject(parent), m_settings(settings), m_view(view)
{
    m_login = new LoginHold(m_settings, m_socket, this);
    m_reconnect = new ReconnectPolicy(this);
    connect(m_login, &LoginHold::held, this, [this] { setState(State::HoldingLogin); });
    connect(m_login, &LoginHold::loggedIn, this,
            [this] { setState(m_namedHere ? State::Named : State::LoggedIn); });
    connect(m_login, &LoginHold::gaveUp, this, &GatewayClient::keychainGaveUp);
    connect(m_login, &LoginHold::answeredLate, m_reconnect, &ReconnectPolicy::retryNow);
    connect(m_reconnect, &ReconnectPolicy::reconnectDue, this, &GatewayClient::open);
    reconnectWhenTheNetworkReturns(*m_reconnect);
    connect(&m_sendQueue, &SendQueue::lineOut, this, &GatewayClient::sendLine);
}

GatewayClient::~GatewayClient()
{
    // The socket outlives nothing it reports to.
    disconnect(&m_socket, nullptr, nullptr, nullptr);
}

void GatewayClient::answerSocketEvents()
{
    connect(&m_socket, &Winsock::Connected, this, &GatewayClient::logIn);
    connect(&m_socket, &Winsock::DataArrival, this, &GatewayClient::readArrival);
    connect(&m_socket, &Winsock::Closed, this, [this] { lose(u"Server closed connection"_s); });
    connect(&m_socket, &Winsock::Error, this,
            [this](int, const QString &description) { lose(description); });
}

bool GatewayClient::canSend() const
{
    // Nothing goes out ahead of the login, not even with the name of an earlier connection.
    return (m_state == State::LoggedIn || m_state == State::Named) && !m_name.isEmpty() &&
           m_socket.State() == Winsock::sckConnected;
}

QString GatewayClient::host() const
{
    return m_host.isEmpty() ? m_settings.host() : m_host;
}

int GatewayClient::port() const
{
    return m_port ? m_port : m_settings.port();
}

void GatewayClient::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void GatewayClient::connectToGateway()
{
    open();
}

void GatewayClient::open()
{
    m_host = m_settings.host();
    m_port = m_settings.port();
    m_namedHere = false;
    ConnectSocket(m_socket, m_host, QString::number(m_port));
    setState(State::Connecting);
}

void GatewayClient::disconnectFromGateway()
{
    m_reconnect->cancel();
    CloseSocket(m_socket);
    reportUnsent(m_sendQueue.takeUnsent());
    setState(State::Closed);
    ended();
}

void GatewayClient::close()
{
    m_reconnect->cancel();
    CloseSocket(m_socket);
    setState(State::Closed);
}

void GatewayClient::reconnectSettingChanged()
{
    if (m_state == State::Waiting && !m_settings.reconnectSettings().isOn()) {
        m_reconnect->cancel();
        setState(State::Lost);
    }
}

void GatewayClient::logIn()
{
    m_sendQueue.setRule(m_settings.sendSettings().rule());
    // SendLogin with the account, once the keychain has answered for the password.
    m_login->send();
}

void GatewayClient::readArrival()
{
    // Each whole line that arrived goes through ProcessLine, reporting here.
    m_socket.GetData(*this, Winsock::vbString);
}

void GatewayClient::keychainGaveUp(int waitedMsec)
{
    lose(tr("The keychain did not answer within %1 s: closed without logging in")
             .arg((waitedMsec + 999) / 1000));
}

// The reason, and after it what was not sent, still belong to the channel (its log file); only
// then does the channel end.
void GatewayClient::lose(const QString &reason)
{
    const qint64 up = m_socket.upMsec();
    ShowTxt(reason + crlf, notice());
    CloseSocket(m_socket);
    reportUnsent(m_sendQueue.takeUnsent());
    if (m_settings.reconnectSettings().isOn()) {
        m_reconnect->setTiming(m_settings.reconnectSettings().timing());
        m_reconnect->lost(up);
        setState(State::Waiting);
    } else {
        setState(State::Lost);
    }
    ended();
}

void GatewayClient::ended()
{
    m_namedHere = false;
    if (!m_channel.isEmpty()) {
        m_channel.clear();
        emit channelChanged(m_channel);
    }
    channelLeft();
}

SendQueue::Added GatewayClient::send(const QString &typed)
{
    if (!canSend())
        return {};
    return m_sendQueue.add(typed);
}

void GatewayClient::sendLine(const QString &line, bool command)
{
    if (m_socket.State() != Winsock::sckConnected) {
        // The connection ended without a word to the queue: this line is as unsent as the rest.
        reportUnsent(QStringList{line} + m_sendQueue.takeUnsent());
        return;
    }
    // The gateway acts on a line at its CR LF.
    m_socket.SendData(line + crlf);
    if (command)
        return;
    EntryInfo info{EntryKind::OwnLine};
    info.nameFrom = 1;
    info.nameLength = m_name.size();
    info.messageFrom = info.nameFrom + info.nameLength + 2;
    info.messageLength = line.size();
    ShowTxt(u'<' + m_name + u"> "_s + line + crlf, info);
}

// What was still waiting when the connection ended is shown as not sent.
void GatewayClient::reportUnsent(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    for (const QString &line : lines)
        ShowTxt(tr("Not sent (the connection closed): ") + line + crlf, notice());
    emit unsent(lines);
}

void GatewayClient::ShowTxt(const QString &strTxt, const EntryInfo &info)
{
    m_view.ShowTxt(strTxt, info);
}

void GatewayClient::setName(const QString &name)
{
    m_name = name;
    m_namedHere = true;
    // A name that comes while the login is held waits for it, so nothing is sent before.
    if (m_state == State::LoggedIn)
        setState(State::Named);
    m_view.setName(name);
    emit nameChanged(name);
}

void GatewayClient::ShowNameBox(const QString &name)
{
    m_view.ShowNameBox(name);
}

void GatewayClient::beginArrival()
{
    m_view.beginArrival();
}

void GatewayClient::endArrival()
{
    m_view.endArrival();
}

void GatewayClient::userPresent(QStringView user, QStringView product)
{
    m_view.userPresent(user, product);
}

void GatewayClient::userJoined(QStringView user, QStringView product)
{
    m_view.userJoined(user, product);
}

void GatewayClient::userLeft(QStringView user)
{
    m_view.userLeft(user);
}

void GatewayClient::channelJoined(QStringView channel)
{
    m_channel = channel.toString();
    emit channelChanged(m_channel);
    m_view.channelJoined(channel);
}

void GatewayClient::messageReceived(Message kind, QStringView user, QStringView text)
{
    m_view.messageReceived(kind, user, text);
}

void GatewayClient::channelLeft()
{
    m_view.channelLeft();
}
