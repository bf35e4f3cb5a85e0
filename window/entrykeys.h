#pragma once

#include <QObject>

class QAbstractButton;
class QLineEdit;
class SendHistory;

// The keys that send: Enter in any control watched is a click on Send, as a default button
// gets in a dialog, and Up and Down in the entry line bring back the lines sent.
class EntryKeys : public QObject
{
    Q_OBJECT

public:
    EntryKeys(QLineEdit &entry, QAbstractButton &send, SendHistory &history,
              QObject *parent = nullptr);

    // Enter in this control clicks Send too.
    void watch(QObject *control) { control->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit &m_entry;
    QAbstractButton &m_send;
    SendHistory &m_history;
};
