#include "DCImageEditTool.h"

#include "DCEditableImage.h"

#include <QMouseEvent>

#include <cmath>

DCImageEditTool::DCImageEditTool() = default;

DCImageEditTool::~DCImageEditTool() = default;

QString DCImageEditTool::getImageEditToolGUID(const QMetaObject* toolClass)
{
    return toolClass ? QString::fromLatin1(toolClass->className()) : QString();
}

void DCImageEditTool::takeEditableImage(std::shared_ptr<DCEditableImage> image)
{
    if (!image)
        return;
    m_currentImg = std::move(image);
    setAnchorRadius(8.0);
}

void DCImageEditTool::setCurrentImg(std::shared_ptr<DCEditableImage> image)
{
    m_currentImg = std::move(image);
}

void DCImageEditTool::setAnchorRadius(double radius)
{
    if (radius == 0)
        return;
    m_anchorRadius = radius;
    const float single = float(radius);
    m_anchorRadiusSqrt = single * single;
}

void DCImageEditTool::resetEditableImage(std::shared_ptr<DCEditableImage> image)
{
    if (!image)
        return;
    m_currentImg = std::move(image);
    reset();
}

void DCImageEditTool::reset()
{
    if (m_actionDelegate)
        m_actionDelegate->imageEditToolReseted(this);
}

QString DCImageEditTool::imageEditToolDescription() const
{
    return QString::fromLatin1(metaObject()->className());
}

void DCImageEditTool::drawWithContext(QPainter*, const QRectF&)
{
}

void DCImageEditTool::active()
{
    m_actived = true;
}

void DCImageEditTool::deactive()
{
    m_actived = false;
}

void DCImageEditTool::imageEditorViewDidResized(const OBLNotification&)
{
}

QRectF DCImageEditTool::createRectForAnchorByCenterPoint(const QPointF& center) const
{
    return QRectF(center.x() - m_anchorRadius, center.y() - m_anchorRadius, 2 * m_anchorRadius, 2 * m_anchorRadius);
}

bool DCImageEditTool::isMouseHitLocation(const QPointF& mouse, const QPointF& inAnchor) const
{
    // In single precision, as the radius's square is: 8.0 apart is a hit,
    // 8.01 apart is not.
    const float dx = float(std::fabs(mouse.x() - inAnchor.x()));
    const float dy = float(std::fabs(mouse.y() - inAnchor.y()));
    return dx * dx + dy * dy <= m_anchorRadiusSqrt;
}

bool DCImageEditTool::handleMouseDown(QMouseEvent*)
{
    return false;
}

bool DCImageEditTool::handleRightMouseDown(QMouseEvent*)
{
    return false;
}

bool DCImageEditTool::handleMouseUp(QMouseEvent*)
{
    return false;
}

bool DCImageEditTool::handleRightMouseUp(QMouseEvent*)
{
    return false;
}

bool DCImageEditTool::handleMouseMoved(QMouseEvent*)
{
    return false;
}

bool DCImageEditTool::handleMouseDragged(QMouseEvent*)
{
    return false;
}

bool DCImageEditTool::handleScrollWheel(QWheelEvent*)
{
    return false;
}

bool DCImageEditTool::handleRightMouseDragged(QMouseEvent*)
{
    return false;
}

bool DCImageEditTool::handleMouseEntered(QEnterEvent*)
{
    return false;
}

bool DCImageEditTool::handleMouseExited(QEvent*)
{
    return false;
}

bool DCImageEditTool::handleKeyDown(QKeyEvent*)
{
    return false;
}

bool DCImageEditTool::handleKeyUp(QKeyEvent*)
{
    return false;
}

QPointF DCImageEditTool::canvasPointOfEvent(const QMouseEvent* event) const
{
    if (!event)
        return {};
    const QPointF position = event->position();
    const QRectF canvas = m_currentImg ? m_currentImg->canvasRect() : QRectF();
    return {position.x(), canvas.height() - position.y()};
}

void DCImageEditTool::beginEventDeltas(const QMouseEvent* event)
{
    if (!event)
        return;
    m_lastEventPosition = event->position();
    m_hasLastEventPosition = true;
}

QPointF DCImageEditTool::deltaOfEvent(const QMouseEvent* event)
{
    if (!event)
        return {};
    const QPointF position = event->position();
    const QPointF delta = m_hasLastEventPosition ? position - m_lastEventPosition : QPointF();
    m_lastEventPosition = position;
    m_hasLastEventPosition = true;
    return delta;
}
