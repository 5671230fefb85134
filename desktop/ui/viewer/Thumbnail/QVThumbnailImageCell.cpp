#include "QVThumbnailImageCell.h"

void QVThumbnailImageCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem inner(option);
    inner.rect = option.rect.adjusted(inset, inset, -inset, -inset);
    QStyledItemDelegate::paint(painter, inner, index);
}
