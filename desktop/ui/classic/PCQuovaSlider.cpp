#include "PCQuovaSlider.h"

#include <QMouseEvent>

PCQuovaSlider::PCQuovaSlider(QWidget* parent)
    : PCQuovaVideoProcessBar(parent)
{
    setMouseTracking(true);
}

void PCQuovaSlider::setSelector(Selector selector, QObject* target)
{
    m_selector = std::move(selector);
    m_target = target;
}

double PCQuovaSlider::fractionAt(qreal x, qreal width)
{
    return (x - TrackInset) / (width - 2 * TrackInset);
}

void PCQuovaSlider::mousePressEvent(QMouseEvent* event)
{
    const QRectF track = QRectF(rect()).adjusted(TrackInset, 0, -TrackInset, 0);
    if (!track.contains(event->position()))
        return;
    setDoubleValue(fractionAt(event->position().x(), width()));
    sendAction();
}

void PCQuovaSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const double fraction = fractionAt(event->position().x(), width());
    if (fraction < 0 || fraction > 1)
        return;
    setDoubleValue(fraction);
    sendAction();
}

void PCQuovaSlider::sendAction()
{
    if (m_selector && m_target)
        m_selector(this);
}
