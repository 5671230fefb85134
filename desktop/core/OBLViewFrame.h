#pragma once
// Frames in the window's own numbers: origin at the bottom-left corner of
// the parent, y growing upwards, 1 point = 1 pixel. Qt places a child from
// the parent's top-left corner; these helpers are the one place where the
// two meet, so every view (panes, boxes, bars) keeps y-up numbers.
#include <QRectF>

class QWidget;

namespace OBLViewFrame {

// The y-up rectangle of a child within a parent of the given height, and back.
QRect toQt(const QRectF& frame, qreal parentHeight);
QRectF fromQt(const QRect& geometry, qreal parentHeight);

// A widget's frame in its parent (a top-level widget: on its screen); a
// null widget reads as the zero rectangle.
QRectF frame(const QWidget* view);
void setFrame(QWidget* view, const QRectF& frame);
// Origin 0 and the widget's size.
QRectF bounds(const QWidget* view);

} // namespace OBLViewFrame
