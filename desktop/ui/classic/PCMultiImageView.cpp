#include "PCMultiImageView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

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
        QList<QRectF> pictures;
        for (qsizetype i = 0; i < m_images.size(); ++i)
            pictures.append(inset(inset(inset(rect(), 4), 4.0 * i).translated(0, -8.0 * i), 6));
        // Each picture's frame is filled opaquely over whatever lies behind
        // it, and a picture further back is narrower, lower-ending and
        // higher-starting than the one before it: outside that frame it
        // shows only in a band above it (picture and shadow) and in the
        // shadow's strip to its right. Drawing just there gives the same
        // pixels for a fraction of the scaling. Frames off the pixel grid
        // are drawn whole.
        const bool onGrid = std::all_of(pictures.cbegin(), pictures.cend(),
                                        [](const QRectF& r) { return QRectF(r.toRect()) == r; });
        const QRect bounds = rect();
        for (qsizetype i = m_images.size() - 1; i >= 0; --i) {
            if (!onGrid || i == 0) {
                painter.setClipping(false);
                shadowed(pictures.at(i));
                drawImage(painter, m_images.at(i), pictures.at(i));
                continue;
            }
            const QRect front = pictures.at(i - 1).toRect();
            const QRect above(bounds.left(), bounds.top(), bounds.width(), front.top() - bounds.top());
            const QRect right(front.right() + 1, front.top(), bounds.right() - front.right(),
                              bounds.bottom() - front.top() + 1);
            if (!above.isEmpty()) {
                painter.setClipRect(above);
                shadowed(pictures.at(i));
                drawImage(painter, m_images.at(i), pictures.at(i));
            }
            if (!right.isEmpty()) {
                painter.setClipRect(right);
                shadowed(pictures.at(i));
            }
        }
        break;
    }
    default:
        break;
    }
}
