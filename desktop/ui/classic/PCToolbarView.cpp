#include "PCToolbarView.h"

#include "NSImage_Utility.h"

#include <QMouseEvent>
#include <QPainter>

PCToolbarView::PCToolbarView(QWidget* parent) : QWidget(parent) {}

void PCToolbarView::setBgImage(const QImage& image)
{
    m_bgImage = image;
    QWidget::update();
}

QList<QPoint> PCToolbarView::tileOrigins(const QSize& tile, const QSize& strip)
{
    QList<QPoint> origins;
    // A picture without size would never advance.
    if (tile.width() <= 0 || tile.height() <= 0)
        return origins;
    for (int y = 0; y <= strip.height(); y += tile.height())
        for (int x = 0; x <= strip.width(); x += tile.width())
            origins.append(QPoint(x, y));
    return origins;
}

void PCToolbarView::paintEvent(QPaintEvent*)
{
    if (m_bgImage.isNull())
        m_bgImage = imageNamed_2(QStringLiteral("bg_toolbar"));
    if (m_bgImage.isNull())
        return;
    const QSize tile(int(m_bgImage.width()), int(m_bgImage.height()));
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    // The frames keep y-up numbers: row 0 lies at the strip's bottom edge.
    for (const QPoint& origin : tileOrigins(tile, size()))
        painter.drawImage(QRect(QPoint(origin.x(), height() - origin.y() - tile.height()), tile), m_bgImage);
}

void PCToolbarView::mousePressEvent(QMouseEvent* event)
{
    // Taken here so that no window below starts a move from the strip.
    event->accept();
}
