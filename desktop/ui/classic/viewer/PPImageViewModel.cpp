#include "PPImageViewModel.h"

#include <algorithm>
#include <cmath>

QRect PPImageViewModel::imageRect(QSize image) const
{
    if (!image.isValid())
        return {};
    const int left = imgwidth < width ? (width - imgwidth) / 2 : -x;
    const int top = imgheight < height ? (height - imgheight) / 2 : -y;
    return {left, top, imgwidth, imgheight};
}

QPoint PPImageViewModel::focus() const
{
    QPoint point(width / 2, height / 2);
    if (imgwidth >= width)
        point.rx() += x;
    if (imgheight >= height)
        point.ry() += y;
    return point;
}

bool PPImageViewModel::setFocus(QPointF point)
{
    const int oldX = x;
    const int oldY = y;
    x = int(std::trunc(point.x() - width / 2));
    y = int(std::trunc(point.y() - height / 2));
    clampCoords();
    return x != oldX || y != oldY;
}

void PPImageViewModel::clampCoords()
{
    x = std::max(std::min(x, imgwidth - width), 0);
    y = std::max(std::min(y, imgheight - height), 0);
}

void PPImageViewModel::setImageSize(double newWidth, double newHeight)
{
    // On an axis where the image was smaller than the view, the centre of
    // the view is not a point of the image: the image's own centre is what
    // sat there, so zooming in from a fitted photo stays on its middle
    // rather than running into its far corner.
    QPointF kept = focus();
    if (imgwidth < width)
        kept.setX(imgwidth / 2.0);
    if (imgheight < height)
        kept.setY(imgheight / 2.0);
    const int oldWidth = imgwidth;
    const int oldHeight = imgheight;
    imgwidth = int(std::trunc(newWidth));
    imgheight = int(std::trunc(newHeight));
    const float fx = oldWidth ? float(imgwidth) / float(oldWidth) * float(kept.x()) : 0.0f;
    const float fy = oldHeight ? float(imgheight) / float(oldHeight) * float(kept.y()) : 0.0f;
    x = oldWidth ? int(std::trunc(fx - width / 2)) : 0;
    y = oldHeight ? int(std::trunc(fy - height / 2)) : 0;
    clampCoords();
}

void PPImageViewModel::zoom(double factor, QSize image)
{
    if (!image.isValid())
        return;
    setImageSize(std::floor(image.width() * factor + 0.5), std::floor(image.height() * factor + 0.5));
    zoomValue = factor;
    isFitin = false;
}

void PPImageViewModel::zoomToActual(QSize image)
{
    zoom(1.0, image);
    isFitin = false;
}

void PPImageViewModel::zoomToFit(QSize image)
{
    if (!image.isValid())
        return;
    // An empty image (a file that failed to load) has nothing to fit.
    const float factor = image.isEmpty() ? 1.0f
                                         : std::min(float(width) / float(image.width()),
                                                    float(height) / float(image.height()));
    zoom(double(factor), image);
    isFitin = true;
}

void PPImageViewModel::imageDidTurn(QSize image)
{
    if (isFitin)
        zoomToFit(image);
    else if (image.isValid())
        setImageSize(image.width() * zoomValue, image.height() * zoomValue);
}

void PPImageViewModel::setViewSize(int newWidth, int newHeight)
{
    const QPoint kept = focus();
    width = newWidth;
    height = newHeight;
    setFocus(kept);
}

bool PPImageViewModel::scrollWheel(double deltaX, double deltaY)
{
    const int oldX = x;
    const int oldY = y;
    x = int(std::trunc(x - deltaX * 24));
    y = int(std::trunc(y - deltaY * 24));
    clampCoords();
    return x != oldX || y != oldY;
}

bool PPImageViewModel::scrollBy(int dx, int dy)
{
    const int oldX = x;
    const int oldY = y;
    x += dx;
    y += dy;
    clampCoords();
    return x != oldX || y != oldY;
}

PPMatrix PPImageViewModel::imageToViewTransformMatrix(QSize image) const
{
    // Without extent on either side there is no mapping to invert.
    if (!image.isValid() || image.isEmpty() || imgwidth <= 0 || imgheight <= 0)
        return {};
    return PPMatrixRectToRect(QRectF(0, 0, image.width(), image.height()), QRectF(imageRect(image)));
}

PPMatrix PPImageViewModel::viewToImageTransformMatrix(QSize image) const
{
    if (!image.isValid() || image.isEmpty() || imgwidth <= 0 || imgheight <= 0)
        return {};
    return PPMatrixRectToRect(QRectF(imageRect(image)), QRectF(0, 0, image.width(), image.height()));
}
