#include "PCRoundBackgroundView.h"

#include "PCWindowBackgroundView.h"

#include <QMouseEvent>

PCRoundBackgroundView::PCRoundBackgroundView(QWidget* parent)
    : QWidget(parent)
{
}

void PCRoundBackgroundView::paintEvent(QPaintEvent*)
{
    PCWindowBackgroundView::paintRoundBackground(this);
}

void PCRoundBackgroundView::mousePressEvent(QMouseEvent* event)
{
    PCWindowBackgroundView::moveWindowFrom(this, event);
}
