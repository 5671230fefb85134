#include "QVNavigationScroller.h"

#include "NSImage_Utility.h"
#include "PCScrollerStyle.h"
#include "PCThreePartImage.h"

#include <QPainter>
#include <QStyleOptionSlider>

QVNavigationScroller::QVNavigationScroller(const QRect& frame, QWidget* parent)
    : QScrollBar(frame.width() > frame.height() ? Qt::Horizontal : Qt::Vertical, parent),
      m_isHor(frame.width() > frame.height())
{
    setStyle(new PCScrollerStyle(this)); // owned by the bar; draws no arrows
    setGeometry(frame);
    m_slotImage = imageNamed_2(m_isHor ? QStringLiteral("bg_navScroll_h_track") : QStringLiteral("bg_navScroll_v_track"));
    m_thumbImage = imageNamed_2(m_isHor ? QStringLiteral("bg_scroll_h_thumb") : QStringLiteral("bg_scroll_v_thumb"));
}

void QVNavigationScroller::setSlotImage(const QImage& image)
{
    m_slotImage = image;
    update();
}

void QVNavigationScroller::setThumbImage(const QImage& image)
{
    m_thumbImage = image;
    update();
}

QRect QVNavigationScroller::knobSlotRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
}

QRect QVNavigationScroller::knobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect knob = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    return m_isHor ? knob.adjusted(0, 4, 0, -4) : knob.adjusted(4, 0, -4, 0);
}

void QVNavigationScroller::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.fillRect(rect(), QColor(242, 242, 242));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const bool vertical = !m_isHor;
    PCThreePartImage::draw(painter, knobSlotRect(), m_slotImage, m_slotImage, m_slotImage, vertical);
    PCThreePartImage::draw(painter, knobRect(), m_thumbImage, m_thumbImage, m_thumbImage, vertical);
}
