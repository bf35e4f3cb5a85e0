#include "winsock.h"

#include <QPointer>
#include <QTcpSocket>

#include <utility>

namespace {

constexpr int defaultConnectTimeoutMsec = 30'000;
constexpr int maxArrivalsPerTurn = 4;

struct ErrorText
{
    QAbstractSocket::SocketError error;
    int number;
    const char *description;
};

// The numbers and texts a user of a socket control expects; the rest fall back to Qt's text.
constexpr ErrorText errorTexts[] = {
    {QAbstractSocket::ConnectionRefusedError, 10061, "Connection refused"},
    {QAbstractSocket::HostNotFoundError, 11001, "Host not found"},
    {QAbstractSocket::SocketTimeoutError, 10060, "Connection timed out"},
    {QAbstractSocket::NetworkError, 10050, "Network error"},
    {QAbstractSocket::SocketAccessError, 10013, "Permission denied"},
    {QAbstractSocket::SocketResourceError, 10055, "Out of socket resources"},
    {QAbstractSocket::UnsupportedSocketOperationError, 10045, "Operation not supported"},
};

} // namespace

Winsock::Winsock(QObject *parent) : QObject(parent)
{
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(defaultConnectTimeoutMsec);
    connect(&m_connectTimer, &QTimer::timeout, this, &Winsock::onConnectTimeout);
}

Winsock::~Winsock()
{
    dropSocket();
}

Winsock::StateValue Winsock::State() const
{
    if (!m_socket)
        return sckClosed;
    switch (m_socket->state()) {
    case QAbstractSocket::UnconnectedState:
        return sckClosed;
    case QAbstractSocket::HostLookupState:
        return sckResolvingHost;
    case QAbstractSocket::ConnectingState:
        return sckConnecting;
    case QAbstractSocket::ConnectedState:
        // Connected only once the window has been told: nothing may be sent before the login.
        return m_link.stage == Stage::Connected ? sckConnected : sckConnecting;
    case QAbstractSocket::BoundState:
        return sckOpen;
    case QAbstractSocket::ListeningState:
        return sckListening;
    case QAbstractSocket::ClosingState:
        return sckClosing;
    }
    return sckError;
}

void Winsock::setRemotePort(const QString &port)
{
    bool ok = false;
    const uint value = port.trimmed().toUInt(&ok);
    m_remotePort = ok && value <= 65535 ? int(value) : 0;
}

void Winsock::Connect()
{
    dropSocket();
    ++m_generation;
    m_socket = new QTcpSocket(this);
    // A bounded read buffer lets TCP hold back a flood instead of our memory.
    m_socket->setReadBufferSize(readChunk);
    connect(m_socket, &QTcpSocket::connected, this, &Winsock::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &Winsock::scheduleDeliver);
    connect(m_socket, &QTcpSocket::disconnected, this, &Winsock::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &Winsock::onErrorOccurred);
    m_connectTimer.start();
    m_socket->connectToHost(m_remoteHost, quint16(m_remotePort));
}

void Winsock::SendData(const QString &data)
{
    if (State() == sckClosed)
        return;
    m_socket->write(data.toUtf8());
}

void Winsock::GetData(ChatView &view, int type)
{
    Q_UNUSED(type); // text is the only type there is
    m_link.reader.readLines(view);
}

void Winsock::Close()
{
    dropSocket();
    ++m_generation;
}

void Winsock::setReadingHeld(bool held)
{
    if (std::exchange(m_readingHeld, held) && !held)
        scheduleDeliver();
}

