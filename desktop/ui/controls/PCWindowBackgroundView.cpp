#include "PCWindowBackgroundView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

PCWindowBackgroundView::PCWindowBackgroundView(QWidget* parent)
    : QWidget(parent)
{
}

void PCWindowBackgroundView::paintRoundBackground(QWidget* view)
{
    QPainter painter(view);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(view->rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath round;
    round.addRoundedRect(QRectF(view->rect()), 5, 5);
    painter.fillPath(round, Qt::white);
}

// Only a window without a frame is moved by its content, as the frame moves
// the others.
void PCWindowBackgroundView::moveWindowFrom(QWidget* view, QMouseEvent* event)
{
    QWidget* window = view->window();
    if (event->button() == Qt::LeftButton && window->windowFlags().testFlag(Qt::FramelessWindowHint)
        && window->windowHandle()) {
        window->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    event->ignore();
}

void PCWindowBackgroundView::paintEvent(QPaintEvent*)
{
    paintRoundBackground(this);
}

void PCWindowBackgroundView::mousePressEvent(QMouseEvent* event)
{
    moveWindowFrom(this, event);
}
