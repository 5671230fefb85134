#include "PCButtonGeometry.h"

#include <cmath>

namespace PCButtonGeometry {

Qt::Alignment qtAlignment(int alignment)
{
    switch (alignment) {
    case PCTextAlignmentRight:
        return Qt::AlignRight;
    case PCTextAlignmentCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

std::optional<QRectF> autoResizedFrame(const QRectF& frame, qreal titleWidth, int align)
{
    if (frame.width() - 30 > titleWidth)
        return std::nullopt;
    const qreal width = titleWidth + 30;
    switch (align) {
    case 0:
        return QRectF(frame.x(), frame.y(), width, frame.height());
    case 1:
        return QRectF(frame.x() + frame.width() / 2 - width / 2, frame.y(), width, frame.height());
    case 2:
        return QRectF(frame.x() + frame.width() - width, frame.y(), width, frame.height());
    default:
        return frame;
    }
}

QRectF linkFrame(const QRectF& frame, qreal titleWidth, int alignment)
{
    const qreal width = titleWidth + 3;
    qreal x = frame.x();
    if (alignment == PCTextAlignmentCenter)
        x = frame.x() + frame.width() / 2 - width / 2;
    else if (alignment == PCTextAlignmentRight)
        x = frame.x() + frame.width() - width;
    return QRectF(x, frame.y(), width, frame.height());
}

QRectF mainTitleRect(qreal titleWidth, const QSizeF& size, int alignment)
{
    if (alignment == PCTextAlignmentRight)
        return QRectF(size.width() - titleWidth, 0, titleWidth, size.height());
    if (alignment == PCTextAlignmentCenter)
        return QRectF((size.width() - titleWidth) / 2, 0, titleWidth, size.height());
    return QRectF(0, 0, titleWidth + 10, size.height());
}

qreal lineBreakHeight(qreal titleWidth, qreal controlWidth)
{
    const qreal available = controlWidth - 25;
    if (titleWidth <= available)
        return 20;
    // A control no wider than its box still shows the title on one line.
    if (available <= 0)
        return 20;
    return 20 * std::floor(titleWidth / available + 1);
}

} // namespace PCButtonGeometry
