#pragma once
// Where the photo viewer's zoomed image lies in its view: the zoomed size,
// the scroll position and the point kept in the centre. Plain values and
// arithmetic, so the view's zooming, turning and scrolling can be checked
// without an OpenGL context. The view is flipped: y grows downwards.
//
// Operations that depend on the image take its displayed size; an invalid
// QSize means the view has no image.
#include "PPGeometry.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class PPImageViewModel
{
public:
    // Scroll position: the offset of the visible area within the zoomed image.
    int x = 0;
    int y = 0;
    // View size in points.
    int width = 0;
    int height = 0;
    // Zoomed image size in view points.
    int imgwidth = 0;
    int imgheight = 0;
    // The size was last set by zoomToFit, so a turn fits again.
    bool isFitin = false;
    // The last factor set by zoom(); a turn of an image not fitted keeps it.
    double zoomValue = 1.0;

    // Centred on an axis where the zoomed image is smaller than the view,
    // else moved by the scroll position; the zero rectangle without an image.
    QRect imageRect(QSize image) const;
    // The point of the zoomed image (in view units) under the view's centre.
    QPoint focus() const;
    // True when the scroll position changed.
    bool setFocus(QPointF point);
    void clampCoords();
    // The zoomed size; the image point under the centre stays there.
    void setImageSize(double newWidth, double newHeight);
    // No smallest or largest factor: any size the caller asks for.
    void zoom(double factor, QSize image);
    void zoomToActual(QSize image);
    // Enlarges small images too.
    void zoomToFit(QSize image);
    // After the image turned (its displayed size is the turned one).
    void imageDidTurn(QSize image);
    // The view's new size; the same image point stays in the centre.
    void setViewSize(int newWidth, int newHeight);
    // 24 points per wheel unit; true when the position changed.
    bool scrollWheel(double deltaX, double deltaY);
    // True when the position changed.
    bool scrollBy(int dx, int dy);

    // Displayed image pixels to view points, and back.
    PPMatrix imageToViewTransformMatrix(QSize image) const;
    PPMatrix viewToImageTransformMatrix(QSize image) const;

    friend bool operator==(const PPImageViewModel&, const PPImageViewModel&) = default;
};
