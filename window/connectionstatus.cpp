#include "connectionstatus.h"

#include "chatsession.h"
#include "statusline.h"

#include <QEvent>

namespace {

// The whole seconds shown for a wait: rounded up, so that "in 1 s" is the last.
qint64 shownSeconds(qint64 remainingMsec)
{
    return std::max<qint64>(1, (remainingMsec + 999) / 1000);
}

} // namespace

ConnectionStatus::ConnectionStatus(StatusLine &line, const ChatSession &session)
    : QObject(&line), m_line(line), m_session(session)
{
    m_countdown.setSingleShot(true);
    connect(&m_countdown, &QTimer::timeout, this, &ConnectionStatus::show);
    connect(&session, &ChatSession::stateChanged, this, &ConnectionStatus::show);
    connect(&session, &ChatSession::nameChanged, this, &ConnectionStatus::show);
    connect(&session, &ChatSession::channelChanged, this, &ConnectionStatus::show);
    connect(&session, &ChatSession::nameOverdueChanged, this, &ConnectionStatus::show);
    connect(&session, &ChatSession::reconnectWaitStarted, this, &ConnectionStatus::show);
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

QString ConnectionStatus::text() const
{
    using State = ChatSession::State;
    switch (m_session.state()) {
    case State::Closed:
    case State::Lost:
        return tr("Not connected");
    case State::Connecting: {
        // An IPv6 address is bracketed, so that its port stands apart.
        const QString host = m_session.host();
        return tr("Connecting to %1")
            .arg((host.contains(u':') ? u'[' + host + u']' : host) + u':' +
                 QString::number(m_session.port()));
    }
    case State::HoldingLogin:
        return tr("Connected, waiting for the keychain");
    case State::LoggedIn:
        if (m_session.nameOverdue())
            return m_session.nameOverdueText();
        return tr("Connected, waiting for the name");
    case State::Named:
        if (m_session.channel().isEmpty())
            return tr("Connected as %1").arg(m_session.strName());
        return tr("Connected as %1 in %2").arg(m_session.strName(), m_session.channel());
    case State::Waiting:
        return waitText(m_session.reconnectDue().remainingTime(), m_session.reconnectAttempt());
    }
    return {};
}

void ConnectionStatus::show()
{
    m_line.setConnection(text());
    m_countdown.stop();
    if (m_session.state() != ChatSession::State::Waiting || !seen())
        return;
    const qint64 remaining = m_session.reconnectDue().remainingTime();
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
