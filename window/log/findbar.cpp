#include "log/findbar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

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

    // The buttons as narrow as their marks, so that beside the list of users, at the window's
    // smallest, the field and what the bar says each have room.
    for (QToolButton *button : {cmdPrevious, cmdNext, cmdClose})
        button->setFixedWidth(20);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(txtFind, 1);
    row->addWidget(cmdPrevious);
    row->addWidget(cmdNext);
    row->addWidget(lblResult);
    row->addWidget(cmdClose);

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

    // What is in view changes as the log scrolls, is laid out again or grows: the marks
    // follow once the event loop comes round, however many changes came.
    m_remark = new QTimer(this);
    m_remark->setSingleShot(true);
    m_remark->setInterval(0);
    connect(m_remark, &QTimer::timeout, this, &FindBar::markInView);
    watchLog();

    // F3 and Shift+F3 work anywhere in the window, as in most programs that find.
    QWidget *window = parent ? parent->window() : this;
    auto *next = new QShortcut(QKeySequence(Qt::Key_F3), window);
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), window);
    connect(next, &QShortcut::activated, this, &FindBar::findNext);
    connect(previous, &QShortcut::activated, this, &FindBar::findPrevious);

    hide();
}

void FindBar::watchLog()
{
    const auto remark = [this] {
        if (!m_hit.isNull())
            m_remark->start();
    };
    QScrollBar *scroll = m_log->verticalScrollBar();
    m_watching = {
        connect(scroll, &QScrollBar::valueChanged, this, remark),
        connect(scroll, &QScrollBar::rangeChanged, this, remark),
        connect(m_log, &QPlainTextEdit::updateRequest, this,
                [remark](const QRect &, int dy) {
                    if (dy != 0)
                        remark();
                }),
        connect(m_log->document(), &QTextDocument::blockCountChanged, this, remark),
    };
}

void FindBar::setLog(QPlainTextEdit *log)
{
    if (log == m_log)
        return;
    m_search.cancel();
    mark({});
    for (const QMetaObject::Connection &connection : std::as_const(m_watching))
        disconnect(connection);
    if (m_focusBefore == m_log)
        m_focusBefore = log;
    m_log = log;
    m_search.setDocument(log->document());
    watchLog();
    if (!isHidden())
        search(m_log->cursorForPosition(QPoint(0, 0)).block().position(),
               LogSearch::Direction::Forward);
}

void FindBar::open()
{
    // Where the focus goes back to: where it is, unless it is in the bar already.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != window())
        m_focusBefore = m_log;
    else if (!isAncestorOf(focus))
        m_focusBefore = focus;
    if (isHidden())
        QWidget::show();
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
    if (!m_hit.isNull() && caret.selectionStart() == m_hit.selectionStart() &&
        caret.selectionEnd() == m_hit.selectionEnd()) {
        caret.clearSelection();
        m_log->setTextCursor(caret);
    }
    mark({});
    hide();
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
}

void FindBar::findNext()
{
    open();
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
    if (txtFind->text().isEmpty()) {
        m_search.cancel();
        say({});
        mark({});
        return;
    }
    m_search.start(txtFind->text(), from, direction);
}

void FindBar::say(const QString &text)
{
    lblResult->setText(text);
    fitResult();
}

// What the bar says goes on one line where it fits beside a field of a dozen characters, and
// on two in a smaller type where it does not: the bar is one line of the window high.
void FindBar::fitResult()
{
    const QFontMetrics metrics(font());
    const int field = metrics.averageCharWidth() * 12 + txtFind->height() + 8;
    txtFind->setMinimumWidth(field);
    int buttons = 0;
    for (const QToolButton *button : {cmdPrevious, cmdNext, cmdClose})
        buttons += button->width();
    const int room = std::max(0, width() - field - buttons - 4 * layout()->spacing());
    const QString text = lblResult->text();
    QFont type = font();
    int needed = metrics.horizontalAdvance(text);
    const bool twoLines = needed > room;
    if (twoLines) {
        // Broken at the space that makes the longer line the shortest.
        type.setPointSizeF(type.pointSizeF() * 0.85);
        const QFontMetrics small(type);
        for (qsizetype at = text.indexOf(u' '); at >= 0; at = text.indexOf(u' ', at + 1)) {
            needed = std::min(needed, std::max(small.horizontalAdvance(text.left(at)),
                                               small.horizontalAdvance(text.sliced(at + 1))));
        }
    }
    lblResult->setFont(type);
    lblResult->setWordWrap(twoLines);
    lblResult->setFixedWidth(std::min(needed + 2, room));
}

void FindBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitResult();
}

void FindBar::showHit(const QTextCursor &hit, bool wrapped)
{
    emit aboutToShowHit();
    say(wrapped ? tr("Went on from the other end") : QString());
    m_log->setTextCursor(hit);
    m_log->ensureCursorVisible();
    // Marked where the view has gone.
    mark(hit);
    emit searched();
}

void FindBar::showNoHit()
{
    say(tr("Not found"));
    mark({});
    emit searched();
}

void FindBar::mark(const QTextCursor &hit)
{
    m_hit = hit;
    m_remark->stop();
    markInView();
}

void FindBar::markInView()
{
    QList<QTextEdit::ExtraSelection> marks;
    const QString text = txtFind->text();
    if (!m_hit.isNull() && !text.isEmpty()) {
        const QTextBlock last =
            m_log
                ->cursorForPosition(QPoint(m_log->viewport()->width(), m_log->viewport()->height()))
                .block();
        for (QTextBlock block = m_log->cursorForPosition(QPoint(0, 0)).block(); block.isValid();
             block = block.next()) {
            const QString shown = block.text();
            for (qsizetype at = shown.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
                 at = shown.indexOf(text, at + 1, Qt::CaseInsensitive)) {
                QTextEdit::ExtraSelection other;
                other.cursor = QTextCursor(m_log->document());
                other.cursor.setPosition(block.position() + int(at));
                other.cursor.setPosition(block.position() + int(at + text.size()),
                                         QTextCursor::KeepAnchor);
                if (other.cursor == m_hit)
                    continue;
                other.format.setBackground(QColor(255, 240, 168));
                other.format.setForeground(Qt::black);
                marks << other;
            }
            if (block == last)
                break;
        }
        // The hit last, so that it lies over any other it touches.
        QTextEdit::ExtraSelection current;
        current.cursor = m_hit;
        current.format.setBackground(QColor(255, 170, 0));
        current.format.setForeground(Qt::black);
        current.format.setFontUnderline(true);
        marks << current;
    }
    // Setting the same marks again would repaint the view, and come back here.
    const auto same = [](const QList<QTextEdit::ExtraSelection> &a,
                         const QList<QTextEdit::ExtraSelection> &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto &x, const auto &y) {
            return x.cursor == y.cursor && x.cursor.anchor() == y.cursor.anchor() &&
                   x.format == y.format;
        });
    };
    if (!same(marks, m_log->extraSelections()))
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
