#include "PCDeviceThumbnailCache.h"

#include "MTPDevice.h"
#include "NSImage_QuickLook.h"
#include "NSString_FileType.h"
#include "PCDeviceInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCImageParser.h"
#include "PCLogControl.h"
#include "PCMovieParser.h"
#include "PCSyncDevice.h"
#include "UMSDevice.h"
#include "WSRootDeviceInfo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

namespace {

constexpr int kThumbnailSide = 160;
constexpr qreal kVideoPreviewSide = 320;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

QByteArray makeOnPhone(PCDevice& device, const QString& mediaPath)
{
    if (dynamic_cast<MTPDevice*>(&device)) {
        const auto root = PCDeviceInfo::sharedPCDeviceInfo()->rootDeviceInfo();
        if (!root || QString(root->ZeltoVeldraVersion()).toDouble() < 5)
            return {};
        return device.getThumbnail(mediaPath);
    }
    if (dynamic_cast<UMSDevice*>(&device)) {
        const QString mapped = device.tryMapDevicePath(mediaPath);
        return PCDeviceThumbnailCache::makeFileThumbnail(mapped.isEmpty() ? mediaPath : mapped);
    }
    return {};
}

} // namespace

QString PCDeviceThumbnailCache::cacheFolder(const QString& deviceUUID)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/Zelto_Device_Thumbnail_Cache/") + deviceUUID;
}

QSizeF PCDeviceThumbnailCache::previewSizeFor(int width, int height)
{
    if (width == height)
        return QSizeF(width, height);
    if (width > height)
        return QSizeF(int(qreal(kThumbnailSide) * width / height), kThumbnailSide);
    return QSizeF(kThumbnailSide, int(qreal(kThumbnailSide) * height / width));
}

QByteArray PCDeviceThumbnailCache::makeFileThumbnail(const QString& hostPath)
{
    QImage preview;
    if (VideoItemP(QFileInfo(hostPath).fileName())) {
        PCMovieParser movie(hostPath);
        if (!movie.open())
            return {};
        preview = quickLookImageByPath(hostPath, QSizeF(kVideoPreviewSide, kVideoPreviewSide));
    } else {
        PCImageParser picture(hostPath);
        if (!picture.open())
            return {};
        preview = quickLookImageByPath(hostPath, previewSizeFor(picture.getImageWidth(), picture.getImageHeight()));
    }
    if (preview.isNull())
        return {};
    const QImage cover = preview.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatioByExpanding,
                                        Qt::SmoothTransformation);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    cover.save(&buffer, "PNG");
    return data;
}

QByteArray PCDeviceThumbnailCache::getThumbnail(const std::shared_ptr<PCSyncDevice>& phone, const QString& mediaPath,
                                                qint64 mediaModifyDate, qint64 mediaSize, const QVariantMap& otherData)
{
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device || !device->available())
        return {};
    const auto database = phone->deviceOperation()->deviceSyncDatabase();
    if (!database || !database->isOpen())
        return {};

    QVariantMap entry = otherData.value(QStringLiteral("DicThumb")).toMap().value(mediaPath.toLower()).toMap();
    if (entry.isEmpty())
        entry = database->getThumbnail(mediaPath);
    QString cachedPath = entry.value(QStringLiteral("Path")).toString();
    const bool hadEntry = !entry.isEmpty();
    if (hadEntry) {
        if (!QFileInfo::exists(cachedPath)) {
            database->deleteThumbnail(mediaPath);
            cachedPath.clear();
        } else if (qint32(entry.value(QStringLiteral("Modify")).toLongLong()) == qint32(mediaModifyDate) &&
                   qint32(entry.value(QStringLiteral("Size")).toLongLong()) == qint32(mediaSize)) {
            return readFile(cachedPath);
        }
    }

    const QByteArray data = makeOnPhone(*device, mediaPath);
    if (data.isEmpty())
        return {};
    const QString folder = cacheFolder(phone->deviceUUID());
    QDir().mkpath(folder);
    if (!cachedPath.isEmpty()) {
        QFile::remove(cachedPath);
        if (writeFile(cachedPath, data))
            database->updateThumbnail(mediaPath, qint32(mediaModifyDate), qint32(mediaSize), cachedPath);
    } else {
        const QString path =
            QStringLiteral("%1/%2.png").arg(folder, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        if (writeFile(path, data))
            database->insertThumbnail(mediaPath, qint32(mediaModifyDate), qint32(mediaSize), path);
        else
            PCLogControl::outputLog("getThumbnail: cannot write %s", qPrintable(path));
    }
    return data;
}
