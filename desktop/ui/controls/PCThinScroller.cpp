#include "PCThinScroller.h"

#include "PCScrollerStyle.h"

#include <QPainter>
#include <QStyleOptionSlider>

const QColor PCThinScroller::lineColor(170, 170, 170);
const QColor PCThinScroller::knobColor(123, 123, 123);

PCThinScroller::PCThinScroller(const QRect& frame, QWidget* parent)
    : QScrollBar(frame.width() > frame.height() ? Qt::Horizontal : Qt::Vertical, parent),
      m_isHor(frame.width() > frame.height())
{
    setStyle(new PCScrollerStyle(this)); // owned by the bar
    setGeometry(frame);
}

QRect PCThinScroller::knobSlotRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
}

QRect PCThinScroller::knobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void PCThinScroller::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF slot(knobSlotRect());
    painter.fillRect(slot, Qt::white);
    painter.fillRect(m_isHor ? slot.adjusted(2, 6, -2, -6) : slot.adjusted(6, 2, -6, -2), lineColor);
    const QRectF knob(knobRect());
    painter.fillRect(m_isHor ? knob.adjusted(0, 6, 0, -6) : knob.adjusted(6, 0, -6, 0), knobColor);
}
