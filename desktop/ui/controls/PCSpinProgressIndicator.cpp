#include "PCSpinProgressIndicator.h"

#include <QPainter>
#include <QPainterPath>

PCSpinProgressIndicator::PCSpinProgressIndicator(QWidget* parent) : QWidget(parent) {}

void PCSpinProgressIndicator::setMinValue(double value)
{
    m_minValue = value;
    update();
}

void PCSpinProgressIndicator::setMaxValue(double value)
{
    m_maxValue = value;
    update();
}

void PCSpinProgressIndicator::setDoubleValue(double value)
{
    m_value = value;
    update();
}

void PCSpinProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const QRectF oval = bounds.adjusted(1, 1, -1, -1);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(oval);

    const double range = m_maxValue - m_minValue;
    // No range to take a share of: the ring alone, rather than a wedge of
    // an undefined angle.
    if (!(range > 0))
        return;
    const double angle = (m_value - m_minValue) / range * 360.0;
    if (!(angle >= 0))
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    if (angle >= 360) {
        painter.drawEllipse(oval);
        return;
    }
    painter.save();
    QPainterPath clip;
    clip.addEllipse(oval);
    painter.setClipPath(clip);
    // Qt's angles run counter-clockwise from three o'clock: from twelve
    // (90 degrees) a negative sweep runs clockwise.
    const QPointF centre = bounds.center();
    const qreal radius = bounds.width() / 2;
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath wedge(centre);
    wedge.arcTo(circle, 90, -angle);
    wedge.closeSubpath();
    painter.drawPath(wedge);
    painter.restore();
}
