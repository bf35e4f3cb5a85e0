/*
 * A button that shows how many new entries there are, centred at the bottom edge of a given area,
 * and hides itself at zero.
 */
#include "newentriesbar.h"

using namespace Qt::StringLiterals;

NewEntriesBar::NewEntriesBar(QWidget *parent) : QToolButton(parent)
{
    setObjectName(u"newEntriesBar"_s);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Go to the newest entry (Ctrl+End)"));
    // Drawn in the highlight, so it stands out from the entries it lies over.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void NewEntriesBar::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    setText(count == 1 ? tr("1 new entry") : tr("%1 new entries").arg(count));
    setVisible(count > 0);
    // The new text may need another width, so the bar is placed again in the area last given.
    placeIn(m_area);
}

void NewEntriesBar::placeIn(const QRect &area)
{
    m_area = area;
    const QSize size = sizeHint().boundedTo(area.size());
    // QRect's bottom() is the last row inside: with y 0, height 200 and a bar 20 high, 199 + 1 -
    // 20 puts the top at 180.
    setGeometry(QRect(
        QPoint(area.x() + (area.width() - size.width()) / 2, area.bottom() + 1 - size.height()),
        size));
    raise();
}
