#include "PCSyncDevice.h"

#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "PCDevice.h"
#include "PCDeviceImage.h"
#include "PCDeviceMediaStorageInfo.h"
#include "PCLogControl.h"
#include "PCSyncDeviceRecord.h"

#include <array>

namespace {

// Nominal sizes of the contacts, calendar and bookmarks rows: the larger
// when the phone has room, the smaller on a nearly full or tiny phone.
constexpr quint64 kPimRowSize = 10737418;
constexpr quint64 kPimRowSizeSmall = 1073741;
constexpr quint64 kRoomyFreeSize = 52428800;     // 50 MiB
constexpr quint64 kRoomyTotalSize = 104857600;   // 100 MiB
constexpr quint64 kSmallStorageTotal = 52428800; // below it, only the basic media modes

bool isPimRow(qint32 storageType)
{
    return storageType == 3 || storageType == 4 || storageType == 6;
}

bool isMediaRow(qint32 storageType)
{
    return storageType == 1 || storageType == 2 || storageType == 5;
}

QList<PCDeviceMediaDataPtr> makeMediaRows(qint32 firstType, qint32 lastType, bool switchedOn)
{
    QList<PCDeviceMediaDataPtr> rows;
    for (qint32 storageType = firstType; storageType <= lastType; ++storageType) {
        auto row = std::make_shared<PCDeviceMediaData>(storageType);
        if (switchedOn) {
            PCDeviceMediaSyncOption option = row->syncOption();
            option.setSyncON(1);
            row->setSyncOption(option);
        }
        rows.append(row);
    }
    return rows;
}

void switchOptionOff(PCDeviceMediaData& row)
{
    PCDeviceMediaSyncOption option = row.syncOption();
    option.setSyncON(0);
    row.setSyncOption(option);
}

} // namespace

PCSyncDevice::PCSyncDevice()
    : m_deviceMediaDataArray(makeMediaRows(1, 6, false)),
      m_iPhoneMigrationDataArray(makeMediaRows(7, 14, true)),
      m_deviceOperation(std::make_shared<PCDeviceOperation>(this))
{
    m_deviceOperation->setDelegate(this);
}

PCSyncDevice::PCSyncDevice(const PCDevicePtr& device) : PCSyncDevice()
{
    m_device = device;
    if (device)
        m_deviceUUID = device->deviceUUID();
}

PCSyncDevice::~PCSyncDevice()
{
    m_deviceOperation->setDelegate(nullptr);
}

void PCSyncDevice::loadServerImages(const QVariantMap& deviceCatalogue, const std::shared_ptr<PCSyncDevice>& mountedPhone)
{
    const PCDevicePtr phoneDevice = device();
    const quint32 pid = phoneDevice ? phoneDevice->pid() : 0;
    setDeviceServerThumbnail(PCDeviceImage::getDeviceImage(1, pid, deviceCatalogue, mountedPhone).value_or(QImage()));
    setDeviceServerPreview(PCDeviceImage::getDeviceImage(2, pid, deviceCatalogue, mountedPhone).value_or(QImage()));
}

#define PC_SYNC_DEVICE_LOCKED_FIELD(Type, getter, setter, member) \
    Type PCSyncDevice::getter() const                             \
    {                                                             \
        const std::scoped_lock lock(m_lock);                      \
        return member;                                            \
    }                                                             \
    void PCSyncDevice::setter(const Type& value)                  \
    {                                                             \
        const std::scoped_lock lock(m_lock);                      \
        member = value;                                           \
    }
PC_SYNC_DEVICE_LOCKED_FIELD(QString, deviceDesc, setDeviceDesc, m_deviceDesc)
PC_SYNC_DEVICE_LOCKED_FIELD(QImage, deviceThumbnail, setDeviceThumbnail, m_deviceThumbnail)
PC_SYNC_DEVICE_LOCKED_FIELD(QImage, devicePreview, setDevicePreview, m_devicePreview)
PC_SYNC_DEVICE_LOCKED_FIELD(QImage, deviceServerThumbnail, setDeviceServerThumbnail, m_deviceServerThumbnail)
PC_SYNC_DEVICE_LOCKED_FIELD(QImage, deviceServerPreview, setDeviceServerPreview, m_deviceServerPreview)
PC_SYNC_DEVICE_LOCKED_FIELD(QString, userName, setUserName, m_userName)
PC_SYNC_DEVICE_LOCKED_FIELD(QString, password, setPassword, m_password)
#undef PC_SYNC_DEVICE_LOCKED_FIELD

QImage PCSyncDevice::deviceImage() const
{
    const QImage image = deviceServerThumbnail();
    return image.isNull() ? PCDeviceImage::namedImage(QStringLiteral("icon_zelto_phone")) : image;
}

