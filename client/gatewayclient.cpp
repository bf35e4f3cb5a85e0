#include "gatewayclient.h"

#include "accountsettings.h"
#include "connection.h"
#include "loginhold.h"
#include "networkreturn.h"
#include "reconnectpolicy.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto crlf = "\r\n"_L1;
constexpr int nameWaitMsec = 10'000;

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
    connect(m_login, &LoginHold::loggedIn, this, &GatewayClient::loggedIn);
    connect(m_login, &LoginHold::gaveUp, this, &GatewayClient::keychainGaveUp);
    connect(m_login, &LoginHold::answeredLate, m_reconnect, &ReconnectPolicy::retryNow);
    connect(m_reconnect, &ReconnectPolicy::reconnectDue, this, [this] { open(true); });
    m_nameTimer.setSingleShot(true);
    m_nameTimer.setInterval(nameWaitMsec);
    connect(&m_nameTimer, &QTimer::timeout, this, &GatewayClient::noNameInTime);
    reconnectWhenTheNetworkReturns(*m_reconnect);
    connect(&m_sendQueue, &SendQueue::lineOut, this, &GatewayClient::sendLine);
    connect(&m_socket, &Winsock::Connected, this, &GatewayClient::Winsock_Connect);
    connect(&m_socket, &Winsock::DataArrival, this, &GatewayClient::Winsock_DataArrival);
    connect(&m_socket, &Winsock::Closed, this, &GatewayClient::Winsock_Close);
    connect(&m_socket, &Winsock::Error, this, &GatewayClient::Winsock_Error);
}

GatewayClient::~GatewayClient()
{
    // The socket outlives nothing it reports to.
    disconnect(&m_socket, nullptr, nullptr, nullptr);
}

bool GatewayClient::canSend() const
{
    // Nothing goes out ahead of the login, not even with the name of an earlier connection.
    return (m_state == State::LoggedIn || m_state == State::Named) && !m_strName.isEmpty() &&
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

QString GatewayClient::account() const
{
    return m_account.isNull() ? m_settings.accountName() : m_account;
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
    open(false);
}

void GatewayClient::open(bool byItself)
{
    m_host = m_settings.host();
    m_port = m_settings.port();
    m_account = m_settings.accountName();
    m_namedHere = false;
    m_byItself = byItself;
    m_joinTried = false;
    m_nameTimer.stop();
    if (std::exchange(m_nameOverdue, false))
        emit nameOverdueChanged(false);
    ConnectSocket(m_socket, m_host, QString::number(m_port));
    setState(State::Connecting);
}

void GatewayClient::loggedIn()
{
    setState(m_namedHere ? State::Named : State::LoggedIn);
    if (!m_namedHere)
        m_nameTimer.start();
}

namespace {

// The log's entry in English, the status line's in the user's language.
constexpr const char *nameOverdueWords =
    QT_TRANSLATE_NOOP("GatewayClient", "No name from the gateway %1 s after the login: the account "
                                       "or password may be wrong (File > Account…)");

} // namespace

QString GatewayClient::nameOverdueText() const
{
    return tr(nameOverdueWords).arg((m_nameTimer.interval() + 999) / 1000);
}

// Nothing else changes: the connection stays as the gateway keeps it.
void GatewayClient::noNameInTime()
{
    if (m_state != State::LoggedIn)
        return;
    m_nameOverdue = true;
    ShowTxt(QString::fromUtf8(nameOverdueWords).arg((m_nameTimer.interval() + 999) / 1000) + crlf,
            notice());
    emit nameOverdueChanged(true);
}

void GatewayClient::disconnectFromGateway()
{
    // The next Connect is the user's own: it goes where the account says.
    m_wantedChannel.clear();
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

void GatewayClient::Winsock_Connect()
{
    m_sendQueue.setRule(m_settings.sendSettings().rule());
    // SendLogin with the account, once the keychain has answered for the password.
    m_login->send();
}

void GatewayClient::Winsock_DataArrival(qint64 bytesTotal)
{
    Q_UNUSED(bytesTotal);
    // Each whole line that arrived goes through ProcessLine, reporting here.
    m_socket.GetData(*this, Winsock::vbString);
}

void GatewayClient::Winsock_Close()
{
    lose(u"Server closed connection"_s);
}

void GatewayClient::Winsock_Error(int Number, const QString &Description)
{
    Q_UNUSED(Number);
    lose(Description);
}

void GatewayClient::keychainGaveUp(int waitedMsec)
{
    lose(u"The keychain did not answer within %1 s: closed without logging in"_s.arg(
        (waitedMsec + 999) / 1000));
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
    m_nameTimer.stop();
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

SendQueue::Added GatewayClient::sendWhisper(const QString &partner, const QString &typed)
{
    if (!canSend())
        return {};
    return m_sendQueue.addWhisper(partner, typed);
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
    info.nameLength = m_strName.size();
    info.messageFrom = info.nameFrom + info.nameLength + 2;
    info.messageLength = line.size();
    ShowTxt(u'<' + m_strName + u"> "_s + line + crlf, info);
}

// What was still waiting when the connection ended is shown as not sent.
void GatewayClient::reportUnsent(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    for (const QString &line : lines)
        ShowTxt(u"Not sent (the connection closed): "_s + line + crlf, notice());
    emit unsent(lines);
}

void GatewayClient::ShowTxt(const QString &strTxt, const EntryInfo &info)
{
    m_view.ShowTxt(strTxt, info);
}

void GatewayClient::nameAssigned(const QString &name)
{
    m_nameBefore = std::exchange(m_strName, name);
    m_namedHere = true;
    m_nameTimer.stop();
    if (std::exchange(m_nameOverdue, false))
        emit nameOverdueChanged(false);
    // A name that comes while the login is held waits for it, so nothing is sent before.
    if (m_state == State::LoggedIn)
        setState(State::Named);
    m_view.nameAssigned(name);
    emit nameChanged(name);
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
    // Only once logged in and named: nothing goes out ahead of the login.
    if (m_state == State::Named && m_namedHere && !std::exchange(m_joinTried, true))
        joinAfterConnecting(m_channel);
    else
        m_wantedChannel = m_channel;
}

void GatewayClient::joinAfterConnecting(const QString &landedIn)
{
    const bool rejoin =
        m_byItself && m_settings.reconnectSettings().rejoins() && !m_wantedChannel.isEmpty();
    const QString target = rejoin ? m_wantedChannel : m_settings.channelToJoin();
    if (target.isEmpty() || target.compare(landedIn, Qt::CaseInsensitive) == 0 ||
        !isJoinableChannel(target)) {
        m_wantedChannel = landedIn;
        return;
    }
    // Until the gateway answers, the user still means to be in the target, even if it refuses.
    m_wantedChannel = target;
    ShowTxt((rejoin ? u"Rejoining %1"_s : u"Joining %1"_s).arg(target) + crlf, notice());
    const SendQueue::Added added = m_sendQueue.add(u"/join "_s + target);
    if (!added.queued)
        ShowTxt(added.refusal + crlf, notice());
}

void GatewayClient::messageReceived(Message kind, QStringView user, QStringView text)
{
    m_view.messageReceived(kind, user, text);
}

void GatewayClient::lineRefused()
{
    m_view.lineRefused();
}

void GatewayClient::channelLeft()
{
    m_view.channelLeft();
}

void GatewayClient::retryNow()
{
    m_reconnect->retryNow();
}
