#include "PCPlayerSlider.h"

#include "NSImage_Utility.h"
#include "PCThreePartImage.h"

#include <QPainter>

namespace {

constexpr qreal kInsetX = 8;
constexpr qreal kInsetY = 6;
// The knob's bottom edge above the slider's bottom.
constexpr qreal kKnobBottom = 1.5;

} // namespace

PCPlayerSlider::PCPlayerSlider(QWidget* parent) : PCSlider(parent)
{
    m_thumbLeftImage = imageNamed_2(QStringLiteral("bg_player_progress_thumb_left"));
    m_thumbMiddleImage = imageNamed_2(QStringLiteral("bg_player_progress_thumb_middle"));
    m_thumbRightImage = imageNamed_2(QStringLiteral("bg_player_progress_thumb_right"));
    m_bgLeftImage = imageNamed_2(QStringLiteral("bg_player_progress_left"));
    m_bgMiddleImage = imageNamed_2(QStringLiteral("bg_player_progress_middle"));
    m_bgRightImage = imageNamed_2(QStringLiteral("bg_player_progress_right"));
    m_thumbImage = imageNamed_2(QStringLiteral("icon_progress_position"));
}

QRectF PCPlayerSlider::innerRect() const
{
    return QRectF(rect()).adjusted(kInsetX, kInsetY, -kInsetX, -kInsetY);
}

void PCPlayerSlider::drawBackground(QPainter& painter)
{
    PCThreePartImage::draw(painter, innerRect(), m_bgLeftImage, m_bgMiddleImage, m_bgRightImage, false);
}

void PCPlayerSlider::drawProgress(QPainter& painter)
{
    const QRectF inner = innerRect();
    const float filledWidth = float(inner.width() * doubleValue());
    drawFilled(painter, QRectF(inner.x(), inner.y(), filledWidth, inner.height()));
    if (m_thumbImage.isNull())
        return;
    // At the knob's own size; measured from the view's origin, a knob 16
    // wide sits centred on the end of the filled part.
    const qreal top = height() - kKnobBottom - m_thumbImage.height();
    painter.drawImage(QPointF(filledWidth, top), m_thumbImage);
}

void PCPlayerSlider::drawFilled(QPainter& painter, const QRectF& filled)
{
    if (filled.width() > 0 && !m_thumbMiddleImage.isNull())
        painter.drawImage(filled, m_thumbMiddleImage);
}
