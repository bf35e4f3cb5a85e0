/*
 * Narrows arriving messages to those worth a notice, and re-arms the one-time request for
 * attention through an event filter on the window.
 */
#include "desktop/messagealert.h"

#include <QEvent>
#include <QWidget>

MessageAlert::MessageAlert(QWidget &window, std::function<void()> ask)
    : QObject(&window), m_window(window), m_ask(std::move(ask))
{
    m_window.installEventFilter(this);
}

void MessageAlert::received(ChatView::Message kind, bool fromSelf, bool namesUser, QStringView user,
                            QStringView text)
{
    // A whisper passes whatever the two flags say; any other kind needs fromSelf false and
    // namesUser true.
    if (kind != ChatView::Message::WhisperFrom && (fromSelf || !namesUser))
        return;
    if (m_window.isActiveWindow())
        return;
    if (m_enabled && !m_alerted) {
        m_alerted = true;
        m_ask();
    }
    emit messageForUser(kind, user.toString(), text.toString());
}

bool MessageAlert::eventFilter(QObject *watched, QEvent *event)
{
    // ActivationChange is sent on losing activation too, hence the isActiveWindow() test.
    if (watched == &m_window && event->type() == QEvent::ActivationChange &&
        m_window.isActiveWindow()) {
        m_alerted = false;
        emit windowActivated();
    }
    return QObject::eventFilter(watched, event);
}
