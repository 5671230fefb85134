#include "PCScroller.h"

#include "NSImage_Utility.h"
#include "PCScrollerStyle.h"
#include "PCThreePartImage.h"

#include <QPainter>
#include <QStyleOptionSlider>

PCScroller::PCScroller(const QRect& frame, QWidget* parent)
    : QScrollBar(frame.width() > frame.height() ? Qt::Horizontal : Qt::Vertical, parent),
      m_isHor(frame.width() > frame.height())
{
    setStyle(new PCScrollerStyle(this)); // owned by the bar
    setGeometry(frame);
    m_slotImage = imageNamed_2(m_isHor ? QStringLiteral("bg_scroll_h_track") : QStringLiteral("bg_scroll_v_track"));
    m_thumbImage = imageNamed_2(m_isHor ? QStringLiteral("bg_scroll_h_thumb") : QStringLiteral("bg_scroll_v_thumb"));
}

QRect PCScroller::knobSlotRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
}

QRect PCScroller::knobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void PCScroller::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const bool vertical = !m_isHor;
    const QRectF slot = QRectF(knobSlotRect()).adjusted(3, 3, -3, -3);
    PCThreePartImage::draw(painter, slot, m_slotImage, m_slotImage, m_slotImage, vertical);
    const QRectF knob = m_isHor ? QRectF(knobRect()).adjusted(0, 2, 0, -2) : QRectF(knobRect()).adjusted(4, 0, -4, 0);
    PCThreePartImage::draw(painter, knob, m_thumbImage, m_thumbImage, m_thumbImage, vertical);
}
