/*
 * Turns the session's state into the connection text of the status line. Session signals, the
 * countdown timer and the window's show, hide and state events all end in show(), which reads the
 * session afresh, sets the text and arms the timer again if a wait is to be counted down. The one
 * thing remembered between calls is m_failure, set when an attempt fails and worked into the text
 * while the session is lost or waiting.
 */
#include "connectionstatus.h"

#include "sessionlink.h"
#include "statusline.h"

#include <QEvent>

namespace {

// The whole seconds shown for a wait: rounded up, so that "in 1 s" is the last.
qint64 shownSeconds(qint64 remainingMsec)
{
    // 2000 ms gives 2 and 2001 ms gives 3; a wait that is over or overdue still gives 1.
    return std::max<qint64>(1, (remainingMsec + 999) / 1000);
}

// An IPv6 address is bracketed, so that its port stands apart.
QString addressText(const QString &host, int port)
{
    // Host ::1 with port 80 becomes [::1]:80.
    return (host.contains(u':') ? u'[' + host + u']' : host) + u':' + QString::number(port);
}

} // namespace

ConnectionStatus::ConnectionStatus(StatusLine &line, const SessionLink &session)
    : QObject(&line), m_line(line), m_session(session), m_countdown(this)
{
    // Found by its name, a test sees the countdown run.
    m_countdown.setObjectName(QStringLiteral("countdown"));
    // One shot at a time, as the delay to the next change is worked out anew by each show().
    m_countdown.setSingleShot(true);
    connect(&m_countdown, &QTimer::timeout, this, &ConnectionStatus::show);
    connect(&session, &SessionLink::stateChanged, this, &ConnectionStatus::show);
    connect(&session, &SessionLink::nameChanged, this, &ConnectionStatus::show);
    connect(&session, &SessionLink::channelChanged, this, &ConnectionStatus::show);
    connect(&session, &SessionLink::nameOverdueChanged, this, &ConnectionStatus::show);
    connect(&session, &SessionLink::reconnectWaitStarted, this, &ConnectionStatus::show);
    // An error that failureText() has no words for empties m_failure, so an older reason is not
    // shown for a newer failure.
    connect(&session, &SessionLink::connectionFailed, this, [this](int number) {
        // The loss may have been shown already, without its reason.
        m_failure = failureText(number, m_session.host(), m_session.port());
        show();
    });
    // The line must already stand in its window here: the filter goes on the window of this
    // moment.
    m_line.window()->installEventFilter(this);
    show();
}

QString ConnectionStatus::failureText(int socketError, const QString &host, int port)
{
    const QString address = addressText(host, port);
    switch (socketError) {
    case 10061:
        return tr("Connection refused by %1").arg(address);
    case 11001:
        return tr("Host not found: %1").arg(address);
    default:
        return {};
    }
}

QString ConnectionStatus::address() const
{
    return addressText(m_session.host(), m_session.port());
}

QString ConnectionStatus::waitText(qint64 remainingMsec, int attempt)
{
    return tr("Lost, reconnecting in %1 s (attempt %2)")
        .arg(shownSeconds(remainingMsec))
        .arg(attempt);
}

qint64 ConnectionStatus::msecUntilChange(qint64 remainingMsec)
{
    // With 2500 ms left the text says 3, and 500 ms later, at 2000 ms, it says 2: 2500 - (3 - 1) *
    // 1000 = 500.
    return std::max<qint64>(0, remainingMsec - (shownSeconds(remainingMsec) - 1) * 1000);
}

QString ConnectionStatus::text() const
{
    using State = SessionLink::State;
    switch (m_session.state()) {
    case State::Closed:
        return tr("Not connected");
    case State::Lost:
        return m_failure.isEmpty() ? tr("Not connected") : m_failure;
    case State::Connecting:
        return tr("Connecting to %1").arg(address());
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
    case State::Waiting: {
        QString wait =
            waitText(m_session.reconnectDue().remainingTime(), m_session.reconnectAttempt());
        if (m_failure.isEmpty())
            return wait;
        // "Lost, reconnecting in ..." goes on from what failed.
        return tr("%1, reconnecting in %2 s (attempt %3)")
            .arg(m_failure)
            .arg(shownSeconds(m_session.reconnectDue().remainingTime()))
            .arg(m_session.reconnectAttempt());
    }
    }
    // A state without a case above gives an empty text.
    return {};
}

void ConnectionStatus::show()
{
    // Connecting, Lost and Waiting keep the reason, so it lasts through further attempts until one
    // gets through.
    switch (m_session.state()) {
    case SessionLink::State::Closed:
    case SessionLink::State::HoldingLogin:
    case SessionLink::State::LoggedIn:
    case SessionLink::State::Named:
        m_failure.clear();
        break;
    default:
        break;
    }
    m_line.setConnection(text());
    // Stopped before the checks, so that no countdown goes on once the wait is over or the window
    // is out of sight.
    m_countdown.stop();
    if (m_session.state() != SessionLink::State::Waiting || !seen())
        return;
    // With 3200 ms left, 4 is shown and the timer runs 200 ms. Should it fire slightly early, the
    // number is still the old one and the timer is armed for the rest.
    const qint64 remaining = m_session.reconnectDue().remainingTime();
    // At "in 1 s" the attempt itself is next, and it changes the text.
    if (shownSeconds(remaining) > 1)
        m_countdown.start(int(msecUntilChange(remaining)));
}

bool ConnectionStatus::seen() const
{
    const QWidget *window = m_line.window();
    // Qt counts a minimised window as visible, hence the second test.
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
    // The events are only watched, not consumed: the window still gets them.
    return QObject::eventFilter(watched, event);
}
