#include "PCBackgroundTextFieldCell.h"
#include "PCThreePartImage.h"

#include "NSImage_Utility.h"
#include "OBLCellDrawing.h"

PCBackgroundTextFieldCell::PCBackgroundTextFieldCell()
    : m_leftImage(imageNamed_2(QStringLiteral("bg_combo_left"))),
      m_middleImage(imageNamed_2(QStringLiteral("bg_combo_middle"))),
      m_rightImage(imageNamed_2(QStringLiteral("bg_combo_right")))
{
}

void PCBackgroundTextFieldCell::drawWithFrame(QPainter& painter, const QRectF& frame) const
{
    PCThreePartImage::draw(painter, frame, m_leftImage, m_middleImage, m_rightImage, false);
}
