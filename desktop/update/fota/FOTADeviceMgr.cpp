#include "FOTADeviceMgr.h"

#include "DownloadManager.h"
#include "FOTAClient.h"
#include "FlashRomManager.h"

#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"

namespace {

const QString serialNumberKey = QStringLiteral("SerialNumber");

void postStatus(const QString& serialNumber, int status)
{
    const QVariantList statusInfo{serialNumber, status};
    OBLNotification notification =
        OBLNotification::make(QString::fromLatin1(FOTA_StatusChanged_Notification), statusInfo);
    if (OBLMainThread::isMainThread())
        OBLNotificationCenter::defaultCenter()->post(notification);
    else
        OBLNotificationCenter::defaultCenter()->postOnMainThread(std::move(notification), false);
}

} // namespace

FOTADeviceMgr::FOTADeviceMgr() : m_baseInfoQueue(std::make_unique<OBLOperationQueue>(QStringLiteral("FOTADeviceMgr")))
{
    m_baseInfoQueue->setMaxConcurrentOperationCount(1);
}

FOTADeviceMgr::~FOTADeviceMgr()
{
    if (WQDeviceManager* const source = registry(client()); source && source->wqDeviceDelegate() == this)
        source->setWqDeviceDelegate(nullptr);
    m_baseInfoQueue.reset();
}

void FOTADeviceMgr::attachRegistry(const std::shared_ptr<FOTAClient>& client)
{
    {
        const std::scoped_lock lock(m_mutex);
        m_client = client;
    }
    if (client)
        client->getDeviceManager()->setWqDeviceDelegate(this);
}

std::shared_ptr<FOTAClient> FOTADeviceMgr::client() const
{
    const std::scoped_lock lock(m_mutex);
    return m_client.lock();
}

WQDeviceManager* FOTADeviceMgr::registry(const std::shared_ptr<FOTAClient>& client) const
{
    return client ? client->getDeviceManager() : nullptr;
}

void FOTADeviceMgr::devicePlugged(const QVariantMap& homeInfo)
{
    {
        const std::scoped_lock lock(m_mutex);
        m_homeInfo = homeInfo;
    }
    if (FOTADeviceMgrDelegate* delegate = fotaDeviceMgrDelegate())
        delegate->devicePlugged(homeInfo);
}

void FOTADeviceMgr::deviceUnPlugged()
{
    {
        const std::scoped_lock lock(m_mutex);
        m_homeInfo.clear();
        m_osModeType = OsModeNone;
    }
    if (FOTADeviceMgrDelegate* delegate = fotaDeviceMgrDelegate())
        delegate->deviceUnPlugged();
}

void FOTADeviceMgr::firstShowWq(const QVariantMap& firstShowInfo)
{
    // The registry tells this on the scanner's thread; the delegate is a
    // view controller.
    m_hops.onMainThread([this, firstShowInfo] {
        if (FOTADeviceMgrDelegate* delegate = fotaDeviceMgrDelegate())
            delegate->firstShowWq(firstShowInfo);
    });
}

std::shared_ptr<FOTADeviceMgr> FOTADeviceMgr::sharedFOTADeviceMgr()
{
    return OBLSingleton<FOTADeviceMgr>::instance();
}

QString FOTADeviceMgr::getCurrentSerialNumber() const
{
    {
        const std::scoped_lock lock(m_mutex);
        if (!m_currentSerialNumber.isEmpty())
            return m_currentSerialNumber;
    }
    if (WQDeviceManager* const source = registry(client())) {
        const QString key = source->currentSerialNumber();
        if (!key.isEmpty())
            return key;
    }
    {
        const std::scoped_lock lock(m_mutex);
        const QString detected = m_homeInfo.value(serialNumberKey).toString();
        if (!detected.isEmpty())
            return detected;
    }
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    return phone ? phone->deviceUUID() : QString();
}

void FOTADeviceMgr::setCurrentSerialNumber(const QString& serialNumber)
{
    const std::scoped_lock lock(m_mutex);
    m_currentSerialNumber = serialNumber;
}

