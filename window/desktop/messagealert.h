#pragma once

#include "chatview.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// Tells the user of a message that may be meant for them while the window is not active: a
// whisper, or someone else's line that names them as a whole word. Each such message is told
// by messageForUser (which the desktop notifications follow); the taskbar's attention is asked
// for once, until the window has been active again, and only while that is on. A message that
// never reaches this (one from an ignored user) is told by neither.
class MessageAlert : public QObject
{
    Q_OBJECT

public:
    // ask draws the user's attention to window, which this watches for becoming active.
    MessageAlert(QWidget &window, std::function<void()> ask);

    // Whether the taskbar's attention is asked for; messageForUser is told either way.
    void setEnabled(bool on) { m_enabled = on; }
    // A message of this kind from user has arrived: fromSelf when user is the user's own
    // assigned name, namesUser when text names that name as a whole word.
    void received(ChatView::Message kind, bool fromSelf, bool namesUser, QStringView user,
                  QStringView text);

signals:
    void messageForUser(ChatView::Message kind, const QString &user, const QString &text);
    // The window has become active: the user has seen what there was.
    void windowActivated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    std::function<void()> m_ask;
    bool m_enabled = true;
    bool m_alerted = false;
};
