#pragma once
// Draws a table or grid cell's picture inset by 4 points on every side.
#include <QStyledItemDelegate>

class QVThumbnailImageCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int inset = 4;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
