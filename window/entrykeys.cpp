/*
 * Filters key presses of the watched controls: Enter clicks the send button, and Up and Down in
 * the entry line step through the history.
 */
#include "entrykeys.h"

#include "sendhistory.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>

EntryKeys::EntryKeys(QLineEdit &entry, QAbstractButton &send, SendHistory &history, QObject *parent)
    : QObject(parent), m_entry(entry), m_send(send), m_history(history)
{
}

bool EntryKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        m_send.click();
        return true;
    }
    if (watched == &m_entry && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        // older is given the present text so that it can keep it as the draft that newer brings
        // back.
        const std::optional<QString> line =
            key->key() == Qt::Key_Up ? m_history.older(m_entry.text()) : m_history.newer();
        if (line)
            m_entry.setText(*line);
        // Taken even at either end of the history, where the text stays as it is.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
