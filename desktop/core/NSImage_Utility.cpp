#include "NSImage_Utility.h"

#include "OBLSymbolArtwork.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QThread>

#include <QColor>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QtMath>

namespace {

// Where the covering image's origin goes, as fractions of the overhang
// (dx, dy) taken away: (−dx × x, −dy × y), in bottom-left coordinates.
struct AlignmentShift
{
    qreal x;
    qreal y;
};
constexpr AlignmentShift alignmentShifts[] = {
    {0.5, 0.5}, // centre
    {0.5, 1.0}, // top
    {0.0, 1.0}, // top left
    {1.0, 1.0}, // top right
    {0.0, 0.5}, // left
    {0.5, 0.0}, // bottom
    {0.0, 0.0}, // bottom left
    {1.0, 0.0}, // bottom right
    {1.0, 0.5}, // right
};

// The drag label's blue, as the platform stored it.
const QColor badgeLabelColor = QColor::fromRgbF(0.1568627506494522f, 0.686274528503418f, 0.8823529481887817f, 1.0f);

// The platform's dark grey: one third white.
const QColor frameGrey = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);

QImage canvas(QSizeF size)
{
    if (!(size.width() > 0) || !(size.height() > 0))
        return {};
    QImage image(qCeil(size.width()), qCeil(size.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A rectangle of bottom-left coordinates in Qt's top-left ones.
QRectF flipped(const QRectF& rect, qreal canvasHeight)
{
    return {rect.x(), canvasHeight - rect.y() - rect.height(), rect.width(), rect.height()};
}

void drawImage(QPainter& painter, const QRectF& target, const QImage& image, int interpolation)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform, interpolation != 1);
    painter.drawImage(target, image, QRectF(image.rect()));
}

void outline(QPainter& painter, const QRectF& rect, const QColor& color)
{
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
}

// The red count badge near the bottom right of a canvas of the given size.
void drawCountBadge(QPainter& painter, QSizeF canvasSize, long count)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(11);
    const QFontMetricsF metrics(font);
    const QString text = QString::number(count);
    const qreal textWidth = metrics.horizontalAdvance(text);
    const qreal textHeight = metrics.height();
    const qreal width = std::max<qreal>(20, textWidth + 10);
    const qreal left = canvasSize.width() - width - 5;
    const QRectF badge = flipped(QRectF(left, 10, width, 20), canvasSize.height());
    QPainterPath path;
    path.addRoundedRect(badge, width / 2, 10);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Qt::red);
    // The text's box has its bottom-left corner at the given point.
    const QPointF textOrigin(left + width / 2 - textWidth / 2, 20 - textHeight / 2);
    const qreal textTop = canvasSize.height() - textOrigin.y() - textHeight;
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(textOrigin.x(), textTop + metrics.ascent()), text);
}

QSizeF imageSize(const QImage& image)
{
    return image.deviceIndependentSize();
}

void save(const QImage& image, const QString& path, const char* format, int quality)
{
    if (image.isNull())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    if (writer.write(image))
        file.commit();
}

} // namespace

QSizeF scaledSizeToFitSize(QSizeF size, QSizeF box)
{
    const qreal w = size.width();
    const qreal h = size.height();
    if (!(w > 0) || !(h > 0))
        return {0, 0};
    if (h * box.width() > w * box.height())
        return {w * box.height() / h, box.height()};
    return {box.width(), h * box.width() / w};
}

QSizeF scaledSizeToCoverSize(QSizeF size, QSizeF box)
{
    const qreal w = size.width();
    const qreal h = size.height();
    if (!(w > 0) || !(h > 0))
        return {0, 0};
    const float r = float(h / w);
    const qreal e = qreal(r) * box.width();
    if (box.height() > e) {
        const float q = float(w / h);
        return {qreal(q) * box.height(), box.height()};
    }
    return {box.width(), e};
}

QSizeF scaledSizeToFitSize(const QImage& image, QSizeF box)
{
    return scaledSizeToFitSize(imageSize(image), box);
}

QSizeF scaledSizeToCoverSize(const QImage& image, QSizeF box)
{
    return scaledSizeToCoverSize(imageSize(image), box);
}

QImage scaledImageToFitSize(const QImage& image, QSizeF box, int interpolation, bool frame)
{
    QImage result = canvas(box);
    if (result.isNull() || image.isNull())
        return result;
    const QSizeF fitted = scaledSizeToFitSize(image, box);
    // Centred, so the same in either vertical direction.
    const QRectF target((box.width() - fitted.width()) * 0.5, (box.height() - fitted.height()) * 0.5,
                        fitted.width(), fitted.height());
    QPainter painter(&result);
    if (frame)
        painter.fillRect(target, Qt::white);
    drawImage(painter, target, image, interpolation);
    if (frame)
        outline(painter, target, frameGrey);
    return result;
}

QImage scaledImageToFitSize(const QImage& image, QSizeF box, bool frame)
{
    return scaledImageToFitSize(image, box, imageInterpolationHigh, frame);
}

