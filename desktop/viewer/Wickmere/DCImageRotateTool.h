#pragma once
// The tool through which the photo page sets the image's rotation: a
// requested angle is folded into (0, 360], the tool is edited unless it is a
// whole turn, and the editor is told the angle to apply. It draws nothing;
// its handle sits at the canvas origin and only keeps a drag that starts on
// it from panning the image.
#include "DCImageEditTool.h"

class DCImageRotateTool : public DCImageEditTool
{
    Q_OBJECT
public:
    // Rotation 360 (a whole turn, not edited).
    DCImageRotateTool();

    QString imageEditToolDescription() const override;
    void drawWithContext(QPainter* context, const QRectF& rect) override;

    double rotation() const { return m_rotation; }
    // Degrees; positive turns clockwise on screen. Stores the complement
    // (360 - the angle folded into [0, 360)), which the canvas, whose
    // rotation turns counter-clockwise, shows as asked.
    void setRotation(double degrees);
    QPointF centerPoint() const { return m_centerPoint; }
    void setCenterPoint(const QPointF& point) { m_centerPoint = point; }
    QPointF handleLocation() const { return m_handleLocation; }
    void setHandleLocation(const QPointF& point) { m_handleLocation = point; }
    bool canDragHandle() const { return m_canDragHandle; }
    void setCanDragHandle(bool can) { m_canDragHandle = can; }

    bool handleMouseDown(QMouseEvent* event) override;
    bool handleMouseDragged(QMouseEvent* event) override;
    bool handleMouseUp(QMouseEvent* event) override;

private:
    double m_rotation = 360;
    QPointF m_centerPoint;
    QPointF m_handleLocation;
    bool m_canDragHandle = false;
};
