#include "WallpaperIO.h"

#include "DCDevice.h"
#include "RUDURDiverseService.h"
#include "RUDURPlatformService.h"
#include "WSScreenDimension.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVariantMap>

#include <cmath>

namespace phonio {

namespace {

constexpr qint32 trailerSize = 20;

QByteArray jpegOf(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG"))
        return {};
    return bytes;
}

} // namespace

quint32 getint(const QByteArray& buffer, qint32* cursor, qint32 count)
{
    if (count < 1 || !cursor)
        return 0;
    quint32 value = 0;
    const qint32 start = *cursor;
    for (qint32 i = 0; i < std::min(count, 4); ++i) {
        const qint64 at = qint64(start) + i;
        if (at < 0 || at >= buffer.size())
            return 0;
        value |= quint32(quint8(buffer.at(qsizetype(at)))) << (8 * i);
    }
    *cursor = start + count;
    return value;
}

std::optional<QImage> cpbitmapPicture(const QByteArray& file)
{
    if (file.size() < trailerSize)
        return std::nullopt;
    const QByteArray trailer = file.right(trailerSize);
    qint32 cursor = 0;
    const quint32 width = getint(trailer, &cursor, 4);
    const quint32 height = getint(trailer, &cursor, 4);
    // A zero side makes no picture; a side beyond any screen is a broken or
    // hostile file, refused before its pixels are allocated.
    if (width == 0 || height == 0 || width > maxWallpaperSide || height > maxWallpaperSide)
        return std::nullopt;
    const quint64 pixelBytes = quint64(width) * height * 4;
    if (pixelBytes > quint64(file.size() - trailerSize))
        return std::nullopt;
    QImage picture(int(width), int(height), QImage::Format_RGBA8888);
    if (picture.isNull())
        return std::nullopt;
    const auto* source = reinterpret_cast<const uchar*>(file.constData());
    for (int y = 0; y < int(height); ++y) {
        const uchar* row = source + qsizetype(y) * width * 4;
        uchar* target = picture.scanLine(y);
        for (quint32 x = 0; x < width; ++x) {
            // Blue and red change places: the file is blue, green, red, alpha.
            target[4 * x] = row[4 * x + 2];
            target[4 * x + 1] = row[4 * x + 1];
            target[4 * x + 2] = row[4 * x];
            target[4 * x + 3] = row[4 * x + 3];
        }
    }
    return picture;
}

QImage framedWallpaper(const QImage& source, const std::optional<ScreenSize>& screen)
{
    QImage picture = source;
    if (screen && screen->height != 0 && screen->width != 0) {
        const bool upright = screen->rotationDegree % 180 == 0;
        const int a = upright ? screen->height : screen->width;
        const int b = upright ? screen->width : screen->height;
        const int w = picture.width();
        const int h = picture.height();
        if (h > a || w > b) {
            const float f = std::min(float(h) / float(a), float(w) / float(b));
            const int newHeight = int(std::ceil(float(h) / f));
            const int newWidth = int(std::ceil(float(w) / f));
            picture = picture.scaled(newWidth, newHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    const int w = picture.width();
    const int h = picture.height();
    const int side = std::max(w, h);
    QImage canvas(side, side, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (h > w)
        painter.drawImage(QPoint((side - w) / 2, 0), picture);
    else
        painter.drawImage(QPoint(0, (side - h) / 2), picture);
    painter.end();
    return canvas;
}

std::unique_ptr<WallpaperIO> WallpaperIO::initWithDevice(const std::shared_ptr<DCDevice>& device)
{
    std::unique_ptr<WallpaperIO> io(new WallpaperIO);
    io->resetDevice(device);
    return io;
}

QString WallpaperIO::localPicturePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/Pimora/iphoneBackground.jpg");
}

std::any WallpaperIO::getRecord(qint64)
{
    const QByteArray picture = guarded<QByteArray>(
        [](DCDevice& device, OBLError* error) { return RUDURDiverseServiceGetWallpaper(device, defaultTimeout, error); });
    return picture.isEmpty() ? std::any() : std::any(picture);
}

std::any WallpaperIO::getList()
{
    QList<QByteArray> list;
    const std::any picture = getRecord(0);
    if (const auto* bytes = std::any_cast<QByteArray>(&picture))
        list << *bytes;
    return list;
}

std::any WallpaperIO::addRecord(const std::any& record)
{
    clearLastError();
    const auto* keys = std::any_cast<QVariantMap>(&record);
    const std::shared_ptr<DCDevice> device = dcDevice();
    if (!keys || !device)
        return {};
    const QString filePath = keys->value(QStringLiteral("FilePath")).toString();
    const QString storageType = keys->value(QStringLiteral("StorageType"), QStringLiteral("externalStorage")).toString();
    const bool overwrite = keys->value(QStringLiteral("Overwrite")).toBool();
    QString phonePath = keys->value(QStringLiteral("RealName")).toString();
    if (phonePath.isEmpty())
        return {};
    if (phonePath.toLower().endsWith(QStringLiteral(".cpbitmap")))
        phonePath = phonePath.left(phonePath.size() - 9) + QStringLiteral(".jpg");

    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<QImage> picture = cpbitmapPicture(file.readAll());
    // Without a picture nothing is sent: not an earlier run's file either.
    if (!picture)
        return {};
    const QByteArray jpeg = jpegOf(*picture);
    const QString local = localPicturePath();
    QDir().mkpath(QFileInfo(local).absolutePath());
    QSaveFile saved(local);
    if (jpeg.isEmpty() || !saved.open(QIODevice::WriteOnly) || saved.write(jpeg) != jpeg.size() || !saved.commit())
        return {};

    if (!device->sendNormalFile(local, storageType, phonePath, overwrite, nullptr))
        return false;

    bool threw = false;
    const auto screen = guarded<std::shared_ptr<WSScreenDimension>>(
        [](DCDevice& d, OBLError* error) { return RUDURPlatformServiceGetScreenSize(d, defaultTimeout, error); },
        &threw);
    if (storedError())
        return {};
    std::optional<ScreenSize> size;
    if (screen)
        size = ScreenSize{screen->Width(), screen->Height(), screen->RotationDegree()};
    const QByteArray framed = jpegOf(framedWallpaper(QImage::fromData(jpeg, "JPEG"), size));

    bool set = true;
    const bool answer = guarded<bool>(
        [&](DCDevice& d, OBLError* error) { return RUDURDiverseServiceSetWallpaper(d, framed, defaultTimeout, error); },
        &threw);
    if (!threw)
        set = answer;
    return set;
}

} // namespace phonio
