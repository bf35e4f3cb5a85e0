#pragma once

#include <QStyledItemDelegate>

// Draws a text with the hits of a search marked (HistoryResults::HitsRole: each as from and
// length), in the highlight's colours and bold, the rest as the view draws any text.
class HitDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
