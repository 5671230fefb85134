#include "PCPopupButtonCell.h"

#include "OBLTextMeasure.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace {

// Between the title's frame and the arrow at the right end.
constexpr qreal kPopupButtonImageGap = 4;

Qt::Alignment popupButtonAlignment(quint64 alignment)
{
    switch (alignment) {
    case PCPopupButtonCell::AlignmentRight:
        return Qt::AlignRight;
    case PCPopupButtonCell::AlignmentCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace

QRectF PCPopupButtonCell::titleRect(const QRectF& bounds, const QSizeF& imageSize) const
{
    QRectF rect(bounds.x(), bounds.y(), bounds.width() - imageSize.width() - kPopupButtonImageGap, bounds.height());
    if (m_textAlignment == AlignmentRight)
        rect.setWidth(rect.width() - 4);
    return rect;
}

QRectF PCPopupButtonCell::imageRect(const QRectF& bounds, const QSizeF& imageSize, const QString& title,
                                    const QFont& font) const
{
    // The arrow's place with the image right of the title.
    QRectF rect(bounds.right() - imageSize.width(), bounds.y() + (bounds.height() - imageSize.height()) / 2,
                imageSize.width(), imageSize.height());
    if (m_textAlignment == AlignmentLeft && !title.isEmpty())
        rect.moveLeft(bounds.x() + OBLTextMeasure::width(title, font) + 10);
    return rect;
}

void PCPopupButtonCell::draw(QPainter& painter, const QRectF& bounds, const QString& title, const QFont& font,
                             const QImage& arrow) const
{
    const QRectF titleFrame = titleRect(bounds, arrow.size());
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(titleFrame, popupButtonAlignment(m_textAlignment) | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(title, Qt::ElideRight, titleFrame.width()));
    if (!arrow.isNull())
        painter.drawImage(imageRect(bounds, arrow.size(), title, font), arrow);
}
