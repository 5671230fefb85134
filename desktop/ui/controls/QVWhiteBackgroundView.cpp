#include "QVWhiteBackgroundView.h"

#include <QPainter>

QVWhiteBackgroundView::QVWhiteBackgroundView(QWidget* parent)
    : QWidget(parent)
{
}

void QVWhiteBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    // White up to the top edge, one pixel in from the three framed sides.
    painter.fillRect(QRect(1, 0, w - 2, h - 1), Qt::white);
    painter.setPen(borderColor());
    painter.drawLine(0, 0, 0, h - 1);
    painter.drawLine(0, h - 1, w - 1, h - 1);
    painter.drawLine(w - 1, h - 1, w - 1, 0);
}