QVariantMap FOTADeviceMgr::getHomeInfo() const
{
    if (WQDeviceManager* const source = registry(client())) {
        const QVariantMap home = source->getHomeInfo();
        if (!home.isEmpty())
            return home;
    }
    const std::scoped_lock lock(m_mutex);
    return m_homeInfo;
}

void FOTADeviceMgr::setHomeInfo(const QVariantMap& homeInfo)
{
    const std::scoped_lock lock(m_mutex);
    m_homeInfo = homeInfo;
}

void FOTADeviceMgr::setFotaDeviceMgrDelegate(FOTADeviceMgrDelegate* delegate)
{
    const std::scoped_lock lock(m_mutex);
    m_delegate = delegate;
}

FOTADeviceMgrDelegate* FOTADeviceMgr::fotaDeviceMgrDelegate() const
{
    const std::scoped_lock lock(m_mutex);
    return m_delegate;
}

int FOTADeviceMgr::getOsModeType() const
{
    if (WQDeviceManager* const source = registry(client())) {
        const int mode = source->getOsModeType();
        if (mode != OsModeNone)
            return mode;
    }
    const std::scoped_lock lock(m_mutex);
    return m_osModeType;
}

void FOTADeviceMgr::setOsModeType(int mode)
{
    const std::scoped_lock lock(m_mutex);
    m_osModeType = mode;
}

int FOTADeviceMgr::getStatus(const QString& serialNumber) const
{
    if (WQDeviceManager* const source = registry(client()); source && !source->getDevice(serialNumber).isEmpty())
        return source->getStatusForDevice(serialNumber);
    const std::scoped_lock lock(m_mutex);
    return m_statuses.value(serialNumber, StatusNone);
}

void FOTADeviceMgr::setStatus(const QString& serialNumber, int status)
{
    // The registry stores and announces its phones' statuses itself.
    if (WQDeviceManager* const source = registry(client()); source && !source->getDevice(serialNumber).isEmpty()) {
        source->setStatus(status, serialNumber);
        return;
    }
    {
        const std::scoped_lock lock(m_mutex);
        m_statuses.insert(serialNumber, status);
        for (QVariant& row : m_wqDevices) {
            QVariantMap fields = row.toMap();
            if (fields.value(serialNumberKey).toString() != serialNumber)
                continue;
            fields.insert(QStringLiteral("Status"), status);
            row = fields;
        }
    }
    postStatus(serialNumber, status);
}

QVariantList FOTADeviceMgr::getWQDeviceList() const
{
    if (WQDeviceManager* const source = registry(client())) {
        const QVariantList rows = source->getWQDeviceList();
        if (!rows.isEmpty())
            return rows;
    }
    const std::scoped_lock lock(m_mutex);
    return m_wqDevices;
}

void FOTADeviceMgr::setWQDeviceList(const QVariantList& rows)
{
    const std::scoped_lock lock(m_mutex);
    m_wqDevices = rows;
}

void FOTADeviceMgr::setWorkMode(int mode)
{
    {
        const std::scoped_lock lock(m_mutex);
        m_workMode = mode;
    }
    if (const auto firmware = client())
        firmware->setWorkMode(mode == WorkModeUpdate);
}

int FOTADeviceMgr::workMode() const
{
    if (const auto firmware = client())
        return firmware->isUpdateMode() ? WorkModeUpdate : WorkModeRepair;
    const std::scoped_lock lock(m_mutex);
    return m_workMode;
}

int FOTADeviceMgr::deviceStatusFix(int status, int workMode)
{
    const bool update = workMode != WorkModeRepair;
    if (update && status >= StatusRepairAvailable && status <= StatusRepairFailed)
        return status - (StatusRepairAvailable - StatusUpgradeAvailable);
    if (!update && status >= StatusUpgradeAvailable && status <= StatusUpgradeFailed)
        return status + (StatusRepairAvailable - StatusUpgradeAvailable);
    return status;
}

