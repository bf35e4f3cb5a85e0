#include "clientsession.h"

#include "eventlines.h"

#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

// Reading in small pieces keeps the memory a flooding client costs small.
constexpr qint64 readChunkBytes = 4096;
constexpr qint64 readBufferBytes = 64 * 1024;

} // namespace

ClientSession::ClientSession(QTcpSocket *socket, int id, std::chrono::milliseconds loginTimeout,
                             QObject *parent)
    : QObject(parent), m_socket(socket), m_id(id),
      m_peer(socket->peerAddress().toString() + u':' + QString::number(socket->peerPort()))
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(readBufferBytes);
    connect(m_socket, &QTcpSocket::readyRead, this, &ClientSession::readBytes);
    connect(m_socket, &QTcpSocket::disconnected, this, &ClientSession::finish);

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
}

void ClientSession::close(const QString &reason)
{
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
    m_closeReason = reason;
    m_loginTimer.stop();
    m_socket->abort();
    finish(); // in case the socket was past the point of reporting its disconnect
}

void ClientSession::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_state = State::Closed;
    m_loginTimer.stop();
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
            handleLine(line);
        } else if (m_state == State::LoggedIn) {
            send(EventLines::error(
                u"Line too long (over %1 bytes); it was dropped."_s.arg(LineBuffer::maxLineBytes)));
        } else {
            close(u"login line too long"_s);
        }
    }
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
