#pragma once
// The crop tool: a rectangle in y-up canvas points over the image the editor
// shows, dimmed outside, with its border and grab anchors. The user moves it
// or drags its corners (and, for a free ratio, its edge midpoints), always
// inside the visible image and, for a fixed ratio, at that ratio. The editor
// turns it into image pixels when it saves.
#include "DCImageEditTool.h"

class DCImageCropTool : public DCImageEditTool
{
    Q_OBJECT
public:
    // The ratios (width : height); a ratio is never swapped for portrait.
    enum CropType : int {
        cropFree = 0,
        crop2x2 = 1,
        crop2x3 = 2,
        crop3x5 = 3,
        crop4x3 = 4,
        crop5x7 = 5,
        crop8x10 = 6,
        cropA4 = 7,
        crop16x9 = 8,
    };
    // What a press grabbed.
    enum MouseHitLocation : int {
        hitNothing = 0,
        hitInside = 1,
        hitTopLeft = 2,
        hitBottomLeft = 3,
        hitTopRight = 4,
        hitBottomRight = 5,
        hitTopCenter = 6,
        hitBottomCenter = 7,
        hitLeftCenter = 8,
        hitRightCenter = 9,
    };

    DCImageCropTool();

    // "Custom", "2 x 2", ... "16 x 9"; an unknown type is logged and gives
    // the empty text.
    static QString descriptionForImageCropType(int type);

    QString imageEditToolDescription() const override;
    void active() override;
    void deactive() override;
    // A new type drops the crop, so that the next draw places one of the new
    // ratio; the same type changes nothing.
    void resetCropType(int type);
    void imageEditorViewDidResized(const OBLNotification& notification) override;

    void resetCropRectInRect(const QRectF& rect, int withMouseHitLocation, const QPointF& andLockPoint);
    void cornerAnchorCreateNewCropRectByMouseHitLocation(int location, const QPointF& withHitPoint,
                                                         const QPointF& andLockPoint);
    void centerAnchorCreateNewCropRectByMouseHitLocation(int location, const QPointF& withHitPoint);
    void actionForMoveWithMouseHitLocationPointDeltaX(double deltaX, double andDeltaY);
    void actionForTopLeftWithMouseHitLocation(const QPointF& point);
    void actionForBottomLeftWithMouseHitLocation(const QPointF& point);
    void actionForTopRightWithMouseHitLocation(const QPointF& point);
    void actionForBottomRightWithMouseHitLocation(const QPointF& point);
    void actionForTopCenterWithMouseHitLocation(const QPointF& point);
    void actionForBottomCenterWithMouseHitLocation(const QPointF& point);
    void actionForLeftCenterWithMouseHitLocation(const QPointF& point);
    void actionForRightCenterWithMouseHitLocation(const QPointF& point);
    // The drag point kept inside the visible image and off the far edges.
    QPointF fitinMouseHitLocationPointBy(int location, const QPointF& andHitPoint) const;

    bool isEdited() const override;
    void drawWithContext(QPainter* context, const QRectF& rect) override;

    bool handleMouseDown(QMouseEvent* event) override;
    bool handleMouseDragged(QMouseEvent* event) override;
    bool handleMouseUp(QMouseEvent* event) override;

    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    int mouseHitLocation() const { return m_mouseHitLocation; }
    void setMouseHitLocation(int location) { m_mouseHitLocation = location; }
    // All zero: not placed yet.
    QRectF cropRect() const { return m_cropRect; }
    void setCropRect(const QRectF& rect) { m_cropRect = rect; }
    double scaleBeforeResize() const { return m_scaleBeforeResize; }
    void setScaleBeforeResize(double scale) { m_scaleBeforeResize = scale; }

private:
    // The press's hit test for a y-up canvas point.
    int hitLocationAt(const QPointF& point) const;
    // The drag step for a y-up canvas point (what handleMouseDragged does
    // after turning the event into a point and deltas); the reported point.
    QPointF dragTo(const QPointF& point, const QPointF& delta);
    void placeInitialCrop();

    int m_type = cropFree;
    int m_mouseHitLocation = hitNothing;
    QRectF m_cropRect;
    double m_scaleBeforeResize = 0;
};
