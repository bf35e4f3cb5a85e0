#include "connectionstatus.h"

#include "statusline.h"

#include <QEvent>

namespace {

// The whole seconds shown for a wait: rounded up, so that "in 1 s" is the last.
qint64 shownSeconds(qint64 remainingMsec)
{
    return std::max<qint64>(1, (remainingMsec + 999) / 1000);
}

} // namespace

ConnectionStatus::ConnectionStatus(StatusLine &line) : QObject(&line), m_line(line)
{
    m_countdown.setSingleShot(true);
    connect(&m_countdown, &QTimer::timeout, this, &ConnectionStatus::show);
    m_line.window()->installEventFilter(this);
    show();
}

QString ConnectionStatus::waitText(qint64 remainingMsec, int attempt)
{
    return tr("Lost, reconnecting in %1 s (attempt %2)")
        .arg(shownSeconds(remainingMsec))
        .arg(attempt);
}

qint64 ConnectionStatus::msecUntilChange(qint64 remainingMsec)
{
    return std::max<qint64>(0, remainingMsec - (shownSeconds(remainingMsec) - 1) * 1000);
}

void ConnectionStatus::notConnected()
{
    enter(Phase::Closed);
}

void ConnectionStatus::connecting(const QString &host, int port)
{
    // An IPv6 address is bracketed, so that its port stands apart.
    m_address = (host.contains(u':') ? u'[' + host + u']' : host) + u':' + QString::number(port);
    m_name.clear();
    m_channel.clear();
    enter(Phase::Connecting);
}

void ConnectionStatus::waitingForKeychain()
{
    enter(Phase::Keychain);
}

void ConnectionStatus::loggedIn()
{
    enter(Phase::LoggedIn);
}

void ConnectionStatus::named(const QString &name)
{
    m_name = name;
    show();
}

void ConnectionStatus::joined(const QString &channel)
{
    m_channel = channel;
    show();
}

void ConnectionStatus::reconnecting(int attempt, int delayMsec, QDeadlineTimer due)
{
    Q_UNUSED(delayMsec);
    m_attempt = attempt;
    m_due = due;
    enter(Phase::Waiting);
}

void ConnectionStatus::enter(Phase phase)
{
    m_phase = phase;
    show();
}

QString ConnectionStatus::text() const
{
    switch (m_phase) {
    case Phase::Closed:
        return tr("Not connected");
    case Phase::Connecting:
        return tr("Connecting to %1").arg(m_address);
    case Phase::Keychain:
        return tr("Connected, waiting for the keychain");
    case Phase::LoggedIn:
        if (m_name.isEmpty())
            return tr("Connected, waiting for the name");
        if (m_channel.isEmpty())
            return tr("Connected as %1").arg(m_name);
        return tr("Connected as %1 in %2").arg(m_name, m_channel);
    case Phase::Waiting:
        return waitText(m_due.remainingTime(), m_attempt);
    }
    return {};
}

void ConnectionStatus::show()
{
    m_line.setConnection(text());
    m_countdown.stop();
    if (m_phase != Phase::Waiting || !seen())
        return;
    const qint64 remaining = m_due.remainingTime();
    // At "in 1 s" the attempt itself is next, and it changes the text.
    if (shownSeconds(remaining) > 1)
        m_countdown.start(int(msecUntilChange(remaining)));
}

bool ConnectionStatus::seen() const
{
    const QWidget *window = m_line.window();
    return window->isVisible() && !window->isMinimized();
}

bool ConnectionStatus::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        // Bring the count up to date once the window has taken its new state.
        QMetaObject::invokeMethod(this, &ConnectionStatus::show, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
