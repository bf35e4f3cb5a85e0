#pragma once

#include "chatview.h"

#include <QObject>

#include <functional>

class QWidget;

// Asks for the user's attention when a message may be meant for them while the window is not
// active: a whisper, or someone else's line that names them as a whole word. Once, until the
// window has been active again.
class MessageAlert : public QObject
{
    Q_OBJECT

public:
    // ask draws the user's attention to window, which this watches for becoming active.
    MessageAlert(QWidget &window, std::function<void()> ask);

    void setEnabled(bool on) { m_enabled = on; }
    // A message of this kind from user has arrived; name is the user's own assigned name.
    void received(ChatView::Message kind, QStringView user, QStringView text, QStringView name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    std::function<void()> m_ask;
    bool m_enabled = true;
    bool m_alerted = false;
};
