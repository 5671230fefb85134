#include "PCQuovaPlayerSlider.h"

#include "NSImage_Utility.h"
#include "PCThreePartImage.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

PCQuovaPlayerSlider::PCQuovaPlayerSlider(QWidget* parent, Origin origin)
    : PCQuovaSlider(parent)
{
    m_thumbLeftImage = imageNamed_2(QStringLiteral("bg_player_progress_thumb_left"));
    m_thumbMiddleImage = imageNamed_2(QStringLiteral("bg_player_progress_thumb_middle"));
    m_thumbRightImage = imageNamed_2(QStringLiteral("bg_player_progress_thumb_right"));
    m_bgLeftImage = imageNamed_2(QStringLiteral("bg_player_progress_left"));
    m_bgMiddleImage = imageNamed_2(QStringLiteral("bg_player_progress_middle"));
    m_bgRightImage = imageNamed_2(QStringLiteral("bg_player_progress_right"));
    if (origin == Origin::Code)
        m_thumbImage = imageNamed_2(QStringLiteral("icon_progress_position"));
}

void PCQuovaPlayerSlider::setIsMouseOver(bool over)
{
    m_isMouseOver = over;
    update();
}

QRectF PCQuovaPlayerSlider::trackRect(const QSizeF& size)
{
    return QRectF(QPointF(0, 0), size).adjusted(InsetX, InsetY, -InsetX, -InsetY);
}

QRectF PCQuovaPlayerSlider::playedRect(const QSizeF& size, double value)
{
    QRectF track = trackRect(size);
    track.setWidth(track.width() * value);
    return track;
}

QRectF PCQuovaPlayerSlider::markerRect(const QSizeF& size, const QSizeF& markerSize, double value, qreal bottom)
{
    const qreal left = playedRect(size, value).width();
    return QRectF(QPointF(left, size.height() - bottom - markerSize.height()), markerSize);
}

bool PCQuovaPlayerSlider::drawsMarker() const
{
    return m_isMouseOver && !m_thumbImage.isNull();
}

void PCQuovaPlayerSlider::drawBackground(QPainter& painter)
{
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    PCThreePartImage::draw(painter, trackRect(size()), m_bgLeftImage, m_bgMiddleImage, m_bgRightImage, false);
}

void PCQuovaPlayerSlider::drawPlayed(QPainter& painter)
{
    const QRectF played = playedRect(size(), doubleValue());
    if (played.width() > 0)
        PCThreePartImage::draw(painter, played, m_thumbLeftImage, m_thumbMiddleImage, m_thumbRightImage, false);
}

void PCQuovaPlayerSlider::drawProgress(QPainter& painter)
{
    drawPlayed(painter);
    if (drawsMarker())
        painter.drawImage(markerRect(size(), m_thumbImage.size(), doubleValue(), MarkerBottom), m_thumbImage);
}

void PCQuovaPlayerSlider::enterEvent(QEnterEvent* event)
{
    PCQuovaSlider::enterEvent(event);
    setIsMouseOver(true);
}

void PCQuovaPlayerSlider::leaveEvent(QEvent* event)
{
    PCQuovaSlider::leaveEvent(event);
    if (!m_isDraging)
        setIsMouseOver(false);
    unsetCursor();
}

void PCQuovaPlayerSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    PCQuovaSlider::mouseMoveEvent(event);
    m_isDraging = true;
}

void PCQuovaPlayerSlider::mouseReleaseEvent(QMouseEvent* event)
{
    m_isDraging = false;
    setIsMouseOver(rect().contains(event->position().toPoint()));
}
