#include "PCThreePartImage.h"

#include <QPainter>

#include <algorithm>

namespace PCThreePartImage {

void draw(QPainter& painter, const QRectF& frame, const QImage& startCap, const QImage& middle,
          const QImage& endCap, bool vertical)
{
    if (frame.isEmpty())
        return;
    const qreal length = vertical ? frame.height() : frame.width();
    const auto capLength = [&](const QImage& cap) {
        if (cap.isNull())
            return qreal(0);
        return std::min<qreal>(vertical ? cap.height() : cap.width(), length / 2);
    };
    const qreal start = capLength(startCap);
    const qreal end = capLength(endCap);
    const auto part = [&](qreal from, qreal size) {
        return vertical ? QRectF(frame.x(), frame.y() + from, frame.width(), size)
                        : QRectF(frame.x() + from, frame.y(), size, frame.height());
    };
    if (!middle.isNull() && length - start - end > 0)
        painter.drawImage(part(start, length - start - end), middle);
    if (start > 0)
        painter.drawImage(part(0, start), startCap);
    if (end > 0)
        painter.drawImage(part(length - end, end), endCap);
}

} // namespace PCThreePartImage
