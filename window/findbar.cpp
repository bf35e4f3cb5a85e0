/*
 * Finds text in a plain-text log and marks the hit there. Typing, Enter, F3 and the arrow buttons
 * lead to search(), which hands the term, a start position and a direction to m_search. The answer
 * comes back through its signals to showHit() or showNoHit(), and both set m_hit by way of mark().
 * That cursor is the shared state: the next search starts from it, and dismiss() uses it to tell
 * whether the log's selection is still the hit.
 */
#include "findbar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

// log must not be null, as its document is read at once; parent may be, and the shortcuts then
// belong to the bar itself.
FindBar::FindBar(QPlainTextEdit *log, QWidget *parent)
    : QWidget(parent), m_log(log), m_search(log->document())
{
    setObjectName(u"fraFind"_s);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(u"txtFind"_s);
    txtFind->setPlaceholderText(tr("Find in the log"));
    txtFind->setClearButtonEnabled(true);
    txtFind->setAccessibleName(tr("Find in the log"));
    txtFind->setAccessibleDescription(
        tr("Finds as you type; Enter or F3 goes to the next hit, Shift+Enter or Shift+F3 to the "
           "one before, Escape closes the bar"));
    txtFind->installEventFilter(this);
    // Arrows rather than words leave the text room at the window's smallest.
    cmdPrevious = new QToolButton(this);
    cmdPrevious->setArrowType(Qt::UpArrow);
    cmdPrevious->setAccessibleName(tr("Previous"));
    cmdPrevious->setToolTip(tr("The hit before (Shift+F3)"));
    cmdPrevious->setAccessibleDescription(cmdPrevious->toolTip());
    cmdNext = new QToolButton(this);
    cmdNext->setArrowType(Qt::DownArrow);
    cmdNext->setAccessibleName(tr("Next"));
    cmdNext->setToolTip(tr("The next hit (F3)"));
    cmdNext->setAccessibleDescription(cmdNext->toolTip());
    lblResult = new QLabel(this);
    lblResult->setObjectName(u"lblFindResult"_s);
    lblResult->setAccessibleDescription(tr("What the search found"));
    cmdClose = new QToolButton(this);
    cmdClose->setText(u"×"_s);
    cmdClose->setToolTip(tr("Close the find bar (Escape)"));
    // Said as it is, "×" would be a multiplication sign.
    cmdClose->setAccessibleName(tr("Close the find bar"));
    cmdClose->setAccessibleDescription(tr("Escape closes it too"));
    cmdClose->setAutoRaise(true);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(txtFind, 1);
    row->addWidget(cmdPrevious);
    row->addWidget(cmdNext);
    row->addWidget(lblResult);
    row->addWidget(cmdClose);

    // Starts at the hit's first character, not past it: with "ab" found at 10 to 12, typing "c"
    // searches from 10, so "abc" there is found. Without a hit, it starts at the block at the top
    // of the view.
    connect(txtFind, &QLineEdit::textChanged, this, [this] {
        // As the user types, the hit shown stays if it still matches.
        search(m_hit.isNull() ? m_log->cursorForPosition(QPoint(0, 0)).block().position()
                              : m_hit.selectionStart(),
               LogSearch::Direction::Forward);
    });
    connect(cmdNext, &QToolButton::clicked, this, &FindBar::findNext);
    connect(cmdPrevious, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(cmdClose, &QToolButton::clicked, this, &FindBar::dismiss);
    connect(&m_search, &LogSearch::found, this, &FindBar::showHit);
    connect(&m_search, &LogSearch::notFound, this, &FindBar::showNoHit);

    // F3 and Shift+F3 work anywhere in the window, as in most programs that find.
    QWidget *window = parent ? parent->window() : this;
    auto *next = new QShortcut(QKeySequence(Qt::Key_F3), window);
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), window);
    connect(next, &QShortcut::activated, this, &FindBar::findNext);
    connect(previous, &QShortcut::activated, this, &FindBar::findPrevious);

    // Hidden explicitly, or showing the parent would show the bar with it.
    hide();
}

void FindBar::open()
{
    // The focus is noted only on the way from hidden to shown. findNext() and findPrevious() come
    // through here too, and with the bar open they would otherwise note its own field.
    if (isHidden()) {
        QWidget *focus = QApplication::focusWidget();
        m_focusBefore = focus && focus->window() == window() ? focus : m_log;
        QWidget::show();
    }
    txtFind->setFocus(Qt::ShortcutFocusReason);
    txtFind->selectAll();
}

void FindBar::dismiss()
{
    if (isHidden())
        return;
    m_search.cancel();
    // The hit is the log's selection: typed over once the focus is back in the log, it would
    // replace what the gateway sent. The caret stays at the hit, so the view does not move.
    QTextCursor caret = m_log->textCursor();
    // A selection the user has made since the hit was shown differs from it at one end or the
    // other, and is left alone.
    if (!m_hit.isNull() && caret.selectionStart() == m_hit.selectionStart() &&
        caret.selectionEnd() == m_hit.selectionEnd()) {
        caret.clearSelection();
        m_log->setTextCursor(caret);
    }
    // Forgets the hit but not the term, so F3 after closing opens the bar again and goes on from
    // the log's caret.
    mark({});
    hide();
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
}

void FindBar::findNext()
{
    open();
    // From the hit's end, so the same hit is not found again: one at 10 to 13 gives 13 here and 10
    // in findPrevious().
    const int from = m_hit.isNull() ? m_log->textCursor().selectionEnd() : m_hit.selectionEnd();
    search(from, LogSearch::Direction::Forward);
}

void FindBar::findPrevious()
{
    open();
    const int from = m_hit.isNull() ? m_log->textCursor().selectionStart() : m_hit.selectionStart();
    search(from, LogSearch::Direction::Backward);
}

void FindBar::search(int from, LogSearch::Direction direction)
{
    // An emptied field is no failed search: the label is cleared instead of saying "Not found",
    // and searched() is not emitted.
    if (txtFind->text().isEmpty()) {
        m_search.cancel();
        lblResult->clear();
        mark({});
        return;
    }
    m_search.start(txtFind->text(), from, direction);
}

void FindBar::showHit(const QTextCursor &hit, bool wrapped)
{
    lblResult->setText(wrapped ? tr("Went on from the other end") : QString());
    mark(hit);
    // This makes the hit the log's selection as well, which dismiss() has to undo.
    m_log->setTextCursor(hit);
    m_log->ensureCursorVisible();
    emit searched();
}

void FindBar::showNoHit()
{
    lblResult->setText(tr("Not found"));
    mark({});
    emit searched();
}

// A null cursor means no hit. The new list replaces the old one, so at most one hit is marked; the
// cursor kept moves with its text as the document changes.
void FindBar::mark(const QTextCursor &hit)
{
    m_hit = hit;
    QList<QTextEdit::ExtraSelection> marks;
    if (!hit.isNull()) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = hit;
        // Both colours are set, so the hit stays readable whatever the palette.
        mark.format.setBackground(QColor(255, 214, 0));
        mark.format.setForeground(Qt::black);
        marks << mark;
    }
    m_log->setExtraSelections(marks);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != txtFind || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Tested as a bit, since Enter on the keypad brings a modifier of its own.
        if (key->modifiers() & Qt::ShiftModifier)
            findPrevious();
        else
            findNext();
        return true;
    case Qt::Key_Escape:
        dismiss();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
