#include "QVMediaPlayBackgroundView.h"

#include <QMouseEvent>
#include <QPainter>

QVMediaPlayBackgroundView::QVMediaPlayBackgroundView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QVMediaPlayBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 1, width(), height() - 1), Qt::white);
    painter.fillRect(QRect(0, 0, width(), 1), QColor(lineGrey, lineGrey, lineGrey));
}

void QVMediaPlayBackgroundView::mousePressEvent(QMouseEvent* event)
{
    // Taken here, so that no window under it starts a move.
    event->accept();
}