qint32 PCSyncDevice::syncTest() const
{
    const qint32 state = deviceState();
    return state == 2 || state == 4 ? 0 : 1;
}

qint64 PCSyncDevice::syncProgress() const
{
    const qint64 progress = m_deviceOperation->mediaProgress() + m_deviceOperation->pimProgress();
    return progress <= 0 ? 1 : progress;
}

bool PCSyncDevice::deviceAvailable() const
{
    const PCDevicePtr phoneDevice = device();
    return phoneDevice && phoneDevice->available();
}

std::shared_ptr<PCDeviceStorageInfo> PCSyncDevice::currentDeviceStorage() const
{
    const PCDevicePtr phoneDevice = device();
    if (!phoneDevice)
        return nullptr;
    const QString storage = deviceStorage();
    for (const PCDeviceStorageInfoPtr& info : phoneDevice->storageInfoList()) {
        if (info && info->storageType() == storage)
            return info;
    }
    return nullptr;
}

void PCSyncDevice::updateStorageInfomation(const std::optional<std::array<quint64, 7>>& measured)
{
    const PCDevicePtr phoneDevice = device();
    const PCDeviceStorageInfoPtr defaultStorage = phoneDevice ? phoneDevice->defaultStorage() : nullptr;
    if (defaultStorage) {
        PCLogControl::outputLog("device.defaultStorage != NULL");
        if (const PCDeviceStorageInfoPtr chosen = currentDeviceStorage()) {
            setDeviceFreeSize(chosen->freeSize());
            setDeviceTotalSize(chosen->storageSize());
        } else {
            setDeviceFreeSize(defaultStorage->freeSize());
            setDeviceTotalSize(defaultStorage->storageSize());
            setDeviceStorage(defaultStorage->storageType());
        }
        PCLogControl::outputLog("OBLDevice.DeviceFreeSize:%ld", long(deviceFreeSize()));
    } else {
        setDeviceStorage(QString());
    }

    if (deviceStorage().isEmpty()) {
        for (const PCDeviceMediaDataPtr& row : m_deviceMediaDataArray) {
            if (isPimRow(row->storageType())) {
                row->setStorageSize(kPimRowSize);
                row->setSyncEnabled(true);
            } else if (isMediaRow(row->storageType())) {
                row->setStorageSize(0);
                row->setSyncEnabled(false);
                switchOptionOff(*row);
            }
            row->refreshSyncDateDescriptor();
        }
        return;
    }

    const PCDeviceStorageInfoPtr storage = currentDeviceStorage();
    if (!storage)
        return;
    const quint64 freeSize = deviceFreeSize();
    const quint64 totalSize = deviceTotalSize();
    const std::array<quint64, 7> sizes = measured ? *measured : measuredCategorySizes(deviceStorage());
    for (const PCDeviceMediaDataPtr& row : m_deviceMediaDataArray) {
        const qint32 type = row->storageType();
        if (isPimRow(type)) {
            if (freeSize >= kRoomyFreeSize && totalSize >= kRoomyTotalSize) {
                PCLogControl::outputLog("deviceFreeSize > 50M,0.01G");
                row->setStorageSize(kPimRowSize);
            } else {
                PCLogControl::outputLog("deviceFreeSize < 50M or deviceTotalSize < 100M,0.001G");
                row->setStorageSize(kPimRowSizeSmall);
            }
            row->refreshSyncDateDescriptor();
            row->setSyncEnabled(true);
        } else if (isMediaRow(type)) {
            if (totalSize < kSmallStorageTotal) {
                PCDeviceMediaSyncOption option = row->syncOption();
                if (type == 5)
                    option.setSyncON(0);
                else
                    option.setSyncMode(2);
                row->setSyncOption(option);
            }
            if (!deviceAvailable())
                return;
            row->setStorageSize(sizes[size_t(type)]);
            row->refreshSyncDateDescriptor();
            if (type == 1) {
                row->setSyncEnabled(deviceM3U());
                if (!deviceM3U())
                    switchOptionOff(*row);
            } else {
                row->setSyncEnabled(true);
            }
        }
    }
}

std::array<quint64, 7> PCSyncDevice::measureCategorySizes() const
{
    // The storage updateStorageInfomation keeps: the chosen one while the
    // phone offers it, else the phone's default.
    const PCDevicePtr phoneDevice = device();
    const PCDeviceStorageInfoPtr defaultStorage = phoneDevice ? phoneDevice->defaultStorage() : nullptr;
    if (!defaultStorage)
        return {};
    return measuredCategorySizes(currentDeviceStorage() ? deviceStorage() : defaultStorage->storageType());
}

