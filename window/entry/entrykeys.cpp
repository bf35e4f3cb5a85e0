#include "entry/entrykeys.h"

#include "entry/namecompleter.h"
#include "entry/sendhistory.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

EntryKeys::EntryKeys(QLineEdit &entry, QAbstractButton &send, SendHistory &history, QObject *parent)
    : QObject(parent), m_entry(entry), m_send(send), m_history(history)
{
    connect(&m_entry, &QLineEdit::textChanged, this, [this] { m_commandKept = false; });
}

void EntryKeys::keepCommand()
{
    m_entry.selectAll();
    m_commandKept = true;
}

namespace {

bool isModifier(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

} // namespace

bool EntryKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_entry && event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_commandKept = false;
        if (m_completer)
            m_completer->accept();
    }
    if (watched == &m_entry && event->type() == QEvent::FocusOut && m_completer)
        m_completer->accept();
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == &m_entry) {
        // Tab reaches a widget's event() as a move of the focus, so it is taken here, before.
        // With Ctrl or Alt it is not a Tab of the entry line's.
        const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (tab)
            return tabInEntry(key->key() == Qt::Key_Backtab);
        // Shift on its way to Shift+Tab leaves the name in the making.
        if (!isModifier(key->key())) {
            m_commandKept = false;
            if (m_completer)
                m_completer->accept();
        }
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        m_send.click();
        return true;
    }
    if (watched == &m_entry && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        const std::optional<QString> line =
            key->key() == Qt::Key_Up ? m_history.older(m_entry.text()) : m_history.newer();
        if (line)
            m_entry.setText(*line);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// A line half typed never loses the focus to Send, where the next Space would send it: with
// text in the entry line Tab only completes, and Shift+Tab steps back through the names of a
// completion under way. Tab from an empty line, and Shift+Tab otherwise, move the focus.
bool EntryKeys::tabInEntry(bool backward)
{
    if (backward)
        return m_completer && m_completer->cycling() && complete(true);
    if (m_entry.text().isEmpty())
        return false;
    // With text selected, as a command kept after it went out, no word is being typed.
    if (m_completer && !m_entry.hasSelectedText())
        complete(false);
    return true;
}

// The name goes in as an edit of the entry line's, so that Undo takes it back.
bool EntryKeys::complete(bool backward)
{
    const int caret = m_entry.cursorPosition();
    const std::optional<NameCompleter::Completion> completion = m_completer->complete(
        m_entry.text(), caret,
        backward ? NameCompleter::Direction::Backward : NameCompleter::Direction::Forward);
    if (!completion)
        return false;
    m_entry.setSelection(completion->from, completion->to - completion->from);
    m_entry.insert(completion->text.mid(completion->from, completion->caret - completion->from));
    return true;
}
