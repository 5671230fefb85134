#include "PCImageView.h"

#include "PCMainWindow.h"
#include "PCRightMouseDownView.h"
#include "QVBaseWindowController.h"
#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr qreal kThumbnailInset = 3.0;
constexpr int kShadowBlur = 3;
// Three box passes of one point spread the shadow over about three points,
// as a blur radius of 3 does.
constexpr int kShadowBoxRadius = 1;
constexpr QPointF kShadowOffset{3.0, 3.0};
constexpr qreal kShadowOpacity = 0.5;

// Qt hands a blend of 96 lines or more to its pool threads and waits for
// them all; for a thumbnail the hand-over costs more than the lines, and on
// a busy machine the wait for every pool thread far more. A picture's
// drawing is done in bands below that instead: the same pixels, each
// blended once, as the bands lie on whole pixels and do not overlap.
template<class Paint>
void paintInBands(QPainter& painter, const QRectF& area, const Paint& paint)
{
    constexpr int band = 64;
    const QTransform& transform = painter.transform();
    const bool onGrid = transform.type() <= QTransform::TxTranslate && transform.dx() == std::round(transform.dx())
                        && transform.dy() == std::round(transform.dy());
    const QRect whole = area.toAlignedRect();
    if (!onGrid || whole.height() < 96) {
        paint();
        return;
    }
    for (int top = whole.top(); top <= whole.bottom(); top += band) {
        painter.save();
        painter.setClipRect(QRect(whole.left(), top, whole.width(), std::min(band, whole.bottom() + 1 - top)),
                            Qt::IntersectClip);
        paint();
        painter.restore();
    }
}

// Three box passes come close to a Gaussian's soft edge; the shadow is
// black, so only alpha is blurred. The image is walked through its bits:
// a pixel accessor per pixel would check for sharing on every call.
void blurAlpha(QImage& image, int radius)
{
    const int w = image.width();
    const int h = image.height();
    if (w == 0 || h == 0)
        return;
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    std::vector<int> line(static_cast<size_t>(std::max(w, h)));
    const auto pass = [&](bool horizontal) {
        const int length = horizontal ? w : h;
        const int lines = horizontal ? h : w;
        const qsizetype step = horizontal ? 1 : stride;
        for (int l = 0; l < lines; ++l) {
            QRgb* first = horizontal ? bits + l * stride : bits + l;
            for (int i = 0; i < length; ++i)
                line[static_cast<size_t>(i)] = qAlpha(first[i * step]);
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < length) ? line[static_cast<size_t>(i)] : 0;
            for (int i = 0; i < length; ++i) {
                const int alpha = sum / (2 * radius + 1);
                first[i * step] = qRgba(0, 0, 0, alpha);
                const int out = i - radius;
                const int in = i + radius + 1;
                sum -= (out >= 0) ? line[static_cast<size_t>(out)] : 0;
                sum += (in < length) ? line[static_cast<size_t>(in)] : 0;
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
}

// The blurred shadow of a path, drawn from origin. A grid repaints the same
// few picture frames over and over, so the shadows of rectangles are kept
// by size and by where they fall within a pixel (main thread only, as all
// painting is).
QImage shadowOfPath(const QPainterPath& path, const QPoint& origin, const QSize& size)
{
    const auto render = [&] {
        QImage shadow(size, QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::transparent);
        {
            QPainter shadowPainter(&shadow);
            shadowPainter.setRenderHint(QPainter::Antialiasing);
            shadowPainter.translate(-origin);
            shadowPainter.fillPath(path, Qt::black);
        }
        blurAlpha(shadow, kShadowBoxRadius);
        // At half opacity once here rather than at every paint: an opacity
        // on the painter sends each draw through a slower blend.
        auto* bits = reinterpret_cast<QRgb*>(shadow.bits());
        const qsizetype count = shadow.sizeInBytes() / qsizetype(sizeof(QRgb));
        const int opacity = qRound(kShadowOpacity * 256);
        for (qsizetype i = 0; i < count; ++i)
            bits[i] = qRgba(0, 0, 0, (qAlpha(bits[i]) * opacity) >> 8);
        return shadow;
    };
    const QRectF bounds = path.boundingRect();
    QPainterPath asRect;
    asRect.addRect(bounds);
    if (path != asRect)
        return render();
    // Frames are laid out on whole or half points: an 64th of a pixel tells
    // every placement apart.
    const auto sixtyFourths = [](qreal v) { return qRound64(v * 64); };
    const QPointF within = bounds.topLeft() - QPointF(origin);
    const std::array<qint64, 4> key{sixtyFourths(within.x()), sixtyFourths(within.y()), sixtyFourths(bounds.width()),
                                    sixtyFourths(bounds.height())};
    static std::map<std::array<qint64, 4>, QImage> kept;
    if (const auto found = kept.find(key); found != kept.end() && found->second.size() == size)
        return found->second;
    if (kept.size() >= 64)
        kept.clear();
    return kept[key] = render();
}

bool isPictureExtension(const QString& suffix)
{
    // "jpge" as the tree has always spelt it: ".jpeg" files are not covered.
    static const QStringList extensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpge"),
                                        QStringLiteral("bmp")};
    return extensions.contains(suffix.toLower());
}

} // namespace

