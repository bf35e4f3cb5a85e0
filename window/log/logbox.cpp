#include "log/logbox.h"

#include "log/entrystate.h"
#include "log/logentries.h"
#include "log/loglayout.h"
#include "log/logstyles.h"
#include "log/newentriesbar.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

using namespace Qt::StringLiterals;

LogBox::LogBox(QWidget *parent)
    : QPlainTextEdit(parent), m_open([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    auto *document = new QTextDocument(this);
    m_layout = new LogLayout(document);
    document->setDocumentLayout(m_layout);
    document->setDefaultFont(font());
    // An entry that begins with a right-to-left name would otherwise turn its whole line.
    QTextOption option = document->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    document->setDefaultTextOption(option);
    // Until the box is shown its document is laid out without a width, as a new text box's
    // is: a log filled while hidden would otherwise be laid out at the width of a widget that
    // was never placed, a few characters a line.
    viewport()->resize(0, viewport()->height());
    setDocument(document);
    m_layout->setPaintDevice(viewport());

    // The log is what others said: it may be read, selected and copied, never edited.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    viewport()->setMouseTracking(true);
    m_bar = new NewEntriesBar(this);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &LogBox::userMoved);
}

int LogBox::characterAt(QPoint point) const
{
    const QTextBlock block = cursorForPosition(point).block();
    if (!block.isValid() || !block.layout())
        return -1;
    const QTextLayout *layout = block.layout();
    const QPointF inBlock =
        QPointF(point) - blockBoundingGeometry(block).translated(contentOffset()).topLeft();
    for (int k = 0; k < layout->lineCount(); ++k) {
        const QTextLine line = layout->lineAt(k);
        if (inBlock.y() < line.y() || inBlock.y() >= line.y() + line.height())
            continue;
        const int at = line.xToCursor(inBlock.x(), QTextLine::CursorOnCharacter);
        if (at < line.textStart() || at >= line.textStart() + line.textLength())
            return -1;
        const qreal a = line.cursorToX(at);
        const qreal b = line.cursorToX(at + 1);
        if (inBlock.x() < std::min(a, b) || inBlock.x() > std::max(a, b))
            return -1;
        return block.position() + at;
    }
    return -1;
}

std::optional<Link> LogBox::linkAt(QPoint point) const
{
    const int position = characterAt(point);
    return position < 0 ? std::nullopt : ::linkAt(*document(), position);
}

std::optional<Link> LogBox::linkAtCaret() const
{
    const int caret = textCursor().position();
    if (std::optional<Link> link = ::linkAt(*document(), caret))
        return link;
    return caret > 0 ? ::linkAt(*document(), caret - 1) : std::nullopt;
}

int LogBox::lastBlockInView() const
{
    int last = -1;
    const qreal height = viewport()->height();
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (blockBoundingGeometry(block).translated(offset).bottom() > height)
            break;
        last = block.blockNumber();
    }
    return last;
}

void LogBox::jumpTo(int line)
{
    QScrollBar *bar = verticalScrollBar();
    if (std::abs(line - bar->value()) <= bar->pageStep()) {
        bar->setValue(line);
        return;
    }
    // Painted anew as a whole once updates are on again.
    viewport()->setUpdatesEnabled(false);
    bar->setValue(line);
    viewport()->setUpdatesEnabled(true);
}

void LogBox::setReadMarker(const QTextCursor &at)
{
    m_marker = at;
    viewport()->update();
}

bool LogBox::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        emit windowDeactivated();
    return QPlainTextEdit::event(event);
}

