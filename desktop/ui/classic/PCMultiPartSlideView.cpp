#include "PCMultiPartSlideView.h"

#include "NSImage_Utility.h"
#include "PCThreePartImage.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

PCMultiPartSlideView::PCMultiPartSlideView(QWidget* parent)
    : QWidget(parent), m_bgLeftImage(imageNamed_2(QStringLiteral("bg_player_progress_left"))),
      m_bgMiddleImage(imageNamed_2(QStringLiteral("bg_player_progress_middle"))),
      m_bgRightImage(imageNamed_2(QStringLiteral("bg_player_progress_right")))
{
}

PCMultiPartSlideView::~PCMultiPartSlideView() = default;

QList<QRectF> PCMultiPartSlideView::partFrames(const QList<PCDarwPartPtr>& parts, const QRectF& bounds)
{
    const QRectF inner = bounds.adjusted(1, 2, -1, -2);
    QList<QRectF> frames;
    double cursor = inner.left();
    for (const PCDarwPartPtr& part : parts) {
        // A share that is not a number (a storage of no size) draws nothing.
        if (!part || !std::isfinite(part->drawLength) || part->drawLength <= 0)
            continue;
        const double width = part->drawLength * inner.width();
        QRectF frame(cursor, inner.top(), cursor == inner.left() ? width + 2 : width, inner.height());
        cursor += width;
        // Shares that add up to more than the storage stop at the bar's end.
        frame.setRight(std::min(frame.right(), inner.right()));
        if (frame.width() > 0)
            frames.append(frame);
    }
    return frames;
}

void PCMultiPartSlideView::drawBackground(QPainter& painter)
{
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    PCThreePartImage::draw(painter, QRectF(rect()), m_bgLeftImage, m_bgMiddleImage, m_bgRightImage, false);
}

void PCMultiPartSlideView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawBackground(painter);
    const QList<QRectF> frames = partFrames(m_drawPartArray, QRectF(rect()));
    qsizetype frame = 0;
    for (const PCDarwPartPtr& part : m_drawPartArray) {
        if (!part || !std::isfinite(part->drawLength) || part->drawLength <= 0)
            continue;
        if (frame >= frames.size())
            break;
        const QRectF& fill = frames.at(frame);
        if (frame == 0) {
            QPainterPath rounded;
            rounded.addRoundedRect(fill, 3, 3);
            painter.fillPath(rounded, part->drawColor);
        } else {
            painter.fillRect(fill, part->drawColor);
        }
        ++frame;
    }
}
