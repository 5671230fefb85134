#pragma once
// Draws a stretchable picture from three slices: the two end caps at their
// own length, the middle stretched between them, all across the rectangle's
// thickness. Horizontal runs left to right, vertical top to bottom. Caps
// longer than half the rectangle are shortened to half.
#include <QImage>
#include <QRectF>

class QPainter;

namespace PCThreePartImage {

void draw(QPainter& painter, const QRectF& frame, const QImage& startCap, const QImage& middle,
          const QImage& endCap, bool vertical);

} // namespace PCThreePartImage
