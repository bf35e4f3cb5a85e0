/*
 * Paints a cell that has search hits in two steps, the style drawing everything but the text and a
 * text layout then drawing the text with its hits marked, while cells without hits go to the base
 * class.
 */
#include "history/hitdelegate.h"

#include "history/historyresults.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

void HitDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    const QList<QPoint> hits = index.data(HistoryResults::HitsRole).value<QList<QPoint>>();
    if (hits.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // Taken before the text is cleared for the style.
    const QString text = item.text;
    // The cell as the style draws it, without its text.
    item.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRect area =
        style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(2, 0, -2, 0);
    QTextLayout layout(text, item.font);
    QTextOption textOption;
    // One line, however long: with the huge line width below, nothing wraps, and the clip cuts off
    // what passes the cell.
    textOption.setWrapMode(QTextOption::NoWrap);
    textOption.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(textOption);
    QList<QTextLayout::FormatRange> marks;
    const bool selected = item.state & QStyle::State_Selected;
    for (const QPoint &hit : hits) {
        QTextLayout::FormatRange mark;
        mark.start = hit.x();
        mark.length = hit.y();
        mark.format.setFontWeight(QFont::Bold);
        // A selected row already has the highlight as its background, so there a hit stands out by
        // its bold type alone.
        if (!selected) {
            mark.format.setBackground(item.palette.brush(QPalette::Highlight));
            mark.format.setForeground(item.palette.brush(QPalette::HighlightedText));
        }
        marks.append(mark);
    }
    layout.setFormats(marks);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();

    painter->save();
    painter->setClipRect(area);
    painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Centres the line: 14 high in an area of 20, it starts 3 below the top.
    const qreal y = area.top() + (area.height() - (line.isValid() ? line.height() : 0)) / 2;
    layout.draw(painter, QPointF(area.left(), y));
    painter->restore();
}
