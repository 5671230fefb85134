#pragma once
// The crop rectangle placed on the photo, free or at a fixed ratio, by
// dragging its edges or moving it whole. The rectangle is in displayed
// image pixels; the photo page applies it to the image when the user
// accepts the crop.
#include "PPEditingTool.h"

#include <QRect>

class PPCropTool : public PPEditingTool
{
public:
    // Where the pointer is.
    enum Area { Outside = 0, Inside = 1, TopEdge = 6, BottomEdge = 7, LeftEdge = 8, RightEdge = 9 };
    // The drag under way.
    enum Mode { None = 0, MovingTopOrBottom = 2, MovingLeftOrRight = 3, MovingRectangle = 4 };

    explicit PPCropTool(PPImageView* view);

    void end() override;
    void mouseDownAt(QPointF point) override;
    void mouseUpAt(QPointF point) override;
    void mouseMovedTo(QPointF point, QPointF relative) override;
    void mouseDraggedTo(QPointF point, QPointF relative) override;
    int findAreaForPosition(QPointF point) const;
    std::optional<Qt::CursorShape> cursor() const override;
    void draw() override;
    // Width and height numbers of the ratio; a zero number is a free ratio.
    void setCrop(float mul, float div);
    QRect croppingRect() const { return {m_cropX, m_cropY, m_cropWidth, m_cropHeight}; }

    int area() const { return m_area; }
    int mode() const { return m_mode; }

private:
    bool hasRatio() const;
    QSize imageSize() const;
    // The crop rectangle in view points.
    QRectF viewRect() const;
    // The displayed image pixel under a view point, truncated.
    QPoint pixelAt(QPointF point) const;
    void invalidateView() const;
    void triggerPropertyChange() const;

    // Grab margins outside and inside an edge, in view points.
    float m_o = 8.0f;
    float m_i = 8.0f;
    int m_cropX = 0;
    int m_cropY = 0;
    int m_cropWidth = 0;
    int m_cropHeight = 0;
    int m_area = Outside;
    int m_mode = None;
    // The edge that stays while the opposite one is dragged.
    int m_startX = 0;
    int m_startY = 0;
    // Between the pointer and the dragged edge (view points) or the
    // rectangle's origin (image pixels).
    float m_offsX = 0;
    float m_offsY = 0;
    int m_originalCropWidth = 0;
    int m_originalCropHeight = 0;
    float m_mul = 0;
    float m_div = 0;
};
