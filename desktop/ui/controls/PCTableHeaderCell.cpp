#include "PCTableHeaderCell.h"
#include "PCThreePartImage.h"

#include "NSImage_Utility.h"
#include "OBLCellDrawing.h"

#include <QPainter>

PCTableHeaderCell::PCTableHeaderCell(const QString& title)
    : OBLHeaderCell(title), m_seperatorImage(imageNamed_2(QStringLiteral("bg_table_divide"))),
      m_divideImage(imageNamed_2(QStringLiteral("bg_content_divide"))),
      m_leftImage(imageNamed_2(QStringLiteral("th-left2"))), m_middleImage(imageNamed_2(QStringLiteral("th-center2"))),
      m_rightImage(imageNamed_2(QStringLiteral("th-right2")))
{
    setTextColor(Qt::white);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

QRectF PCTableHeaderCell::titleRect(const QRectF& frame) const
{
    const qreal height = titleHeight();
    return QRectF(frame.x() + 4, frame.y() + (frame.height() - height) / 2, frame.width(), height);
}

QRectF PCTableHeaderCell::separatorRect(const QRectF& frame) const
{
    if (title().isEmpty() || m_islastColumn)
        return {};
    return QRectF(frame.right() - 2, 0, 2, frame.height() - 2);
}

void PCTableHeaderCell::drawWithFrame(QPainter& painter, const QRectF& frame, bool)
{
    if (m_isfirstColumn)
        PCThreePartImage::draw(painter, frame, m_leftImage, m_middleImage, m_middleImage, false);
    else if (m_islastColumn)
        PCThreePartImage::draw(painter, frame, m_middleImage, m_middleImage, m_rightImage, false);
    else
        PCThreePartImage::draw(painter, frame, m_middleImage, m_middleImage, m_middleImage, false);
    const QRectF separator = separatorRect(frame);
    if (!separator.isNull() && !m_seperatorImage.isNull())
        painter.drawImage(separator, m_seperatorImage);
    drawInterior(painter, titleRect(frame));
}

std::unique_ptr<OBLHeaderCell> PCTableHeaderCell::copy() const
{
    return std::make_unique<PCTableHeaderCell>(*this);
}
