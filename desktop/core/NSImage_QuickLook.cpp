#include "NSImage_QuickLook.h"

#include "OBLQuickLook.h"

#include <QBuffer>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QImageWriter>
#include <QtMath>

namespace {

QSize pixelSize(QSizeF size)
{
    if (!(size.width() > 0) || !(size.height() > 0))
        return {};
    return {qCeil(size.width()), qCeil(size.height())};
}

} // namespace

QImage quickLookImageByPath(const QString& path, QSizeF withMaxSize)
{
    if (path.isEmpty() || pixelSize(withMaxSize).isEmpty())
        return {};
    return OBLQuickLook::thumbnailOfFile(path, pixelSize(withMaxSize));
}

QByteArray imageData(const QString& path, QSizeF ofSize)
{
    const QImage thumbnail = quickLookImageByPath(path, ofSize);
    if (thumbnail.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    if (!writer.write(thumbnail))
        return {};
    return data;
}

// The stand-in makes the same picture in icon mode and without it.
QImage imageWithPreviewOfFileAtPath(const QString& path, QSizeF ofSize, bool)
{
    const QImage thumbnail = quickLookImageByPath(path, ofSize);
    if (!thumbnail.isNull())
        return thumbnail;
    const QSize size = pixelSize(ofSize);
    if (size.isEmpty())
        return {};
    const QIcon icon = QFileIconProvider().icon(QFileInfo(path));
    const QImage image = icon.pixmap(size).toImage();
    if (image.isNull())
        return {};
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
