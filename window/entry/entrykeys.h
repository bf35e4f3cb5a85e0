#pragma once

#include <QObject>

class NameCompleter;
class QAbstractButton;
class QLineEdit;
class SendHistory;

// The keys that send: Enter in any control watched is a click on Send, as a default button
// gets in a dialog, and Up and Down in the entry line bring back the lines sent. In an entry
// line that holds text, Tab only ever completes the name before the caret (with a name
// completer; with no name to complete, or text selected, nothing happens), and again goes on
// to the next name; it moves the focus only from an empty entry line, so a line half typed
// never goes to Send, where a Space would send it. Shift+Tab goes back to the name before
// while a completion is under way, and otherwise moves the focus back.
class EntryKeys : public QObject
{
    Q_OBJECT

public:
    EntryKeys(QLineEdit &entry, QAbstractButton &send, SendHistory &history,
              QObject *parent = nullptr);

    // Enter in this control clicks Send too.
    void watch(QObject *control) { control->installEventFilter(this); }
    // Names for Tab in the entry line; none: Tab completes nothing.
    void setCompleter(NameCompleter *completer) { m_completer = completer; }

    // A command that went out stays in the entry line, selected whole: the next key typed
    // replaces it, Enter sends it again, an arrow key or a click keeps it for editing.
    void keepCommand();
    // Whether the entry line still holds that command as it went: the user has not touched it.
    // A line edit drops its selection when the focus leaves it, so a click on a name elsewhere
    // must ask here, not the selection.
    bool commandKept() const { return m_commandKept; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool tabInEntry(bool backward);
    bool complete(bool backward);

    QLineEdit &m_entry;
    QAbstractButton &m_send;
    SendHistory &m_history;
    NameCompleter *m_completer = nullptr;
    bool m_commandKept = false;
};
