#include "DCImageRotateTool.h"

#include <QMouseEvent>

#include <cmath>

DCImageRotateTool::DCImageRotateTool()
{
    setRotation(0);
}

QString DCImageRotateTool::imageEditToolDescription() const
{
    return QStringLiteral("Rotate");
}

void DCImageRotateTool::drawWithContext(QPainter*, const QRectF&)
{
}

void DCImageRotateTool::setRotation(double degrees)
{
    // The remainder keeps the angle's sign, in single precision.
    float folded = std::fmod(float(degrees), 360.0f);
    if (folded < 0)
        folded += 360.0f;
    m_rotation = 360.0 - double(folded);
    setEdited(m_rotation != 0 && m_rotation != 360);
    if (DCImageEditToolActionDelegate* delegate = actionDelegate())
        delegate->imageEditTool(this, {{ImageEditPragma_Rotation, float(m_rotation)}});
}

bool DCImageRotateTool::handleMouseDown(QMouseEvent* event)
{
    if (!event || !isMouseHitLocation(canvasPointOfEvent(event), m_handleLocation))
        return false;
    m_canDragHandle = true;
    return true;
}

bool DCImageRotateTool::handleMouseDragged(QMouseEvent* event)
{
    return event && m_canDragHandle;
}

bool DCImageRotateTool::handleMouseUp(QMouseEvent*)
{
    m_canDragHandle = false;
    return false;
}