QVariantMap FOTADeviceMgr::getIsFirstShow() const
{
    const auto firmware = client();
    WQDeviceManager* const source = registry(firmware);
    return source ? source->getIsFirstShow() : QVariantMap();
}

qint64 FOTADeviceMgr::getCurrentPid() const
{
    const auto firmware = client();
    WQDeviceManager* const source = registry(firmware);
    return source ? source->currentPid() : 0;
}

QString FOTADeviceMgr::getPidBySerialNumber(const QString& serialNumber) const
{
    const auto firmware = client();
    WQDeviceManager* const source = registry(firmware);
    return source ? source->getPidBySerialNumber(serialNumber) : QString();
}

QVariantMap FOTADeviceMgr::getDevice(const QString& serialNumber) const
{
    const auto firmware = client();
    if (WQDeviceManager* const source = registry(firmware)) {
        const QVariantMap row = source->getDevice(serialNumber);
        if (!row.isEmpty())
            return row;
    }
    const std::scoped_lock lock(m_mutex);
    for (const QVariant& row : m_wqDevices) {
        const QVariantMap fields = row.toMap();
        if (fields.value(serialNumberKey).toString() == serialNumber)
            return fields;
    }
    return {};
}

void FOTADeviceMgr::set2Version(const QString& version, const QString& serialNumber)
{
    const auto firmware = client();
    if (WQDeviceManager* const source = registry(firmware); source && !source->getDevice(serialNumber).isEmpty()) {
        source->set2Version(version, serialNumber);
        return;
    }
    const std::scoped_lock lock(m_mutex);
    for (QVariant& row : m_wqDevices) {
        QVariantMap fields = row.toMap();
        if (fields.value(serialNumberKey).toString() != serialNumber)
            continue;
        fields.insert(QStringLiteral("Version"), version);
        row = fields;
    }
}

bool FOTADeviceMgr::deleteWQDevice(const QString& serialNumber, bool deleteDownload)
{
    const auto firmware = client();
    if (WQDeviceManager* const source = registry(firmware); source && !source->getDevice(serialNumber).isEmpty())
        return source->deleteWQDevice(serialNumber, deleteDownload);
    const std::scoped_lock lock(m_mutex);
    const qsizetype before = m_wqDevices.size();
    m_wqDevices.removeIf([&serialNumber](const QVariant& row) {
        return row.toMap().value(serialNumberKey).toString() == serialNumber;
    });
    if (m_wqDevices.size() == before)
        return false;
    m_statuses.remove(serialNumber);
    return true;
}

WQDeviceManager* FOTADeviceMgr::deviceMgr() const
{
    return registry(client());
}

DownloadManager* FOTADeviceMgr::downloadMgr() const
{
    const auto firmware = client();
    return firmware ? firmware->getDownloadManager() : nullptr;
}

FlashRomManager* FOTADeviceMgr::flashRomMgr() const
{
    const auto firmware = client();
    return firmware ? firmware->getFlashManager() : nullptr;
}

QVariantMap FOTADeviceMgr::homeInfoOf(const PCSyncDevicePtr& phone, const QVariantMap& baseInfo) const
{
    const PCDevicePtr device = phone->device();
    const QString serialNumber = phone->deviceUUID();
    QString name = phone->deviceName();
    if (name.isEmpty())
        name = baseInfo.value(QStringLiteral("DeviceName")).toString();
    QString carrier = QStringLiteral("FALSE");
    QString version = baseInfo.value(QStringLiteral("Version")).toString();
    for (const QVariant& row : getWQDeviceList()) {
        const QVariantMap fields = row.toMap();
        if (fields.value(serialNumberKey).toString() != serialNumber)
            continue;
        carrier = QStringLiteral("TRUE");
        if (fields.contains(QStringLiteral("Version")))
            version = fields.value(QStringLiteral("Version")).toString();
    }
    QVariantMap info{
        {serialNumberKey, serialNumber},
        {QStringLiteral("DeviceName"), name},
        {QStringLiteral("AndroidVersion"), baseInfo.value(QStringLiteral("AndroidVersion")).toString()},
        {QStringLiteral("ZeltoVeldraVersion"), baseInfo.value(QStringLiteral("ZeltoVeldraVersion")).toString()},
        {QStringLiteral("SoftwareNumber"), baseInfo.value(QStringLiteral("SoftwareNumber")).toString()},
        {QStringLiteral("PhoneNumber"), baseInfo.value(QStringLiteral("PhoneNumber")).toString()},
        {QStringLiteral("Status"), QString::number(getStatus(serialNumber))},
        {QStringLiteral("Version"), version},
        {QStringLiteral("WQPhone"), carrier},
    };
    if (device)
        info.insert(QStringLiteral("device"), QVariant::fromValue(device));
    return info;
}

