#include "FilesTableHeaderCell.h"

#include <QFontMetricsF>
#include <QPainter>

FilesTableHeaderCell::FilesTableHeaderCell(const QString& title) : OBLHeaderCell(title)
{
    setTextColor(Qt::black);
    QFont font = this->font();
    font.setPixelSize(16);
    setFont(font);
}

QRectF FilesTableHeaderCell::titleRect(const QRectF& frame) const
{
    const qreal height = QFontMetricsF(font()).height();
    QRectF rect = frame;
    if (m_tag == 2)
        rect.adjust(-13, 0, -26, 0);
    else
        rect.translate(3, 0);
    rect.setTop(frame.top() + (frame.height() - height) / 2);
    rect.setHeight(height);
    return rect;
}

void FilesTableHeaderCell::drawWithFrame(QPainter& painter, const QRectF& frame, bool)
{
    painter.fillRect(frame, Qt::white);
    const QRectF rect = titleRect(frame);
    painter.save();
    painter.setFont(font());
    painter.setPen(textColor());
    const QString shown = QFontMetricsF(font()).elidedText(title(), Qt::ElideRight, rect.width());
    painter.drawText(rect, (m_tag == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                     shown);
    painter.restore();
}

QPointF FilesTableHeaderCell::sortIndicatorShift() const
{
    // The image sits at the indicator square's left edge (3 further left
    // unless right-aligned), its top 13 below the section's top in the
    // header's 37-pixel height.
    constexpr qreal side = 9;
    constexpr qreal headerHeight = 37;
    const qreal centring = (side - m_ascendingImage.width()) / 2;
    return {(m_tag == 2 ? 0 : -3) - centring, 13 - (headerHeight - side) / 2};
}

std::unique_ptr<OBLHeaderCell> FilesTableHeaderCell::copy() const
{
    return std::make_unique<FilesTableHeaderCell>(*this);
}
