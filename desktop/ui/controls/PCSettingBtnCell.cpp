#include "PCSettingBtnCell.h"

#include "NSImage_Utility.h"
#include "PCButtonCell.h"

PCSettingBtnCell::PCSettingBtnCell()
    : m_image(imageNamed_2(QStringLiteral("settings_normal")))
{
}

void PCSettingBtnCell::drawWithFrame(QPainter& painter, const QRectF& frame) const
{
    drawButtonImage(painter, frame, m_image);
}
