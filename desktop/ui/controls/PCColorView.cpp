#include "PCColorView.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>

namespace {

constexpr int kInset = 3;
constexpr int kShadowOffset = 3;
constexpr qreal kShadowBlur = 3;

// The swatch's shadow: black at half opacity, blurred, in an image the size
// of the view.
QImage shadowFor(QSize viewSize, const QRect& swatch)
{
    QPixmap sharp(viewSize);
    sharp.fill(Qt::transparent);
    {
        QPainter painter(&sharp);
        painter.fillRect(swatch.translated(kShadowOffset, kShadowOffset), QColor(0, 0, 0, 128));
    }
    QGraphicsScene scene;
    QGraphicsPixmapItem item(sharp);
    auto* blur = new QGraphicsBlurEffect; // owned by the item
    blur->setBlurRadius(kShadowBlur * 2);
    item.setGraphicsEffect(blur);
    scene.addItem(&item);
    QImage blurred(viewSize, QImage::Format_ARGB32_Premultiplied);
    blurred.fill(Qt::transparent);
    {
        QPainter painter(&blurred);
        scene.render(&painter, QRectF(), QRectF(QPointF(0, 0), viewSize));
    }
    scene.removeItem(&item);
    return blurred;
}

} // namespace

PCColorView::PCColorView(QWidget* parent)
    : QWidget(parent)
{
}

void PCColorView::setColor(const QColor& colour)
{
    m_color = colour;
    update();
}

void PCColorView::paintEvent(QPaintEvent*)
{
    const QRect swatch = rect().adjusted(kInset, kInset, -kInset, -kInset);
    if (swatch.isEmpty() || !m_color.isValid())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, shadowFor(size(), swatch));
    painter.fillRect(swatch, m_color);
}