void FOTADeviceMgr::deviceMounted()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone) {
        PCLogControl::outputLog("FOTADeviceMgr deviceMounted: no connected phone");
        return;
    }
    quint64 generation = 0;
    {
        const std::scoped_lock lock(m_mutex);
        generation = ++m_generation;
        m_pendingSerialNumber = phone->deviceUUID();
    }
    m_baseInfoQueue->addOperation([this, phone, generation] {
        // The device framework asked the phone while preparing it and
        // keeps the answer; a phone it did not ask is asked now.
        const PCDevicePtr device = phone->device();
        const QVariantMap baseInfo =
            device ? device->getDeviceBaseInfoFromApk().value_or(QVariantMap()) : QVariantMap();
        m_hops.later([this, phone, baseInfo, generation] { mountedWithBaseInfo(phone, baseInfo, generation); });
    });
}

void FOTADeviceMgr::mountedWithBaseInfo(const PCSyncDevicePtr& phone, const QVariantMap& baseInfo,
                                        quint64 generation)
{
    QVariantMap info = homeInfoOf(phone, baseInfo);
    // A carrier phone the registry detected shows as the registry has it.
    if (WQDeviceManager* const source = registry(client())) {
        const QVariantMap detected = source->getHomeInfo();
        if (!detected.isEmpty())
            info = detected;
    }
    {
        const std::scoped_lock lock(m_mutex);
        if (generation != m_generation)
            return;
        m_pendingSerialNumber.clear();
        m_homeInfo = info;
        m_homeInfoPhone = phone->deviceUUID();
        m_osModeType = OsModeNormal;
    }
    PCLogControl::outputLog("FOTADeviceMgr deviceMounted: serialNumber(%s) WQPhone(%s)",
                            qPrintable(info.value(serialNumberKey).toString()),
                            qPrintable(info.value(QStringLiteral("WQPhone")).toString()));
    if (FOTADeviceMgrDelegate* delegate = fotaDeviceMgrDelegate()) {
        delegate->devicePlugged(info);
        delegate->deviceMounted();
    }
}

void FOTADeviceMgr::deviceGone(const QString& serialNumber)
{
    {
        const std::scoped_lock lock(m_mutex);
        // A phone that goes while its base information is asked never shows.
        if (!m_pendingSerialNumber.isEmpty() &&
            (serialNumber.isEmpty() || serialNumber == m_pendingSerialNumber)) {
            ++m_generation;
            m_pendingSerialNumber.clear();
        }
        if (m_homeInfo.isEmpty())
            return;
        if (!serialNumber.isEmpty() && m_homeInfo.value(serialNumberKey).toString() != serialNumber
            && m_homeInfoPhone != serialNumber)
            return;
        PCLogControl::outputLog("FOTADeviceMgr deviceGone: serialNumber(%s)",
                                qPrintable(m_homeInfo.value(serialNumberKey).toString()));
        m_homeInfo.clear();
        m_homeInfoPhone.clear();
        m_osModeType = OsModeNone;
    }
    if (FOTADeviceMgrDelegate* delegate = fotaDeviceMgrDelegate())
        delegate->deviceUnPlugged();
}
