#include "PCSheetTableHeaderCell.h"

#include "NSImage_Utility.h"

#include <QPainter>

PCSheetTableHeaderCell::PCSheetTableHeaderCell(const QString& title)
    : OBLHeaderCell(title), m_divideImage(imageNamed_2(QStringLiteral("bg_content_divide")))
{
    setTextColor(Qt::black);
}

QRectF PCSheetTableHeaderCell::titleRect(const QRectF& frame) const
{
    return QRectF(frame.x() + (m_needOffset ? 4 : 0), frame.y() + 5, frame.width(), titleHeight());
}

void PCSheetTableHeaderCell::drawWithFrame(QPainter& painter, const QRectF& frame, bool)
{
    painter.fillRect(frame, Qt::white);
    if (!m_divideImage.isNull())
        painter.drawImage(QRectF(frame.x(), frame.height() - 1, frame.width(), 1), m_divideImage);
    drawInterior(painter, titleRect(frame));
}

std::unique_ptr<OBLHeaderCell> PCSheetTableHeaderCell::copy() const
{
    return std::make_unique<PCSheetTableHeaderCell>(*this);
}
