#include "OBLHeaderCell.h"

#include "NSImage_Utility.h"
#include "OBLCellDrawing.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

OBLHeaderCell::OBLHeaderCell(const QString& title)
    : m_ascendingImage(imageNamed_2(QStringLiteral("icon_ascending"))),
      m_descendingImage(imageNamed_2(QStringLiteral("icon_descending"))), m_title(title), m_font(QApplication::font())
{
    m_font.setPixelSize(14);
}

OBLHeaderCell::~OBLHeaderCell() = default;

QRectF OBLHeaderCell::sortIndicatorRectForBounds(const QRectF& frame)
{
    constexpr qreal side = 9;
    return QRectF(frame.right() - 5 - side, frame.y() + (frame.height() - side) / 2, side, side);
}

QRectF OBLHeaderCell::sortIndicatorImageRect(const QRectF& frame) const
{
    const QRectF moved = sortIndicatorRectForBounds(frame).translated(sortIndicatorShift());
    const QSizeF size = m_ascendingImage.size();
    const qreal x = moved.x() + (moved.width() - size.width()) / 2;
    const qreal y = centresIndicatorVertically() ? moved.y() + (moved.height() - size.height()) / 2 : moved.y();
    return QRectF(QPointF(x, y), size);
}

void OBLHeaderCell::drawSortIndicatorWithFrame(QPainter& painter, const QRectF& frame, bool ascending,
                                               int priority) const
{
    if (priority != 0)
        return;
    const QImage& image = ascending ? m_ascendingImage : m_descendingImage;
    if (image.isNull())
        return;
    painter.drawImage(sortIndicatorImageRect(frame), image);
}

qreal OBLHeaderCell::titleHeight() const
{
    return OBLCellDrawing::textHeight(m_font);
}

void OBLHeaderCell::drawInterior(QPainter& painter, const QRectF& rect) const
{
    constexpr qreal inset = 3;
    painter.save();
    painter.setFont(m_font);
    painter.setPen(m_textColor);
    // A title on the right keeps clear of the sort indicator there.
    constexpr qreal besideIndicator = 28;
    const qreal right = (m_titleAlignment & Qt::AlignRight) ? besideIndicator : inset;
    const QRectF text = rect.adjusted(inset, 0, -right, 0);
    const QString shown = QFontMetricsF(m_font).elidedText(m_title, Qt::ElideRight, text.width());
    painter.drawText(text, int(m_titleAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine,
                     shown);
    painter.restore();
}
