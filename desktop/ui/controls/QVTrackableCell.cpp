#include "QVTrackableCell.h"

int QVTrackableCell::hitTestForEvent(const QPointF& point, const QRectF& frame, const QModelIndex& index,
                                     bool highlighted) const
{
    if (!highlighted)
        return hitTrackableArea;
    return PCTextFieldCell::hitTestForEvent(point, frame, index, highlighted);
}
