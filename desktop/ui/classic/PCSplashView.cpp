#include "PCSplashView.h"

#include <QPainter>

PCSplashView::PCSplashView(QWidget* parent)
    : QWidget(parent), m_splashImage(QStringLiteral(":/images/bg_splash.png"))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void PCSplashView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawPixmap(rect(), m_splashImage);
}
