#include "PCQuovaVideoProcessSlider.h"

#include "NSImage_Utility.h"

#include <QPainter>

PCQuovaVideoProcessSlider::PCQuovaVideoProcessSlider(QWidget* parent, Origin origin)
    : PCQuovaPlayerSlider(parent, origin)
{
    // Both ways of making it have the thumb parts and the round marker.
    setThumbLeftImage(imageNamed_2(QStringLiteral("bg_player_progress_thumb_left")));
    setThumbMiddleImage(imageNamed_2(QStringLiteral("bg_player_progress_thumb_middle")));
    setThumbRightImage(imageNamed_2(QStringLiteral("bg_player_progress_thumb_right")));
    m_thumRoundImage = imageNamed_2(QStringLiteral("icon_progress_position"));
}

void PCQuovaVideoProcessSlider::drawProgress(QPainter& painter)
{
    drawPlayed(painter);
    if (drawsMarker())
        painter.drawImage(markerRect(size(), m_thumRoundImage.size(), doubleValue(), RoundBottom), m_thumRoundImage);
}
