#include "WallpaperSyncMigrationPhone.h"

#include "DeviceIO.h"
#include "MigrationItem.h"
#include "MigrationPathFilter.h"
#include "PCLogControl.h"
#include "WallpaperImage.h"
#include "iTunesDataReader.h"

#include "WSScreenDimension.h"

#include <QBuffer>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

QByteArray wallpaperPng(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool writeStagedWallpaper(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

WallpaperSyncMigrationPhone::WallpaperSyncMigrationPhone(std::shared_ptr<DeviceIO> io)
    : WallpaperSyncPhone(std::move(io))
{
}

WallpaperSyncMigrationPhone::~WallpaperSyncMigrationPhone() = default;

void WallpaperSyncMigrationPhone::setStorageType(const QString& storageType)
{
    m_storageType = storageType.isEmpty() ? QStringLiteral("externalStorage") : storageType;
}

QString WallpaperSyncMigrationPhone::wallpaperFolder()
{
    if (m_initExistOldPath)
        return m_wallpaperPath;
    m_initExistOldPath = true;
    // Without a serial number fit for a folder name the wallpaper file has
    // no folder on the phone (the wallpaper is still set).
    const QString serial =
        MigrationPathFilter::pathStep(m_iTunesDataReader ? m_iTunesDataReader->serialNumber() : QString());
    if (serial.isNull())
        return m_wallpaperPath;
    const QString oldPath = QStringLiteral("/OBL/%1/iTunes/Wallpaper").arg(serial);
    m_existOldPath = deviceIO() && deviceIO()->existPath(oldPath, m_storageType);
    if (m_existOldPath) {
        m_wallpaperPath = oldPath;
        return m_wallpaperPath;
    }
    QString deviceName;
    if (m_iTunesDataReader) {
        for (const QVariant& entry : m_iTunesDataReader->listIPhoneBackupFolders()) {
            const QVariantMap backup = entry.toMap();
            if (backup.value(QStringLiteral("Serial Number")).toString() == serial) {
                deviceName = backup.value(QStringLiteral("Device Name")).toString();
                break;
            }
        }
    }
    // A name unfit for a folder is left out, as a missing one is.
    const QString named = MigrationPathFilter::pathStep(QStringLiteral("%1_%2").arg(deviceName, serial));
    m_wallpaperPath = MigrationPathFilter::pathStep(deviceName).isNull() || named.isNull()
                          ? QStringLiteral("/Pictures/%1/Wallpaper").arg(serial)
                          : QStringLiteral("/Pictures/%1/Wallpaper").arg(named);
    return m_wallpaperPath;
}

QImage WallpaperSyncMigrationPhone::fitToScreen(const QImage& image, const QSize& screen)
{
    if (image.isNull() || screen.isEmpty())
        return image;
    if (image.height() <= screen.height() && image.width() <= screen.width())
        return image;
    const float scale = std::min(float(image.height()) / float(screen.height()),
                                 float(image.width()) / float(screen.width()));
    const QSize size(int(std::ceil(image.width() / scale)), int(std::ceil(image.height() / scale)));
    QImage fitted(size, QImage::Format_ARGB32_Premultiplied);
    fitted.fill(Qt::transparent);
    QPainter painter(&fitted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    return fitted;
}

QImage WallpaperSyncMigrationPhone::squared(const QImage& image)
{
    if (image.isNull())
        return image;
    const int side = std::max(image.width(), image.height());
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::black);
    QPainter painter(&square);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // bar, image, bar: side by side for a tall image, stacked otherwise.
    const QPoint origin = image.height() > image.width() ? QPoint((side - image.width()) / 2, 0)
                                                          : QPoint(0, (side - image.height()) / 2);
    painter.drawImage(origin, image);
    return square;
}

int WallpaperSyncMigrationPhone::add(const WSObjectPtr& item, const QVariant& modify)
{
    const auto migrationItem = MigrationItem::of(item);
    const QVariantMap wallpaper = migrationItem ? migrationItem->value.toMap() : QVariantMap();
    const QString realName = wallpaper.value(QStringLiteral("realFileName")).toString();
    const QString imageFilePath = wallpaper.value(QStringLiteral("imageFilePath")).toString();
    PCLogControl::outputLog("RealName:%s", qPrintable(realName));
    PCLogControl::outputLog("imageFilePath:%s", qPrintable(imageFilePath));

    const QString folder = wallpaperFolder();
    const QString relative = MigrationPathFilter::relativePath(realName);
    const QString name = m_existOldPath ? relative : relative.section(QLatin1Char('/'), -1);
    const QString target = folder.isNull() || name.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
    PCLogControl::outputLog("toDevicePath:%s", qPrintable(target));

    const std::shared_ptr<DeviceIO>& io = deviceIO();
    if (io && !target.isNull() && io->existFile(target, m_storageType) && !m_overwrite)
        return 0;

    const QByteArray data = wallpaper.value(QStringLiteral("wallpaper")).toByteArray();
    if (data.isEmpty())
        return WallpaperSyncPhone::add(nullptr, modify);

    if (io && !target.isNull() && !imageFilePath.isEmpty() && writeStagedWallpaper(imageFilePath, data))
        io->sendNormalFile(imageFilePath, m_storageType, target, m_overwrite);

    QImage image = QImage::fromData(data);
    if (image.isNull())
        return WallpaperSyncPhone::add(nullptr, modify);
    if (const auto screen = io ? io->getScreenSize() : nullptr; screen && screen->Height() != 0 && screen->Width() != 0) {
        const bool upright = screen->RotationDegree() % 180 == 0;
        const QSize screenSize = upright ? QSize(screen->Width(), screen->Height())
                                         : QSize(screen->Height(), screen->Width());
        image = fitToScreen(image, screenSize);
    }
    return WallpaperSyncPhone::add(wsUpcast(WallpaperImage::withData(wallpaperPng(squared(image)))), modify);
}
