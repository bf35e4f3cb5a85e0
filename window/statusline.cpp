/*
 * Builds one line of text from separately set parts and paints it shortened to the width at hand.
 * The setters store their part and call compose(), which joins those that are not empty or zero,
 * so text() is the whole line. Painting and the tooltip both go through shownText(), so they agree
 * on whether anything was cut.
 */
#include "statusline.h"

#include "ignorelist.h"
#include "logtext.h"
#include "presencefilter.h"

#include <QEvent>
#include <QPainter>
#include <QStringList>
#include <QStyle>

using namespace Qt::StringLiterals;

StatusLine::StatusLine(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("lblStatus"));
    // Whatever a gateway puts into a name or a channel is shown as text, never as markup.
    setTextFormat(Qt::PlainText);
    setAccessibleName(tr("Status"));
}

void StatusLine::setConnection(const QString &text)
{
    m_connection = text;
    compose();
}

void StatusLine::setWaiting(int lines)
{
    // A negative count is taken as zero, which leaves the part out.
    m_waiting = std::max(lines, 0);
    compose();
}

void StatusLine::setHiddenLines(int lines)
{
    m_hiddenLines = std::max(lines, 0);
    compose();
}

void StatusLine::setHiddenPresence(int entries)
{
    m_hiddenPresence = std::max(entries, 0);
    compose();
}

void StatusLine::setProblem(const QString &text)
{
    m_problem = text;
    compose();
}

void StatusLine::setHistory(const QString &text)
{
    m_history = text;
    compose();
}

QString StatusLine::shownText() const
{
    // Worked out afresh from the present font and width, so nothing has to be stored when either
    // changes.
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, textArea().width());
}

QSize StatusLine::minimumSizeHint() const
{
    const QMargins frame = contentsMargins();
    // Room for the ellipsis, the frame's margins and the label's own margin on both sides; the
    // height stays QLabel's.
    const int width =
        fontMetrics().horizontalAdvance(u"…"_s) + frame.left() + frame.right() + 2 * margin();
    return {width, QLabel::minimumSizeHint().height()};
}

void StatusLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // QLabel's own painting is replaced, not called, so the frame has to be drawn here.
    drawFrame(&painter);
    // The layout gives the text its direction; otherwise a name in a right-to-left script at the
    // start could turn the whole line around.
    const int flags = int(QStyle::visualAlignment(layoutDirection(), alignment())) |
                      (layoutDirection() == Qt::LeftToRight ? Qt::TextForceLeftToRight
                                                            : Qt::TextForceRightToLeft);
    style()->drawItemText(&painter, textArea(), flags, palette(), isEnabled(), shownText(),
                          foregroundRole());
}

void StatusLine::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // A new width can cut the text or make it fit again, without compose() being called.
    updateToolTip();
}

void StatusLine::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A new font changes the text's width just as a resize changes the room for it.
    if (event->type() == QEvent::FontChange)
        updateToolTip();
}

void StatusLine::setAttachment(const QString &text)
{
    if (text == m_attachment)
        return;
    m_attachment = text;
    compose();
}

void StatusLine::compose()
{
    QStringList parts;
    if (!m_connection.isEmpty())
        parts << m_connection;
    if (!m_attachment.isEmpty())
        parts << m_attachment;
    if (m_waiting > 0)
        parts << (m_waiting == 1 ? tr("1 line waiting to be sent")
                                 : tr("%1 lines waiting to be sent").arg(m_waiting));
    if (m_hiddenLines > 0)
        parts << IgnoreList::hiddenText(m_hiddenLines);
    if (m_hiddenPresence > 0)
        parts << PresenceFilter::hiddenText(m_hiddenPresence);
    if (!m_problem.isEmpty())
        parts << m_problem;
    if (!m_history.isEmpty())
        parts << m_history;
    // One line, whatever a gateway put into a name or a channel.
    setText(shownOnOneLine(parts.join(QStringLiteral(" · "))));
    // What a screen reader says of the line: the whole text, however little of it is shown.
    setAccessibleDescription(text());
    updateToolTip();
}

QRect StatusLine::textArea() const
{
    const int m = margin();
    // The same rectangle serves for measuring and drawing, so the shortened text fits where it is
    // painted.
    return contentsRect().adjusted(m, m, -m, -m);
}

void StatusLine::updateToolTip()
{
    // Only a shortened text needs one; a tooltip that repeats the line would be noise.
    setToolTip(shownText() == text() ? QString() : text());
}