bool LogBox::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (const std::optional<Link> link = linkAt(help->pos())) {
            // The target may hold anything a line can: shown as text, never as markup.
            QToolTip::showText(help->globalPos(),
                               Qt::convertFromPlainText(linkHoverText(link->target)), viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QPlainTextEdit::viewportEvent(event);
}

namespace {

// A key that types text: printable characters, without Ctrl, Alt or Meta.
bool typesText(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty() ||
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

void LogBox::keyPressEvent(QKeyEvent *event)
{
    if (m_typingTarget && (typesText(event) || event->matches(QKeySequence::Paste))) {
        m_typingTarget->setFocus(Qt::OtherFocusReason);
        QKeyEvent typed(event->type(), event->key(), event->modifiers(), event->text(),
                        event->isAutoRepeat(), event->count());
        QCoreApplication::sendEvent(m_typingTarget, &typed);
        return;
    }
    const bool toEnd = event->matches(QKeySequence::MoveToEndOfDocument);
    QPlainTextEdit::keyPressEvent(event);
    if (toEnd)
        emit endRequested();
    else
        emit userMoved();
}

void LogBox::mousePressEvent(QMouseEvent *event)
{
    m_pressedAt = event->position().toPoint();
    // A click that ends a selection only ends it.
    m_clickMayOpen = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
                     !textCursor().hasSelection();
    emit mouseHeld();
    QPlainTextEdit::mousePressEvent(event);
}

void LogBox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (event->buttons() != Qt::NoButton) {
        if ((at - m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
            m_clickMayOpen = false;
    } else {
        viewport()->setCursor(linkAt(at) ? Qt::PointingHandCursor : Qt::IBeamCursor);
    }
    QPlainTextEdit::mouseMoveEvent(event);
}

void LogBox::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_clickMayOpen &&
        (at - m_pressedAt).manhattanLength() < QApplication::startDragDistance() &&
        !textCursor().hasSelection()) {
        if (const std::optional<Link> link = linkAt(at))
            m_open(link->target);
    }
    m_clickMayOpen = false;
    emit mouseReleased();
}

void LogBox::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard (the context-menu key, Shift+F10), what stands at the caret.
    const bool byKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    const std::optional<Link> link = byKeyboard ? linkAtCaret() : linkAt(event->pos());
    QMenu *menu = createStandardContextMenu(byKeyboard ? cursorRect().center() : event->pos());
    if (link) {
        QAction *first = menu->actions().value(0);
        auto *open = new QAction(tr("&Open Link"), menu);
        connect(open, &QAction::triggered, this, [this, target = link->target] { m_open(target); });
        menu->insertAction(first, open);
        auto *copy = new QAction(tr("Copy Link Address"), menu);
        connect(copy, &QAction::triggered, this, [target = link->target] {
            QGuiApplication::clipboard()->setText(target.toString());
        });
        menu->insertAction(first, copy);
        menu->insertSeparator(first);
    }
    // Shown without a loop of its own, as the text box's own menu is; the button that opened
    // it goes up in the menu.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &QMenu::aboutToHide, this, &LogBox::mouseReleased);
    menu->popup(event->globalPos());
}

void LogBox::paintEvent(QPaintEvent *event)
{
    paintMentions();
    QPlainTextEdit::paintEvent(event);
    const QTextBlock block = m_marker.block();
    if (m_marker.isNull() || !block.isValid() ||
        block.blockNumber() < firstVisibleBlock().blockNumber())
        return;
    const QRectF rect = blockBoundingGeometry(block).translated(contentOffset());
    if (rect.top() > viewport()->height())
        return;
    QPainter painter(viewport());
    const LogStyles *styles = m_layout->styles();
    painter.setPen(QPen(styles ? styles->readMarker() : palette().color(QPalette::Highlight), 1));
    const qreal y = std::floor(rect.bottom()) - 0.5;
    painter.drawLine(QPointF(0, y), QPointF(viewport()->width(), y));
}

// Under the text, the whole width of each line in view that names the user, so that the mark
// reads as a line's and not as a selection's.
void LogBox::paintMentions()
{
    const LogStyles *styles = m_layout->styles();
    if (!styles)
        return;
    QPainter painter(viewport());
    const QPointF offset = contentOffset();
    const int width = viewport()->width();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF rect = blockBoundingGeometry(block).translated(offset);
        if (rect.top() > viewport()->height())
            break;
        const std::optional<EntryState> state = EntryState::unpacked(block.userState());
        if (!state || !state->mention)
            continue;
        const QRectF line(0, rect.top(), width, rect.height());
        painter.fillRect(line, styles->mentionBackground());
        painter.fillRect(QRectF(0, rect.top(), mentionBarWidth, rect.height()),
                         styles->mentionBar());
    }
}

void LogBox::resizeEvent(QResizeEvent *event)
{
    // A box resized while hidden hears of it when it shows, without the size it had: the text
    // box would lay every block out again, which a height alone never needs.
    if (!event->oldSize().isValid() && event->size().width() == m_laidOutWidth) {
        QResizeEvent sameWidth(event->size(), QSize(m_laidOutWidth, 0));
        QPlainTextEdit::resizeEvent(&sameWidth);
    } else {
        QPlainTextEdit::resizeEvent(event);
    }
    m_laidOutWidth = event->size().width();
    m_bar->placeIn(viewport()->geometry().adjusted(0, 0, 0, -4));
    emit resized();
}

void LogBox::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        emit paletteChanged();
}
