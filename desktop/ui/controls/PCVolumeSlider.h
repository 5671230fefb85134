#pragma once
// The volume slider: the player slider with its filled part drawn from all
// three thumb slices.
#include "PCPlayerSlider.h"

class PCVolumeSlider : public PCPlayerSlider
{
    Q_OBJECT
public:
    explicit PCVolumeSlider(QWidget* parent = nullptr);

protected:
    void drawFilled(QPainter& painter, const QRectF& filled) override;
};
