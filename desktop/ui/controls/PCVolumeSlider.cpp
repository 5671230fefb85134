#include "PCVolumeSlider.h"

#include "PCThreePartImage.h"

PCVolumeSlider::PCVolumeSlider(QWidget* parent) : PCPlayerSlider(parent) {}

void PCVolumeSlider::drawFilled(QPainter& painter, const QRectF& filled)
{
    PCThreePartImage::draw(painter, filled, thumbLeftImage(), thumbMiddleImage(), thumbRightImage(), false);
}