std::array<quint64, 7> PCSyncDevice::measuredCategorySizes(const QString& storage) const
{
    // What each category's files take on the storage in use, as the phone
    // reports them: giving every category the whole storage's size would
    // read several times more used than the phone holds.
    std::array<quint64, 7> sizes{};
    const PCDevicePtr phoneDevice = device();
    if (!phoneDevice || !phoneDevice->available())
        return sizes;
    for (const PCDeviceMediaStorageInfoPtr& info : phoneDevice->deviceMediaInfos(storage)) {
        if (info && info->storageType() >= 1 && info->storageType() <= 6)
            sizes[size_t(info->storageType())] = info->storageSize();
    }
    return sizes;
}

void PCSyncDevice::updateDeviceStorage()
{
    const PCDevicePtr phoneDevice = device();
    if (!phoneDevice || !phoneDevice->available())
        return;
    if (phoneDevice->defaultStorage())
        phoneDevice->updateDeviceStorageSize();
    const PCDeviceStorageInfoPtr storage = currentDeviceStorage();
    if (!storage)
        return;
    setDeviceFreeSize(storage->freeSize());
    setDeviceTotalSize(storage->storageSize());
    for (const PCDeviceMediaDataPtr& row : m_deviceMediaDataArray) {
        if (!phoneDevice->available())
            return;
        // Music, gallery and documents keep what was measured at mount (or
        // by the detail page since): walking the phone around every send
        // would cost more than the figures are worth.
        if (isPimRow(row->storageType()))
            row->setStorageSize(deviceFreeSize() >= kRoomyFreeSize ? kPimRowSize : kPimRowSizeSmall);
    }
}

void PCSyncDevice::updateDeviceSyncInformation()
{
    for (const PCDeviceMediaDataPtr& row : m_deviceMediaDataArray) {
        row->refreshSyncDateDescriptor();
        row->setSyncEnabled(false);
    }
}

void PCSyncDevice::syncDB()
{
    if (deviceState() == 4)
        return;
    for (const PCDeviceMediaDataPtr& row : m_deviceMediaDataArray)
        row->refreshSyncOption();
}

void PCSyncDevice::startSync()
{
    setDeviceState(4);
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(PCDeviceSyncStartNotification, deviceUUID()));
    for (const PCDeviceMediaDataPtr& row : m_deviceMediaDataArray)
        row->setSyncEnabled(false);
    m_deviceOperation->syncDevice();
}

void PCSyncDevice::stopSync()
{
    m_deviceOperation->stopSync();
    PCLogControl::outputLog("PCSyncDevice stopSync: synchronisation cancelled");
}

void PCSyncDevice::syncProcessing(qint64)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(PCDeviceSyncProcessingNotification, deviceUUID()));
}

void PCSyncDevice::syncFinished(const std::shared_ptr<PCSyncDeviceRecord>& record)
{
    syncEnded(PCDeviceSyncFinishedNotification, record);
}

void PCSyncDevice::syncFailed(const std::shared_ptr<PCSyncDeviceRecord>& record)
{
    syncEnded(PCDeviceSyncFailedNotification, record);
}

void PCSyncDevice::syncEnded(const QString& notificationName, const std::shared_ptr<PCSyncDeviceRecord>& record)
{
    const bool hasStorage = !deviceStorage().isEmpty();
    for (const PCDeviceMediaDataPtr& row : m_deviceMediaDataArray) {
        switch (row->storageType()) {
        case 1:
            if (hasStorage)
                row->setSyncEnabled(deviceM3U());
            break;
        case 2:
        case 5:
            if (hasStorage)
                row->setSyncEnabled(true);
            break;
        default:
            row->setSyncEnabled(true);
            break;
        }
    }
    PCLogControl::outputLog("PCSyncDevice synchronisation ended: %s", qPrintable(notificationName));
    setDeviceState(3);
    setDeviceDesc(deviceName());
    postNotification({{QStringLiteral("notification"), notificationName},
                      {QStringLiteral("object"), QVariant::fromValue(record)}});
}

void PCSyncDevice::postNotification(const QVariantMap& notification)
{
    const QString name = notification.value(QStringLiteral("notification")).toString();
    const QVariant object = notification.value(QStringLiteral("object"));
    auto post = [name, object] {
        if (object.canConvert<std::shared_ptr<PCSyncDeviceRecord>>())
            OBLNotificationCenter::defaultCenter()->post(
                OBLNotification::make(name, object.value<std::shared_ptr<PCSyncDeviceRecord>>()));
        else
            OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(name, object));
    };
    if (OBLMainThread::isMainThread())
        post();
    else
        OBLMainThread::async(post);
}
