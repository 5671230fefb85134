#include "PCHoverView.h"

#include <QPainter>

PCHoverView::PCHoverView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
}

void PCHoverView::setBgColor(const QColor& colour)
{
    m_bgColor = colour;
    update();
}

void PCHoverView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_bgColor.isValid() ? m_bgColor : QColor(240, 240, 240));
}

void PCHoverView::enterEvent(QEnterEvent* event)
{
    m_isInside = true;
    update();
    QWidget::enterEvent(event);
}

void PCHoverView::leaveEvent(QEvent* event)
{
    m_isInside = false;
    update();
    QWidget::leaveEvent(event);
}
