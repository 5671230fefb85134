#include "WallpaperSyncMac.h"

#include "WallpaperImage.h"

#include <QFile>
#include <QSaveFile>

WallpaperSyncMac::WallpaperSyncMac(std::shared_ptr<DeviceIO> io) : BaseSyncMac(std::move(io)) {}

WallpaperSyncMac::~WallpaperSyncMac() = default;

void WallpaperSyncMac::resetDevice()
{
    BaseSyncMac::resetDevice();
    m_data.clear();
}

WSObjectPtr WallpaperSyncMac::get(qint64)
{
    if (!getDictionary(0).isValid())
        return nullptr;
    if (m_data.isEmpty()) {
        QFile file(getSyncFile(0));
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        m_data = file.readAll();
        if (m_data.isEmpty())
            return nullptr;
    }
    return wsUpcast(WallpaperImage::withData(m_data));
}

int WallpaperSyncMac::add(const WSObjectPtr& item, const QVariant& modify)
{
    const auto image = WallpaperImage::of(item);
    if (!image || image->data.isEmpty())
        return -1;
    const QString path = getTempSyncFile(0);
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(image->data) != image->data.size() ||
        !file.commit())
        return -1;
    setDictionary(modify, 0);
    m_data = image->data;
    return 0;
}

int WallpaperSyncMac::set(const WSObjectPtr& item, const QVariant& modify, qint64)
{
    return add(item, modify);
}

int WallpaperSyncMac::del(qint64)
{
    m_data.clear();
    return BaseSyncMac::del(0);
}

qint64 WallpaperSyncMac::restoreFileCount(const QString& backupUUID)
{
    setIsBackup(false);
    setRestoreUUID(backupUUID);
    getInfoDictionary();
    m_data.clear();
    return infoDictionary().size();
}
