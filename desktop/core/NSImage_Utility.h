#pragma once
// The desktop's image helpers: sizes that fit into or cover a box, images
// scaled to a box (with an optional frame and, for covering, an alignment),
// drag images with a red count badge, and saving as JPEG or PNG.
//
// Geometry follows the platform's image coordinates as the callers give it:
// points (one point is one pixel here), origin at the bottom-left corner, y
// growing upwards. Every function returns a new image and leaves its
// argument unchanged; drawing is source-over. Interpolation levels: 0
// default, 1 none, 2 low, 3 high (see `imageInterpolationHigh`).
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>

constexpr int imageInterpolationHigh = 3;

// Which part of a covering image stays visible.
enum QVImageAlignment {
    QVImageAlignCenter = 0,
    QVImageAlignTop = 1,
    QVImageAlignTopLeft = 2,
    QVImageAlignTopRight = 3,
    QVImageAlignLeft = 4,
    QVImageAlignBottom = 5,
    QVImageAlignBottomLeft = 6,
    QVImageAlignBottomRight = 7,
    QVImageAlignRight = 8,
    // Any other value is bottom left.
};

// The largest size of the same proportions inside the box.
QSizeF scaledSizeToFitSize(QSizeF size, QSizeF box);
// The smallest size of the same proportions that covers the box; the ratios
// are taken in single precision.
QSizeF scaledSizeToCoverSize(QSizeF size, QSizeF box);
QSizeF scaledSizeToFitSize(const QImage& image, QSizeF box);
QSizeF scaledSizeToCoverSize(const QImage& image, QSizeF box);

// An image of the box's size with the whole image fitted in its centre; the
// frame flag fills the fitted rectangle white under the image and outlines
// it in dark grey. The rest stays transparent.
QImage scaledImageToFitSize(const QImage& image, QSizeF box, int interpolation, bool frame);
QImage scaledImageToFitSize(const QImage& image, QSizeF box, bool frame);
// An image of the box's size covered by the whole image, placed by the
// alignment and clipped to the box; the frame flag outlines the box black.
QImage scaledImageToCoverSize(const QImage& image, QSizeF box, int interpolation = imageInterpolationHigh,
                              bool frame = false, int align = QVImageAlignCenter);
// An image of the fitted size itself, without margins.
QImage scaledImageToRealFitSize(const QImage& image, QSizeF box);

// The drag image of an image: faded to 0.4; from a count of 2 on, 20 points
// wider and taller with the count badge at its bottom right.
QImage drawImageWithBadgeNumber(const QImage& image, long count);
// The drag image of a text: white system-font text on a blue label; from a
// count of 2 on, with the count badge.
QImage drawImageWithBadgeNumber(const QString& text, long count);

// Written to a temporary name and renamed into place; failures are silent.
void saveAsJpeg(const QImage& image, const QString& path);
void saveAsPNG(const QImage& image, const QString& path);

// A bitmap image made from another image; null for a null one.
QImage initWithCGImage(const QImage& cgImage);
// The named image of the application's resources (":/<name>", or with
// ".png" added, our artwork being images/<name>.png); null when there is
// none. Every control and page takes its artwork through here.
QImage imageNamed_2(const QString& name);

// Where imageNamed_2 takes its images from. Tests put in a source that paints
// each name in a colour of its own, so that a pixel tells which image a
// control drew; an empty function puts the resources back.
using OBLImageSource = std::function<QImage(const QString& name)>;
void setImageNamedSource(OBLImageSource source);
// The resources' own image of the name, whatever source is in place.
QImage resourceImageNamed(const QString& name);
