#include "PCMainTitleButtonCell.h"

void PCMainTitleButtonCell::drawWithFrame(QPainter& painter, const QRectF& frame, const QFont& controlFont) const
{
    const QRectF strip(frame.x(), frame.height() - 4, frame.width(), 4);
    drawThreePartImage(painter, strip, m_leftImage, m_middleImage, m_rightImage);
    drawButtonImage(painter, strip, m_image);
    drawAttributedTitle(painter, QRectF(frame.x() + 17, frame.y(), frame.width() - 34, frame.height()), m_title,
                        controlFont);
}
