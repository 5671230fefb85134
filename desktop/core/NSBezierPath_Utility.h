#pragma once
// The rounded-rectangle path of the desktop's drawing helpers.
#include <QPainterPath>
#include <QRectF>

// Four quarter arcs around the corners of the rectangle inset by the radius
// (limited to half the shorter side), closed. The path is in the rectangle's
// own coordinates; its arcs run as they would with y growing upwards.
QPainterPath bezierPathWithRoundRectInRect(const QRectF& rect, qreal radius);
