#include "DCImageUtility.h"

#include "DCImageEditError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QTransform>

#include <cerrno>
#include <cstring>
#include <iterator>

#include <unistd.h>

namespace {

// The EXIF orientation (1 to 8) undone as a mirror, a flip, then a quarter
// turn clockwise.
struct UprightTurn
{
    bool mirror;
    bool flip;
    bool quarter;
};
constexpr UprightTurn uprightTurns[] = {
    {false, false, false}, {true, false, false}, {true, true, false}, {false, true, false},
    {false, true, true},   {false, false, true}, {true, false, true}, {true, true, true},
};

} // namespace

DCImageSource::DCImageSource(QString path, QByteArray contents, QByteArray format, OBLPhotoMetadata metadata)
    : m_path(std::move(path))
    , m_contents(std::move(contents))
    , m_format(std::move(format))
    , m_metadata(std::move(metadata))
{
}

int DCImageSource::imageCount() const
{
    QBuffer buffer;
    buffer.setData(m_contents);
    QImageReader reader(&buffer, m_format);
    return reader.canRead() ? std::max(reader.imageCount(), 1) : 0;
}

QVariantMap DCImageSource::properties() const
{
    QBuffer buffer;
    buffer.setData(m_contents);
    QImageReader reader(&buffer, m_format);
    const QSize size = reader.size();
    return {{QStringLiteral("PixelWidth"), size.width()},
            {QStringLiteral("PixelHeight"), size.height()},
            {QStringLiteral("Orientation"), m_metadata.orientation()}};
}

QImage DCImageSource::image() const
{
    QBuffer buffer;
    buffer.setData(m_contents);
    QImageReader reader(&buffer, m_format);
    // The orientation comes from the metadata the saves reset, not from
    // whatever tags each Qt plug-in honours.
    reader.setAutoTransform(false);
    return DCImageUtility::uprightImage(reader.read(), m_metadata.orientation());
}

std::shared_ptr<DCImageSource> DCImageUtility::loadImageSourceFromContentsOfFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray contents = file.readAll();
    QByteArray format;
    {
        QBuffer buffer(&contents);
        QImageReader reader(&buffer);
        if (!reader.canRead())
            return nullptr;
        format = reader.format();
    }
    OBLPhotoMetadata metadata;
    // Pixels without readable metadata are still a picture to edit.
    metadata.readFromData(contents, nullptr);
    return std::make_shared<DCImageSource>(path, std::move(contents), format, std::move(metadata));
}

QImage DCImageUtility::uprightImage(const QImage& image, int orientation)
{
    if (image.isNull() || orientation < 1 || orientation > int(std::size(uprightTurns)))
        return image;
    const UprightTurn& turn = uprightTurns[orientation - 1];
    QImage turned = image.mirrored(turn.mirror, turn.flip);
    if (turn.quarter)
        turned = turned.transformed(QTransform().rotate(90));
    return turned;
}

bool DCImageUtility::writeContentsToFile(const QString& path, const QByteArray& contents, OBLError* error)
{
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        DCImageEditError::set(error, DCImageEditError::noSuchFile,
                              QStringLiteral("the folder of \"%1\" does not exist").arg(path));
        return false;
    }
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk, a size limit) shows in
    // write's count: a buffered one is dropped without an error at commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        DCImageEditError::set(error, DCImageEditError::writeUnknown, file.errorString());
        return false;
    }
    if (file.write(contents) != contents.size() || file.size() != contents.size()) {
        DCImageEditError::set(error, DCImageEditError::writeUnknown,
                              QStringLiteral("\"%1\" could not be written whole: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    // On the disk before the rename makes it the file at path, so that a
    // crash cannot leave a renamed but empty picture.
    if (::fsync(file.handle()) != 0) {
        const QString reason = QString::fromLocal8Bit(strerror(errno));
        DCImageEditError::set(error, DCImageEditError::writeUnknown,
                              QStringLiteral("\"%1\" could not be synced: %2").arg(path, reason));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        DCImageEditError::set(error, DCImageEditError::writeUnknown, file.errorString());
        return false;
    }
    return true;
}

QSizeF DCImageUtility::fitSize(const QSizeF& size, const QSizeF& inSize)
{
    double width = size.width();
    double height = size.height();
    if (height != 0 && height > inSize.height()) {
        const double factor = inSize.height() / height;
        width *= factor;
        height *= factor;
    }
    if (width != 0 && width >= inSize.width()) {
        const double factor = inSize.width() / width;
        width *= factor;
        height *= factor;
    }
    return {width, height};
}

QSizeF DCImageUtility::fitoutSize(const QSizeF& size, const QSizeF& inSize)
{
    double width = size.width();
    double height = size.height();
    if (height != 0 && height > inSize.height()) {
        const double factor = inSize.height() / height;
        width *= factor;
        height *= factor;
    }
    if (width != 0 && width < inSize.width()) {
        const double factor = inSize.width() / width;
        width *= factor;
        height *= factor;
    }
    return {width, height};
}

QRectF DCImageUtility::frameSize(const QSizeF& size, const QSizeF& inSize)
{
    const QSizeF fitted = fitSize(size, inSize);
    const float x = float((inSize.width() - fitted.width()) * 0.5);
    const float y = float((inSize.height() - fitted.height()) * 0.5);
    return {x, y, fitted.width(), fitted.height()};
}

double DCImageUtility::degreesToRadians(double degrees)
{
    return degrees * 3.141592653589793 / 180.0;
}

QImage DCImageUtility::loadImageFromContentsOfFile(const QString& path, double withMaxPixelSize)
{
    const auto source = loadImageSourceFromContentsOfFile(path);
    if (!source)
        return {};
    QImage image = source->image();
    if (image.isNull() || withMaxPixelSize <= 0)
        return image;
    const int longest = std::max(image.width(), image.height());
    if (longest <= withMaxPixelSize)
        return image;
    return image.scaled(QSizeF(image.size()).scaled(withMaxPixelSize, withMaxPixelSize, Qt::KeepAspectRatio).toSize(),
                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QTransform DCImageUtility::yUpTransform(qreal height)
{
    return QTransform(1, 0, 0, -1, 0, height);
}

void DCImageUtility::drawImageInRect(QPainter* painter, const QRectF& rect, const QImage& image)
{
    if (!painter || image.isNull())
        return;
    painter->save();
    // The frame is y-up and the image's rows run downwards: flip about the
    // rectangle's top edge so that row 0 lands there.
    painter->translate(rect.x(), rect.y() + rect.height());
    painter->scale(1, -1);
    painter->drawImage(QRectF(0, 0, rect.width(), rect.height()), image);
    painter->restore();
}
