#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class ChatLog;
class QPlainTextEdit;

// The menu on a user's name in the log: a right-click on the name of a talk, emote, whisper or
// presence entry (as ChatLog::nameAt finds it), or the keyboard's menu (the context-menu key,
// Shift+F10) with the caret in or just after such a name, asks for the menu on that name;
// anywhere else the box shows its own menu.
class LogNames : public QObject
{
    Q_OBJECT

public:
    LogNames(QPlainTextEdit &box, const ChatLog &log);

    // The name drawn at this point of the box's viewport, as the gateway sent it, or nothing.
    QString nameAt(QPoint viewportPos) const;
    // The name the caret stands in, or just after.
    QString nameAtCaret() const;

signals:
    // At this point of the screen.
    void nameMenuRequested(const QString &name, const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit &m_box;
    const ChatLog &m_log;
};