PCImageView::PCImageView(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
}

PCImageView::~PCImageView()
{
    endDropCursor();
}

void PCImageView::setImage(const QImage& image)
{
    if (m_draggedImage) {
        m_draggedImage = false;
        return;
    }
    m_image = image;
    update();
}

QSizeF PCImageView::scaledSize(const QSizeF& size, const QSizeF& toCoverSize)
{
    if (size == toCoverSize)
        return size;
    // Single precision, as the sizes were always computed.
    const float heightByWidth = static_cast<float>(size.height()) / static_cast<float>(size.width());
    const qreal scaledHeight = heightByWidth * toCoverSize.width();
    if (toCoverSize.height() > scaledHeight) {
        const float widthByHeight = static_cast<float>(size.width()) / static_cast<float>(size.height());
        return {widthByHeight * toCoverSize.height(), toCoverSize.height()};
    }
    return {toCoverSize.width(), scaledHeight};
}

void PCImageView::fillWithShadow(QPainter& painter, const QPainterPath& path)
{
    const int margin = 3 * kShadowBlur + 1;
    const QRectF bounds = path.boundingRect();
    if (bounds.isEmpty())
        return;
    const QPoint origin = (bounds.topLeft() - QPointF(margin, margin)).toPoint();
    const QSize size = (bounds.size() + QSizeF(2 * margin + 1, 2 * margin + 1)).toSize();
    const QImage shadow = shadowOfPath(path, origin, size);
    const QPointF at = QPointF(origin) + kShadowOffset;
    paintInBands(painter, QRectF(at, QSizeF(shadow.size())), [&] { painter.drawImage(at, shadow); });
    painter.save();
    paintInBands(painter, bounds, [&] { painter.fillPath(path, Qt::black); });
    painter.restore();
}

void PCImageView::drawImage(QPainter& painter, const QImage& image, const QRectF& rect)
{
    if (image.isNull())
        return;
    const qreal w = image.width();
    const qreal h = image.height();
    const qreal side = std::min(w, h);
    const QRectF square((w - side) / 2, (h - side) / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    paintInBands(painter, rect, [&] { painter.drawImage(rect, image, square); });
    painter.restore();
}

void PCImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    const QRectF r = QRectF(rect()).adjusted(kThumbnailInset, kThumbnailInset, -kThumbnailInset, -kThumbnailInset);
    QPainterPath path;
    path.addRect(r);
    fillWithShadow(painter, path);
    drawImage(painter, m_image, r);
}

void PCImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        PCRightMouseDownView::passRightMouseDown(this, event);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PCImageView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

bool PCImageView::dropAllowedNow()
{
    // Without a root window nothing would import the drop.
    PCMainWindow* window = PCMainWindow::mainWindowReference();
    if (!window || !window->acceptDropInEventView())
        return false;
    PCMediaViewController* active = PCMainWindow::getActiveController();
    return active && active->acceptDrop() && QVBaseWindowController::openModalWindowCount() <= 0;
}

bool PCImageView::isDroppedImageFile(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return false;
    const QFileInfo first(urls.first().toLocalFile());
    return first.exists() && !first.isDir() && isPictureExtension(first.suffix());
}

void PCImageView::showDropCursor(bool accepted)
{
    const QCursor cursor(accepted ? Qt::DragCopyCursor : Qt::ForbiddenCursor);
    // Updates change the cursor pushed on entry instead of piling up more,
    // so that leaving the view restores the one shown before the drag.
    if (m_cursorPushed) {
        QApplication::changeOverrideCursor(cursor);
        return;
    }
    QApplication::setOverrideCursor(cursor);
    m_cursorPushed = true;
}

void PCImageView::endDropCursor()
{
    if (!m_cursorPushed)
        return;
    QApplication::restoreOverrideCursor();
    m_cursorPushed = false;
}

void PCImageView::dragEnterEvent(QDragEnterEvent* event)
{
    const bool accepted = dropAllowedNow();
    showDropCursor(accepted);
    if (accepted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PCImageView::dragMoveEvent(QDragMoveEvent* event)
{
    const bool accepted = dropAllowedNow();
    showDropCursor(accepted);
    if (accepted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PCImageView::dragLeaveEvent(QDragLeaveEvent* event)
{
    endDropCursor();
    event->accept();
}

void PCImageView::dropEvent(QDropEvent* event)
{
    endDropCursor();
    const QMimeData* data = event->mimeData();
    if (data && isDroppedImageFile(*data))
        m_draggedImage = true;
    // The drop's own data goes with the event: a copy of its file list.
    auto dropped = std::make_shared<QMimeData>();
    if (data)
        dropped->setUrls(data->urls());
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_DRAGOPERATION), std::move(dropped)));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
