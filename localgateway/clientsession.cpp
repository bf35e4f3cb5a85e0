#include "clientsession.h"

#include "closegently.h"
#include "eventlines.h"

#include <QTcpSocket>

#include <chrono>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Reading in small pieces keeps the memory a flooding client costs small.
constexpr qint64 readChunkBytes = 4096;
constexpr qint64 readBufferBytes = 64 * 1024;

std::chrono::milliseconds now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

ClientSession::ClientSession(QTcpSocket *socket, int id, std::chrono::milliseconds loginTimeout,
                             const FloodLimits &flood, QObject *parent)
    : QObject(parent), m_socket(socket), m_id(id),
      m_peer(socket->peerAddress().toString() + u':' + QString::number(socket->peerPort())),
      m_flood(flood)
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(readBufferBytes);
    connect(m_socket, &QTcpSocket::readyRead, this, &ClientSession::readBytes);
    connect(m_socket, &QTcpSocket::disconnected, this, &ClientSession::finish);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &ClientSession::noteUnsent);

    m_loginTimer.setSingleShot(true);
    connect(&m_loginTimer, &QTimer::timeout, this, [this] { close(u"login timed out"_s); });
    m_loginTimer.start(loginTimeout);
}

void ClientSession::send(const QByteArray &line)
{
    if (m_state == State::Closed)
        return;
    m_socket->write(line);
    if (m_socket->bytesToWrite() > maxPendingBytes)
        close(u"not reading"_s);
    else
        noteUnsent();
}

void ClientSession::noteUnsent()
{
    const qint64 unsent = m_state == State::Closed ? 0 : m_socket->bytesToWrite();
    const qint64 delta = unsent - m_unsent;
    m_unsent = unsent;
    if (delta != 0)
        emit unsentChanged(this, delta);
}

void ClientSession::close(const QString &reason)
{
    if (!markClosed(reason))
        return;
    m_socket->abort();
    finish(); // in case the socket was past the point of reporting its disconnect
}

void ClientSession::closeAfterSending(const QString &reason)
{
    if (!markClosed(reason))
        return;
    m_socket->disconnect(this);
    m_socket->setParent(parent()); // it outlives this session
    closeGently(std::exchange(m_socket, nullptr));
    finish();
}

// Whether the session was still open; from now on it reads and sends nothing.
bool ClientSession::markClosed(const QString &reason)
{
    if (m_state == State::Closed)
        return false;
    m_state = State::Closed;
    m_closeReason = reason;
    m_loginTimer.stop();
    return true;
}

void ClientSession::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_state = State::Closed;
    m_loginTimer.stop();
    noteUnsent();
    emit finished(this, m_closeReason);
}

void ClientSession::readBytes()
{
    while (m_state != State::Closed && m_socket->bytesAvailable() > 0)
        consume(m_socket->read(readChunkBytes));
}

// The login, as the client sends it, possibly cut across any number of writes:
//
//   login    = %x03 %x04 name CRLF password CRLF
//   name     = *( any byte but CR LF )    ; UTF-8; at most 1024 bytes, like every line
//   password = *( any byte but CR LF )    ; accepted whatever it is, never kept or logged
//
// Anything but %x03 %x04 as the first two bytes closes the connection at once. What
// follows the login is command lines (see LocalGateway::handleLine).
void ClientSession::consume(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && (m_state == State::FirstByte || m_state == State::SecondByte)) {
        const char expected = m_state == State::FirstByte ? '\x03' : '\x04';
        if (bytes.front() != expected) {
            close(u"not a login"_s);
            return;
        }
        m_state = m_state == State::FirstByte ? State::SecondByte : State::Name;
        bytes = bytes.sliced(1);
    }
    m_lines.append(bytes);

    QByteArray line;
    while (m_state != State::Closed) {
        const LineBuffer::Result result = m_lines.take(line);
        if (result == LineBuffer::Result::None)
            break;
        if (result == LineBuffer::Result::Line) {
            if (m_state != State::LoggedIn || admit(m_flood.take(line, now())))
                handleLine(line);
        } else if (m_state == State::LoggedIn) {
            if (admit(m_flood.take(LineBuffer::maxLineBytes + 1, now())))
                send(EventLines::error(u"Line too long (over %1 bytes); it was dropped."_s.arg(
                    LineBuffer::maxLineBytes)));
        } else {
            close(u"login line too long"_s);
        }
    }
}

// Whether the flood rule's verdict on a line of the logged-in client lets it through; if not,
// the client is told, or disconnected.
bool ClientSession::admit(FloodRule::Verdict verdict)
{
    switch (verdict) {
    case FloodRule::Verdict::Accept:
        return true;
    case FloodRule::Verdict::Refuse:
        send(EventLines::error(u"Sending too fast; the line was dropped. Wait a few seconds."_s));
        return false;
    case FloodRule::Verdict::TooLong:
        send(EventLines::error(u"Line too long (over %1 bytes); it was dropped."_s.arg(
            m_flood.limits().maxLineBytes)));
        return false;
    case FloodRule::Verdict::Disconnect:
        send(EventLines::error(u"Sending too fast; disconnected."_s));
        closeAfterSending(u"sending too fast"_s);
        return false;
    }
    return false;
}

void ClientSession::handleLine(const QByteArray &line)
{
    switch (m_state) {
    case State::Name:
        m_requestedName = QString::fromUtf8(line);
        m_state = State::Password;
        break;
    case State::Password:
        // Any password will do: this gateway is a local demo.
        m_state = State::LoggedIn;
        m_loginTimer.stop();
        emit loginReceived(this, m_requestedName);
        break;
    case State::LoggedIn:
        emit lineReceived(this, QString::fromUtf8(line));
        break;
    case State::FirstByte:
    case State::SecondByte:
    case State::Closed:
        break;
    }
}
