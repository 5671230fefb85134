#include "QVProBackgroundView.h"

#include "OBLViewFrame.h"

#include <QMouseEvent>
#include <QPainter>

QVProBackgroundView::QVProBackgroundView(QWidget* parent)
    : QWidget(parent)
{
}

void QVProBackgroundView::paintEvent(QPaintEvent*)
{
    const qreal w = width();
    const qreal h = height();
    QPainter painter(this);
    // The panel leaves its last column and its top row to the lines.
    painter.fillRect(OBLViewFrame::toQt(QRectF(0, 0, w - 1, h - 1), h), QColor(242, 242, 242));
    const QColor line(220, 220, 220);
    painter.fillRect(OBLViewFrame::toQt(QRectF(w - 1, 0, 1, h), h), line);
    painter.fillRect(OBLViewFrame::toQt(QRectF(0, h - 1, w, 1), h), line);
}

// Kept from the window: a press here does not move it.
void QVProBackgroundView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}
