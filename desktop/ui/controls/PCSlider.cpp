#include "PCSlider.h"

#include <QMouseEvent>

namespace {

constexpr qreal kTrackInset = 4;

} // namespace

PCSlider::PCSlider(QWidget* parent) : PCProgressIndicator(parent) {}

void PCSlider::setSelector(Selector selector, QObject* target)
{
    m_selector = std::move(selector);
    m_target = target;
}

QRectF PCSlider::track() const
{
    return QRectF(rect()).adjusted(kTrackInset, 0, -kTrackInset, 0);
}

void PCSlider::mousePressEvent(QMouseEvent* event)
{
    const QRectF bar = track();
    const QPointF point = event->position();
    // Half-open, as a point in a rectangle is counted everywhere else.
    if (point.x() < bar.left() || point.x() >= bar.right() || point.y() < bar.top() || point.y() >= bar.bottom())
        return;
    setDoubleValue(float((point.x() - bar.x()) / bar.width()));
    sendAction();
}

void PCSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QRectF bar = track();
    const float fraction = float((event->position().x() - bar.x()) / bar.width());
    // Beyond either end the slider stays where it got to.
    if (fraction < 0 || fraction > 1)
        return;
    setDoubleValue(fraction);
    sendAction();
}

void PCSlider::sendAction()
{
    if (m_selector && m_target)
        m_selector(this);
}
