#include "RightAlignmentCell.h"

#include <QStyledItemDelegate>

RightAlignmentCell::RightAlignmentCell(QObject* parent) : OBLTextCell(parent)
{
    setAlignment(Qt::AlignRight);
}

void RightAlignmentCell::horizontalTitleSpan(const QRectF& frame, qreal& x, qreal& width) const
{
    x = frame.x() - 17;
    width = frame.width() - 17;
}

OBLTextAttributes RightAlignmentCell::attributes(const QColor& colour) const
{
    return {colour, font(), alignment()};
}

int RightAlignmentCell::hitTestForEvent(const QPointF& point, const QRectF& frame, const QModelIndex& index,
                                        bool highlighted) const
{
    if (!highlighted)
        return hitTrackableArea;
    return OBLTextCell::hitTestForEvent(point, frame, index, highlighted);
}

QWidget* RightAlignmentCell::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    // Edits as the plain cell does, without turning itself black on white.
    return QStyledItemDelegate::createEditor(parent, option, index);
}
