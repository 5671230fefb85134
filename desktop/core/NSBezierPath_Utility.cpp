#include "NSBezierPath_Utility.h"

#include <algorithm>

QPainterPath bezierPathWithRoundRectInRect(const QRectF& rect, qreal radius)
{
    const float r = float(std::min<qreal>(radius, std::min(rect.width(), rect.height()) / 2));
    const QRectF inner = rect.adjusted(r, r, -r, -r);
    const float minX = float(inner.left());
    const float minY = float(inner.top());
    const float maxX = float(inner.right());
    const float maxY = float(inner.bottom());
    struct Corner
    {
        float x;
        float y;
        qreal startAngle;
    };
    const Corner corners[] = {
        {minX, minY, 180},
        {maxX, minY, 270},
        {maxX, maxY, 0},
        {minX, maxY, 90},
    };
    // Qt measures angles with y growing downwards; the negated angles give
    // the points (x + r cos a, y + r sin a) that the arcs run through.
    QPainterPath path;
    for (const Corner& corner : corners) {
        const QRectF circle(corner.x - r, corner.y - r, 2 * r, 2 * r);
        if (path.elementCount() == 0)
            path.arcMoveTo(circle, -corner.startAngle);
        path.arcTo(circle, -corner.startAngle, -90);
    }
    path.closeSubpath();
    return path;
}
