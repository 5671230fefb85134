#include "PCVolumeCheckBox.h"

#include "NSImage_Utility.h"
#include "PCButtonCell.h"

#include <QPainter>

PCVolumeCheckBox::PCVolumeCheckBox(QWidget* parent)
    : PCTrackingButton(parent)
    , m_checkedImage(imageNamed_2(QStringLiteral("icon_player_volume_1")))
{
    for (int level = 1; level <= 4; ++level)
        m_levelImages << imageNamed_2(QStringLiteral("icon_player_volume_%1").arg(level));
}

void PCVolumeCheckBox::setVolume(double volume)
{
    if (volume <= 0.25)
        m_level = 0;
    else if (volume <= 0.5)
        m_level = 1;
    else if (volume <= 0.75)
        m_level = 2;
    else
        m_level = 3;
    showLevel();
}

void PCVolumeCheckBox::setMute(bool mute)
{
    if (mute) {
        m_image = m_checkedImage;
        update();
        return;
    }
    showLevel();
}

void PCVolumeCheckBox::showLevel()
{
    // A level set by hand may lie outside the images: show none then.
    m_image = m_level >= 0 && m_level < m_levelImages.size() ? m_levelImages.at(m_level) : QImage();
    update();
}

void PCVolumeCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawButtonImage(painter, rect(), m_image);
}
