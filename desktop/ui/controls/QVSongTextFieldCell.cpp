#include "QVSongTextFieldCell.h"

QRectF QVSongTextFieldCell::titleRectForBounds(const QRectF& frame, const QModelIndex& index) const
{
    const qreal height = textHeightFor(index);
    const qreal textWidth = textWidthFor(index);
    const qreal width = textWidth < frame.width() ? textWidth + 4 : frame.width();
    return QRectF(frame.x(), frame.y() + (frame.height() - height) * 0.5, width, height);
}

int QVSongTextFieldCell::hitTestForEvent(const QPointF& point, const QRectF& frame, const QModelIndex& index,
                                         bool highlighted) const
{
    const bool onText = titleRectForBounds(frame, index).contains(point);
    const int standard = frame.contains(point) ? hitContentArea : hitNone;
    if (highlighted)
        return onText ? (standard | hitEditableTextArea) : hitNone;
    return onText ? standard : hitTrackableArea;
}
