#include "PCMultiImageView.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QRectF inset(const QRectF& rect, qreal by)
{
    return rect.adjusted(by, by, -by, -by);
}

} // namespace

PCMultiImageView::PCMultiImageView(QWidget* parent) : PCImageView(parent) {}

void PCMultiImageView::setImages(const QList<QImage>& images)
{
    m_images = images;
    update();
}

void PCMultiImageView::setDrawMode(qint64 mode)
{
    m_drawMode = mode;
    update();
}

void PCMultiImageView::paintEvent(QPaintEvent*)
{
    if (m_images.isEmpty())
        return;
    QPainter painter(this);
    const auto shadowed = [&painter](const QRectF& rect) {
        QPainterPath path;
        path.addRect(rect);
        fillWithShadow(painter, path);
    };
    switch (m_drawMode) {
    case Single: {
        const QRectF r = inset(rect(), 3);
        shadowed(r);
        drawImage(painter, m_images.first(), r);
        break;
    }
    case Grid: {
        if (m_images.size() != 4)
            return;
        const QRectF r = inset(rect(), 3);
        shadowed(r);
        const qreal side = (r.height() - 1) / 2;
        for (int i = 0; i < 4; ++i)
            drawImage(painter, m_images.at(i), QRectF(r.x() + (i % 2) * side, r.y() + (i / 2) * side, side, side));
        break;
    }
    case Stack: {
        // Back to front: each picture further back is smaller and higher.
        for (qsizetype i = m_images.size() - 1; i >= 0; --i) {
            const QRectF r = inset(inset(rect(), 4), 4.0 * i).translated(0, -8.0 * i);
            shadowed(inset(r, 6));
            drawImage(painter, m_images.at(i), inset(r, 6));
        }
        break;
    }
    default:
        break;
    }
}