void Winsock::dropSocket()
{
    m_connectTimer.stop();
    if (m_socket) {
        // Nothing of this connection may reach a handler any more.
        disconnect(m_socket, nullptr, this, nullptr);
        if (m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->flush(); // what was sent leaves before the close
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_link = {};
}

void Winsock::onConnected()
{
    m_connectTimer.stop();
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    applyKeepAliveTimes(m_socket->socketDescriptor(), m_keepAlive);
    m_link.stage = Stage::ConnectDue;
    scheduleDeliver();
}

void Winsock::onDisconnected()
{
    if (m_link.end == End::None)
        m_link.end = End::ByPeer;
    scheduleDeliver();
}

void Winsock::onErrorOccurred(QAbstractSocket::SocketError error)
{
    if (m_link.end != End::None)
        return;
    if (error == QAbstractSocket::RemoteHostClosedError) {
        m_link.end = End::ByPeer; // raised as Closed, not as an Error
        scheduleDeliver();
        return;
    }
    if (error == QAbstractSocket::SocketTimeoutError && m_link.stage != Stage::Connecting) {
        // The keepalive probes or what was sent went unanswered: the link died silently.
        endWithError(10060, QStringLiteral("Connection timed out: the gateway stopped answering"));
        return;
    }
    for (const ErrorText &t : errorTexts) {
        if (t.error == error) {
            endWithError(t.number, QString::fromLatin1(t.description));
            return;
        }
    }
    endWithError(10000 + int(error), m_socket->errorString());
}

void Winsock::onConnectTimeout()
{
    if (!m_socket || m_socket->state() == QAbstractSocket::ConnectedState ||
        m_link.end != End::None)
        return;
    disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
    endWithError(10060, QStringLiteral("Connection timed out"));
}

void Winsock::endWithError(int number, const QString &description)
{
    m_connectTimer.stop();
    m_link.end = End::ByError;
    m_link.errorNumber = number;
    m_link.errorDescription = description;
    scheduleDeliver();
}

// Socket signals only mark what happened; the events are raised from here, one at a time and
// outside Qt's own signal emission, so a handler may close the socket or open a message box.
void Winsock::scheduleDeliver()
{
    if (m_deliverQueued)
        return;
    m_deliverQueued = true;
    QMetaObject::invokeMethod(this, &Winsock::deliver, Qt::QueuedConnection);
}

void Winsock::pull()
{
    if (!m_socket)
        return;
    GatewayReader &reader = m_link.reader;
    const qint64 room = readChunk - reader.tailBytes() - reader.lineBytes();
    const qint64 waiting = m_socket->bytesAvailable();
    if (room <= 0 || waiting == 0)
        return; // an aborted socket, after a timed-out attempt, may not even be read
    const QByteArray bytes = m_socket->read(std::min(room, waiting));
    m_link.bytesReceived += bytes.size();
    reader.append(bytes);
}

void Winsock::deliver()
{
    m_deliverQueued = false;
    if (m_inEvent)
        return; // the running handler's deliver() picks it up when the handler returns

    QPointer<Winsock> alive(this);
    const quint64 generation = m_generation;
    auto raise = [&](auto emitEvent) {
        m_inEvent = true;
        emitEvent();
        if (!alive)
            return false;
        m_inEvent = false;
        return m_generation == generation; // false once a handler closed or reconnected
    };

    if (m_link.stage == Stage::ConnectDue) {
        m_link.stage = Stage::Connected;
        m_link.up.start();
        if (!raise([&] { emit Connected(); }))
            return;
    }

    if (m_readingHeld)
        return; // let go, it is delivered again

    // A few arrivals at most, then back to the event loop, so that a flood cannot starve it.
    for (int arrivals = 0;; ++arrivals) {
        if (arrivals == maxArrivalsPerTurn) {
            scheduleDeliver();
            return;
        }
        pull();
        if (m_link.end != End::None && m_socket && m_socket->bytesAvailable() == 0)
            m_link.reader.finish(); // the last bytes are a line of their own
        if (!m_link.reader.hasLines())
            break;
        const qsizetype before = m_link.reader.lineBytes();
        if (!raise([&] { emit DataArrival(before); }))
            return;
        if (m_link.reader.lineBytes() >= before)
            break; // the handler took nothing; it is raised again when more arrives
    }

    if (m_link.end == End::None || m_link.end == End::Raised)
        return;
    if (std::exchange(m_link.end, End::Raised) == End::ByPeer) {
        raise([&] { emit Closed(); });
    } else {
        // Copies: the handler's Close() clears the originals while other receivers wait.
        const int number = m_link.errorNumber;
        const QString description = m_link.errorDescription;
        raise([&] { emit Error(number, description); });
    }
}
