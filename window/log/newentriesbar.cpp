#include "log/newentriesbar.h"

#include <QEvent>

using namespace Qt::StringLiterals;

NewEntriesBar::NewEntriesBar(QWidget *parent) : QToolButton(parent)
{
    setObjectName(u"newEntriesBar"_s);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Go to the newest entry (Ctrl+End)"));
    // Its name is its text, the count; what it does is said beside it.
    setAccessibleDescription(tr("Entries that came while you read back; goes to the newest and "
                                "follows the log again (Ctrl+End)"));
    setFocusPolicy(Qt::NoFocus);
    takeHighlight();
    hide();
}

// Drawn in the highlight, so it stands out from the entries it lies over, in whatever palette
// the log has.
void NewEntriesBar::takeHighlight()
{
    QPalette colours = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Button, colours.color(group, QPalette::Highlight));
        colours.setColor(group, QPalette::ButtonText,
                         colours.color(group, QPalette::HighlightedText));
    }
    setPalette(colours);
}

void NewEntriesBar::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_taking) {
        m_taking = true;
        // What the log's palette now has, with this bar's own two colours made again.
        setPalette(QPalette());
        takeHighlight();
        m_taking = false;
    }
}

void NewEntriesBar::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    setText(count == 1 ? tr("1 new entry") : tr("%1 new entries").arg(count));
    setVisible(count > 0);
    placeIn(m_area);
}

void NewEntriesBar::placeIn(const QRect &area)
{
    m_area = area;
    const QSize size = sizeHint().boundedTo(area.size());
    setGeometry(QRect(
        QPoint(area.x() + (area.width() - size.width()) / 2, area.bottom() + 1 - size.height()),
        size));
    raise();
}