QImage scaledImageToCoverSize(const QImage& image, QSizeF box, int interpolation, bool frame, int align)
{
    QImage result = canvas(box);
    if (result.isNull() || image.isNull())
        return result;
    const QSizeF covering = scaledSizeToCoverSize(image, box);
    const qreal dx = covering.width() - box.width();
    const qreal dy = covering.height() - box.height();
    const bool known = align >= 0 && align < int(std::size(alignmentShifts));
    const AlignmentShift shift = known ? alignmentShifts[align] : AlignmentShift{0, 0};
    const QRectF target = flipped(QRectF(QPointF(-dx * shift.x, -dy * shift.y), covering), box.height());
    QPainter painter(&result);
    painter.setClipRect(QRectF(QPointF(0, 0), box));
    drawImage(painter, target, image, interpolation);
    if (frame)
        outline(painter, QRectF(QPointF(0, 0), box), Qt::black);
    return result;
}

QImage scaledImageToRealFitSize(const QImage& image, QSizeF box)
{
    const QSizeF fitted = scaledSizeToFitSize(image, box);
    QImage result = canvas(fitted);
    if (result.isNull())
        return result;
    QPainter painter(&result);
    drawImage(painter, QRectF(QPointF(0, 0), fitted), image, imageInterpolationHigh);
    return result;
}

QImage drawImageWithBadgeNumber(const QImage& image, long count)
{
    const QSizeF size = imageSize(image);
    const bool badge = count >= 2;
    const QSizeF canvasSize = badge ? size + QSizeF(20, 20) : size;
    QImage result = canvas(canvasSize);
    if (result.isNull())
        return result;
    QPainter painter(&result);
    painter.setOpacity(0.4);
    // At (0, 0), or 20 points up from the bottom when the badge is drawn.
    painter.drawImage(flipped(QRectF(QPointF(0, badge ? 20 : 0), size), canvasSize.height()), image);
    painter.setOpacity(1.0);
    if (badge)
        drawCountBadge(painter, canvasSize, count);
    return result;
}

QImage drawImageWithBadgeNumber(const QString& text, long count)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(13);
    const QFontMetricsF metrics(font);
    const qreal textWidth = metrics.horizontalAdvance(text);
    const qreal textHeight = metrics.height();
    const QSizeF canvasSize(textWidth + 30, textHeight + 24);
    QImage result = canvas(canvasSize);
    if (result.isNull())
        return result;
    QPainter painter(&result);
    painter.fillRect(flipped(QRectF(0, 20, textWidth + 10, textHeight + 4), canvasSize.height()), badgeLabelColor);
    // Drawn in (5, −2, width, height): the first line's top is 2 points
    // below the canvas's top.
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, canvasSize.width());
    painter.drawText(QPointF(5, 2 + metrics.ascent()), shown);
    if (count >= 2)
        drawCountBadge(painter, canvasSize, count);
    return result;
}

void saveAsJpeg(const QImage& image, const QString& path)
{
    save(image, path, "jpeg", 60);
}

void saveAsPNG(const QImage& image, const QString& path)
{
    save(image, path, "png", -1);
}

QImage initWithCGImage(const QImage& cgImage)
{
    if (cgImage.isNull())
        return {};
    return cgImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

namespace {
// Set by tests before controls are made and put back after; read on the GUI
// thread and by workers drawing thumbnails, so guarded.
QMutex imageSourceLock;
OBLImageSource& imageSource()
{
    static OBLImageSource source;
    return source;
}
}

QImage resourceImageNamed(const QString& name)
{
    if (name.isEmpty())
        return {};
    QImage image(QStringLiteral(":/") + name);
    if (image.isNull())
        image.load(QStringLiteral(":/%1.png").arg(name));
    if (image.isNull() && image.load(QStringLiteral(":/images/%1.png").arg(name)))
        return symbolArtwork(name, image);
    return image;
}

QImage imageNamed_2(const QString& name)
{
    OBLImageSource source;
    {
        QMutexLocker lock(&imageSourceLock);
        source = imageSource();
    }
    if (source)
        return name.isEmpty() ? QImage() : source(name);
    // The artwork is compiled in and never changes, and views ask for the
    // same few pictures every time they bind a row or a tile: each name is
    // read once (a name without a picture too).
    static QMutex decodedLock;
    static QHash<QString, QImage> decoded;
    {
        QMutexLocker lock(&decodedLock);
        if (const auto found = decoded.constFind(name); found != decoded.constEnd())
            return *found;
    }
    const QImage image = resourceImageNamed(name);
    // A symbol is drawn on the GUI thread only: what a worker read first must
    // not stand in for it later.
    const QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread() && !symbolNameForArtwork(name).isEmpty())
        return image;
    QMutexLocker lock(&decodedLock);
    decoded.insert(name, image);
    return image;
}

void setImageNamedSource(OBLImageSource source)
{
    QMutexLocker lock(&imageSourceLock);
    imageSource() = std::move(source);
}
