#include "PCDeviceMgr.h"

#include "DeviceConnector.h"
#include "MessageBody.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "PCCDController.h"
#include "PCCDDevice.h"
#include "PCDevice.h"
#include "PCDeviceDelegate.h"
#include "PCDeviceDatabase.h"
#include "PCDeviceImage.h"
#include "PCDeviceInfo.h"
#include "PCDeviceSyncRequest.h"
#include "PCDeviceThumbnailCache.h"
#include "PCDeviceWifiPair.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCDeviceTask.h"
#include "PCFilesDelegate.h"
#include "PCLogControl.h"
#include "PCMTPFileManager.h"
#include "PCMediaDelegate.h"
#include "WSPSPlatformInfo.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

// The leading number of a version text ("6.0.1" reads as 6.0), 0 without one.
double deviceMgrLeadingNumber(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch match = leading.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

// The connect errors the mount step tells apart.
enum class DeviceMgrConnectError { None, Conflict, Failed, PlaylistTimeout, Other };

DeviceMgrConnectError deviceMgrClassify(int code)
{
    switch (code) {
    case 0:
        return DeviceMgrConnectError::None;
    case 36:
    case 37:
    case 46:
        return DeviceMgrConnectError::Conflict;
    case 29:
    case 30:
        return DeviceMgrConnectError::Failed;
    case 14:
        return DeviceMgrConnectError::PlaylistTimeout;
    default:
        return DeviceMgrConnectError::Other;
    }
}

} // namespace

PCDeviceMgr::PCDeviceMgr()
    : m_deviceConnector(std::make_unique<DeviceConnector>(this)),
      m_audioDiscController(std::make_unique<PCCDController>())
{
    m_audioDiscController->setDelegate(this);
    // The shared manager at the time of the call: a replaced one answers.
    MessageBody::setConnectedDevice([] {
        const PCSyncDevicePtr phone = sharedPCDeviceMgr()->currentConnectedDevice();
        return phone ? phone->device() : nullptr;
    });
}

PCDeviceMgr::~PCDeviceMgr()
{
    m_deviceConnector.reset();
    joinWorkers();
}

std::shared_ptr<PCDeviceMgr> PCDeviceMgr::sharedPCDeviceMgr()
{
    return OBLSingleton<PCDeviceMgr>::instance();
}

void PCDeviceMgr::startDeivceMonitoring()
{
    // The main view starts monitoring on a thread of its own; a quit that
    // came first must not see it start afterwards.
    const std::scoped_lock lock(m_monitoringLock);
    if (m_isAppClosing.load())
        return;
    m_deviceConnector->startMonitoring();
}

void PCDeviceMgr::stopDeviceMonitoring(bool closing)
{
    if (closing) {
        // A start in progress holds the lock while it restarts the adb
        // server: it gives up at its next step instead of running to the end,
        // and one that has not begun sees the flag.
        m_isAppClosing.store(true);
        m_deviceConnector->interruptStart();
    }
    const std::scoped_lock lock(m_monitoringLock);
    m_isAppClosing.store(closing);
    PCLogControl::outputLog("stopDeviceMonitoring isAppClosing[%d]", closing ? 1 : 0);
    m_deviceConnector->stopMonitoring();
    if (closing)
        joinWorkers();
}

void PCDeviceMgr::restartDeviceMonitoring()
{
    const std::scoped_lock lock(m_monitoringLock);
    // After the quit stopped monitoring, a late restart must not start it again.
    if (m_isAppClosing.load())
        return;
    stopDeviceMonitoring(false);
    startDeivceMonitoring();
}

void PCDeviceMgr::deviceVanishedFromWakeup(const PCDevicePtr& device)
{
    m_deviceConnector->deviceVanishedFromWakeup(device);
}

void PCDeviceMgr::startCDMonitoring()
{
    m_audioDiscController->startMonitoring();
}

void PCDeviceMgr::stopCDMonitoring()
{
    m_audioDiscController->stopMonitoring();
}

QList<PCSyncDevicePtr> PCDeviceMgr::phoneDeviceArray() const
{
    const std::scoped_lock lock(m_deviceCondition);
    return m_phoneDeviceArray;
}

void PCDeviceMgr::setPhoneDeviceArray(const QList<PCSyncDevicePtr>& phones)
{
    // The phones let go are let go after the lock: the last hold of a phone
    // joins its operation's threads, which may be asking this manager.
    QList<PCSyncDevicePtr> previous = phones;
    {
        const std::scoped_lock lock(m_deviceCondition);
        m_phoneDeviceArray.swap(previous);
    }
}

QList<PCSyncDevicePtr> PCDeviceMgr::storagePhoneDevice() const
{
    const std::scoped_lock lock(m_deviceCondition);
    QList<PCSyncDevicePtr> phones;
    for (const PCSyncDevicePtr& phone : m_phoneDeviceArray) {
        // A phone's storage name starts as an empty text, never as none.
        if (phone)
            phones.append(phone);
    }
    return phones;
}

PCSyncDevicePtr PCDeviceMgr::currentConnectedDevice() const
{
    for (const PCSyncDevicePtr& phone : storagePhoneDevice()) {
        if (phone->deviceState() > 2)
            return phone;
    }
    return nullptr;
}

PCSyncDevicePtr PCDeviceMgr::queryPhoneDevice(const QString&) const
{
    return currentConnectedDevice();
}

QString PCDeviceMgr::deviceUUID() const
{
    for (const PCSyncDevicePtr& phone : storagePhoneDevice()) {
        if (phone->deviceState() > 1)
            return phone->deviceUUID();
    }
    return {};
}

QString PCDeviceMgr::deviceUUID_First() const
{
    for (const PCSyncDevicePtr& phone : storagePhoneDevice()) {
        if (phone->deviceState() > 0)
            return phone->deviceUUID();
    }
    return {};
}

int PCDeviceMgr::deviceType(const QString& deviceUUID) const
{
    return queryPhoneDevice(deviceUUID) ? 1 : 0;
}

bool PCDeviceMgr::canVaultra(quint32)
{
    return true;
}

bool PCDeviceMgr::canVaultraByDeviceUUID(const QString& deviceUUID) const
{
    if (deviceUUID.isNull())
        return false;
    const PCSyncDevicePtr phone = queryPhoneDevice(deviceUUID);
    if (!phone || !phone->device())
        return false;
    return canVaultra(phone->device()->pid());
}

QString PCDeviceMgr::createUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool PCDeviceMgr::disconnectPhoneDevice(const QString&)
{
    const PCSyncDevicePtr phone = currentConnectedDevice();
    if (!phone || !phone->device())
        return false;
    stopTaskOf(phone);
    phone->stopSync();
    OBLError error;
    const bool disconnected = phone->device()->disconnect(&error);
    if (error.code() != 0)
        PCLogControl::outputLog("disconnectPhoneDevice error[%s]", qPrintable(error.localizedDescription()));
    return disconnected;
}

void PCDeviceMgr::clearInScreenLock()
{
    QList<PCSyncDevicePtr> previous; // let go after the lock, as above
    {
        const std::scoped_lock lock(m_deviceCondition);
        m_phoneDeviceArray.swap(previous);
    }
}

void PCDeviceMgr::checkStoragePhone()
{
    const std::scoped_lock lock(m_deviceCondition);
    bool existed = false;
    for (const PCSyncDevicePtr& phone : m_phoneDeviceArray) {
        if (phone && !phone->deviceStorage().isEmpty())
            existed = true;
    }
    m_storageDeviceExisted.store(existed);
}

void PCDeviceMgr::refreshDeviceDesc(PCSyncDevice& phone) const
{
    const qint32 state = phone.deviceState();
    if (state == 4 || state > 5)
        return;
    const QString firstName = phone.deviceFirstName();
    if (state == 1) {
        phone.setDeviceDesc(firstName);
        return;
    }
    const QString name = phone.deviceName();
    phone.setDeviceDesc(!firstName.isEmpty() && name.isEmpty() ? firstName : name);
}

void PCDeviceMgr::connectFailedAlways(const PCSyncDevicePtr& phone)
{
    PCDeviceDelegate* delegate = deviceDelegate();
    if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceConnectAlwaysFailed))
        delegate->deviceConnectAlwaysFailed(phone);
}

bool PCDeviceMgr::answers(Method method) const
{
    switch (method) {
    case Method::deviceDetected:
    case Method::deviceDetected_New:
    case Method::deviceVanished:
    case Method::deviceStatus:
    case Method::deviceBaseInfo:
    case Method::deviceSyncStarted:
    case Method::deviceSyncStopped:
    case Method::deviceConnectMtpError:
    case Method::queryWifiAuth:
    case Method::deviceSavePair:
        return true;
    default:
        return false;
    }
}

void PCDeviceMgr::onMainThread(std::function<void()> work)
{
    if (OBLMainThread::isMainThread())
        work();
    else
        OBLMainThread::async(std::move(work));
}


void PCDeviceMgr::deviceDetected(const PCDevicePtr& device)
{
    if (!device)
        return;
    openDeviceDatabaseHere();
    hop([this, device] { deviceConnected(device, nullptr); });
}

void PCDeviceMgr::deviceDetected_New(const PCDevicePtr& device, const QVariantMap& data)
{
    if (!device)
        return;
    openDeviceDatabaseHere();
    hop([this, device, data] { deviceConnected(device, &data); });
}

void PCDeviceMgr::openDeviceDatabaseHere()
{
    // The connection's step on the main thread looks the model's pictures
    // up in the device database. Opened first there, a file made afresh (a
    // new install's first phone) had the main thread wait for the disk while
    // it was set up; the detecting thread opens it instead.
    if (!OBLMainThread::isMainThread())
        PCDeviceDatabase::sharedPCDeviceDatabase();
}

void PCDeviceMgr::deviceConnected(const PCDevicePtr& device, const QVariantMap* data)
{
    const auto phone = std::make_shared<PCSyncDevice>(device);
    phone->loadServerImages(m_deviceConnector->getDeviceXmlDict(), queryPhoneDevice(phone->deviceUUID()));
    queryDeviceImage(*phone, false);
    {
        const std::scoped_lock lock(m_deviceCondition);
        if (m_phoneDeviceArray.size() >= 3) {
            phone->setDeviceState(0);
            refreshDeviceDesc(*phone);
            m_phoneDeviceArray.append(phone);
            return;
        }
        m_phoneDeviceArray.append(phone);
    }
    phone->setDeviceState(1);
    if (data)
        phone->setDeviceFirstName(data->value(QStringLiteral("DeviceModel")).toString());
    refreshDeviceDesc(*phone);
    PCDeviceDelegate* delegate = deviceDelegate();
    if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceDetected))
        delegate->deviceDetected(phone);
    if (data && delegate && delegate->answers(PCDeviceDelegate::Method::deviceDetected_data))
        delegate->deviceDetected(phone, *data);
}

void PCDeviceMgr::deviceStatus(const PCDevicePtr& device, bool APKStatus, const OBLError& error)
{
    PCLogControl::outputLog("deviceStatus APKStatus[%d] error[%d]", APKStatus ? 1 : 0, error.code());
    if (!device) {
        hop([this, error] {
            PCDeviceDelegate* delegate = deviceDelegate();
            if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceConnectRefused))
                delegate->deviceConnectRefused(error);
        });
        return;
    }
    if (APKStatus) {
        // Started from the main thread, behind the detection step queued
        // before it: a ready thread started at once could search the list
        // before the phone is in it and leave the phone unready for good.
        hop([this, device] { startWorker(&PCDeviceMgr::deviceReady, device); });
        return;
    }
    const QString uuid = device->deviceUUID();
    hop([this, uuid, error] { connectFailed(uuid, error); });
}

void PCDeviceMgr::connectFailed(const QString& deviceUUID, const OBLError& error)
{
    PCSyncDevicePtr removed;
    {
        const std::scoped_lock lock(m_deviceCondition);
        for (qsizetype i = 0; i < m_phoneDeviceArray.size(); ++i) {
            if (m_phoneDeviceArray.at(i)->deviceUUID() == deviceUUID) {
                removed = m_phoneDeviceArray.takeAt(i);
                break;
            }
        }
    }
    if (!removed)
        return;
    PCDeviceDelegate* delegate = deviceDelegate();
    if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceConnectFailed))
        delegate->deviceConnectFailed(removed, error);
}

// The phone's sync database: the open one, else opened now for a phone seen
// for the first time. Null when the UUID is refused (it would name a file
// outside the data folder).
static PCDeviceSyncDatabasePtr deviceMgrTakeDatabase(PCSyncDevice& phone, bool rebuild)
{
    const auto databases = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr();
    const QString uuid = phone.deviceUUID();
    if (PCDeviceSyncDatabasePtr open = databases->deviceDB(uuid))
        return open;
    PCDeviceSyncDatabasePtr database = databases->openDeviceDB(uuid);
    if (!database)
        return nullptr;
    phone.setNewDevice(true);
    const QString name = phone.deviceName();
    if (name.startsWith(QStringLiteral("My "))) {
        if (rebuild)
            phone.setDeviceName(QString(name).remove(QStringLiteral("My ")));
        else
            phone.setDeviceName(name.mid(3));
    }
    if (rebuild)
        database->backupSyncDeviceDB();
    return database;
}

void PCDeviceMgr::deviceReady(const PCDevicePtr& device)
{
    hop([this] {
        PCDeviceDelegate* delegate = deviceDelegate();
        if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceApkReady))
            delegate->deviceApkReady();
    });
    PCSyncDevicePtr phone;
    {
        const std::scoped_lock lock(m_deviceCondition);
        for (const PCSyncDevicePtr& listed : m_phoneDeviceArray) {
            if (listed->device() == device) {
                phone = listed;
                break;
            }
        }
    }
    if (!phone)
        return;
    const QString model = device->deviceModel();
    if (!model.isEmpty()) {
        phone->setDeviceName(model);
        phone->setDeviceFirstName(model);
    }
    const QString uuid = device->deviceUUID();
    if (uuid.isEmpty()) {
        PCLogControl::outputLog("deviceReady: device has no UUID");
        return;
    }
    if (!PCDeviceSyncDatabase::isValidDeviceUUID(uuid)) {
        PCLogControl::outputLogFormat(1, "deviceReady: refused device UUID[%s]", qPrintable(uuid));
        return;
    }
    queryDeviceImage(*phone, true);
    phone->setDeviceUUID(uuid);
    phone->setDeviceName(model);
    phone->setDeviceCommonName(model);
    const PCDeviceSyncDatabasePtr database = deviceMgrTakeDatabase(*phone, true);
    if (!database) {
        PCLogControl::outputLogFormat(1, "deviceReady: no sync database for[%s]", qPrintable(uuid));
        return;
    }
    phone->deviceOperation()->setDeviceSyncDatabase(database);
    if (!device->available()) {
        PCLogControl::outputLog("deviceReady: device is not available");
        return;
    }
    QString phoneMountPoint;
    QString sdMountPoint;
    if (const auto storages = device->deviceStorageInfos()) {
        for (const PCDeviceStorageInfoPtr& storage : *storages) {
            if (!storage)
                continue;
            if (storage->storageType() == internalStorageKey)
                phoneMountPoint = storage->mountPoint();
            else if (storage->storageType() == externalStorageKey)
                sdMountPoint = storage->mountPoint();
        }
    }
    phone->setDevicePhone_MP(phoneMountPoint);
    phone->setDeviceSD_MP(sdMountPoint);
    if (!database->updateSyncDevice(*phone) && database->repairDeviceDB())
        database->updateSyncDevice(*phone);
    phone->setDeviceState(2);
    refreshDeviceDesc(*phone);
    phone->updateDeviceSyncInformation();
    if (!device->available())
        return;
    phone->setDeviceName(phone->deviceFirstName());
    // Queued before the mount thread starts, so that the user interface hears
    // the phone ready before it hears it mounted.
    hop([this, phone] {
        PCMediaDelegate* media = mediaDelegate();
        if (media && media->answers(PCMediaDelegate::Method::mediaReady))
            media->mediaReady(phone);
        PCDeviceDelegate* delegate = deviceDelegate();
        if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceReady))
            delegate->deviceReady(phone);
    });
    startMountWorker(phone);
}

void PCDeviceMgr::deviceMount(const PCSyncDevicePtr& phone)
{
    const PCDevicePtr device = phone->device();
    if (!device || !device->available())
        return;
    if (device->isConnectMtpFirst()) {
        device->getMeidaFileCollection();
    } else {
        OBLError error;
        device->connect(&error);
        phone->setDeviceM3U(true);
        switch (deviceMgrClassify(error.code())) {
        case DeviceMgrConnectError::Conflict:
            connectConflict(phone, *device, true);
            break;
        case DeviceMgrConnectError::Failed: {
            const QString uuid = phone->deviceUUID();
            hop([this, uuid, error] { connectFailed(uuid, error); });
            return;
        }
        case DeviceMgrConnectError::PlaylistTimeout:
            phone->setDeviceM3U(false);
            break;
        case DeviceMgrConnectError::Other:
            PCLogControl::outputLog("deviceMount: connect error[%d]", error.code());
            break;
        case DeviceMgrConnectError::None:
            break;
        }
    }
    const auto interrupted = [this, phone] {
        hop([this, phone] {
            PCDeviceDelegate* delegate = deviceDelegate();
            if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceMountInterrupted))
                delegate->deviceMountInterrupted(phone);
        });
    };
    if (device->available()) {
        const QString uuid = device->deviceUUID();
        if (!PCDeviceSyncDatabase::isValidDeviceUUID(uuid)) {
            PCLogControl::outputLogFormat(1, "deviceMount: refused device UUID[%s]", qPrintable(uuid));
            return;
        }
        phone->setDeviceUUID(uuid);
        phone->setDeviceName(device->deviceModel());
        phone->setDeviceCommonName(device->deviceModel());
        const PCDeviceSyncDatabasePtr database = deviceMgrTakeDatabase(*phone, false);
        if (!database) {
            PCLogControl::outputLogFormat(1, "deviceMount: no sync database for[%s]", qPrintable(uuid));
            return;
        }
        phone->deviceOperation()->setDeviceSyncDatabase(database);
        if (device->defaultStorage()) {
            device->updateDeviceStorageSize();
            if (device->available()) {
                hop([this, phone] {
                    PCFilesDelegate* files = filesDelegate();
                    if (files && files->answers(PCFilesDelegate::Method::filesReady))
                        files->filesReady(phone);
                });
            }
        } else {
            PCLogControl::outputLog("deviceMount: device has no default storage");
        }
        device->deviceMounted();
        if (device->available()) {
            // The storage choice is read from the sync database and the
            // category sizes walk the phone's folders: both here, on the
            // connection's worker, so that the main thread only files them.
            database->updateSyncDeviceStorage(*phone);
            const std::array<quint64, 7> measured = phone->measureCategorySizes();
            hop([this, phone, measured] { mountFinished(phone, measured); });
        } else {
            interrupted();
        }
    } else {
        interrupted();
    }
    if (const auto platform = PCDeviceInfo::sharedPCDeviceInfo()->platformInfo()) {
        if (deviceMgrLeadingNumber(platform->android_os_Build_VERSION_RELEASE()) >= 6
            && platform->android_os_Build_USER() == QStringLiteral("NOTGRANDED")) {
            hop([this, phone] {
                PCDeviceDelegate* delegate = deviceDelegate();
                if (delegate && delegate->answers(PCDeviceDelegate::Method::apkPermissionDenied))
                    delegate->apkPermissionDenied(phone);
            });
        }
    }
}

void PCDeviceMgr::connectConflict(const PCSyncDevicePtr& phone, PCDevice& device, bool markConflict)
{
    const QStringList apps = device.processNeedToClose().value_or(QStringList());
    if (!apps.isEmpty()) {
        if (markConflict)
            phone->setDeviceConfilct(true);
        hop([this, phone, apps] {
            PCDeviceDelegate* delegate = deviceDelegate();
            if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceConnectConflicted))
                delegate->deviceConnectConflicted(phone, apps);
        });
    } else {
        hop([this, phone] {
            PCDeviceDelegate* delegate = deviceDelegate();
            if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceConnectFailedUnknown))
                delegate->deviceConnectFailedUnknown(phone);
        });
    }
}

void PCDeviceMgr::mountFinished(const PCSyncDevicePtr& phone, const std::array<quint64, 7>& measured)
{
    phone->updateStorageInfomation(measured);
    checkStoragePhone();
    phone->setDeviceState(3);
    refreshDeviceDesc(*phone);
    // Only a mounted phone becomes the phone-file manager's phone.
    PCMTPFileManager::sharedPCMTPFileManager()->setSyncDevice(phone);
    PCDeviceDelegate* delegate = deviceDelegate();
    if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceMounted))
        delegate->deviceMounted(phone);
}

void PCDeviceMgr::deviceVanished(const PCDevicePtr& device)
{
    PCLogControl::outputLog("deviceVanished");
    if (!device)
        return;
    const QString uuid = device->deviceUUID();
    hop([this, uuid] { deviceDisconnected(uuid); });
}

void PCDeviceMgr::stopTaskOf(const PCSyncDevicePtr& phone)
{
    const std::shared_ptr<PCDeviceTask> runner = PCDeviceTask::sharedPCDeviceTask();
    // A task that runs for another phone goes on; one whose phone is not
    // known is stopped, as it may be this one's.
    const PCSyncDevicePtr taskPhone = runner->currentDevice();
    if (taskPhone && taskPhone != phone && taskPhone->deviceUUID() != phone->deviceUUID())
        return;
    runner->stopTask();
}

void PCDeviceMgr::deviceDisconnected(const QString& deviceUUID)
{
    // The running transfer task of the vanished phone ends first (bounded,
    // and outside the list lock: the wait runs the main thread's queue).
    PCSyncDevicePtr vanished;
    {
        const std::scoped_lock lock(m_deviceCondition);
        for (const PCSyncDevicePtr& phone : std::as_const(m_phoneDeviceArray)) {
            if (phone->deviceUUID() == deviceUUID) {
                vanished = phone;
                break;
            }
        }
    }
    if (vanished)
        stopTaskOf(vanished);
    const std::scoped_lock lock(m_deviceCondition);
    PCDeviceDelegate* delegate = deviceDelegate();
    PCMediaDelegate* media = mediaDelegate();
    if (m_phoneDeviceArray.isEmpty()) {
        if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceVanished))
            delegate->deviceVanished(nullptr);
        if (media && media->answers(PCMediaDelegate::Method::mediaVanished))
            media->mediaVanished(nullptr);
        return;
    }
    for (qsizetype i = 0; i < m_phoneDeviceArray.size(); ++i) {
        if (m_phoneDeviceArray.at(i)->deviceUUID() != deviceUUID)
            continue;
        const PCSyncDevicePtr removed = m_phoneDeviceArray.takeAt(i);
        removed->stopSync();
        if (!m_isAppClosing.load()) {
            checkStoragePhone();
            if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceVanished))
                delegate->deviceVanished(removed);
            if (media && media->answers(PCMediaDelegate::Method::mediaVanished))
                media->mediaVanished(removed);
        }
        break;
    }
    for (const PCSyncDevicePtr& waiting : m_phoneDeviceArray) {
        if (waiting->deviceState() != 0)
            continue;
        waiting->setDeviceState(1);
        refreshDeviceDesc(*waiting);
        startMountWorker(waiting);
        if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceDetected))
            delegate->deviceDetected(waiting);
        break;
    }
}

void PCDeviceMgr::deviceBaseInfo(const PCDevicePtr&, const QVariantMap& data)
{
    PCLogControl::outputLog("deviceBaseInfo keys[%d]", int(data.size()));
    hop([this, data] {
        PCDeviceDelegate* delegate = deviceDelegate();
        if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceBaseInfo))
            delegate->deviceBaseInfo(nullptr, data);
    });
}

void PCDeviceMgr::deviceSyncStarted(const PCDevicePtr& device)
{
    PCDeviceSyncRequest::deviceSyncStarted(device, phoneDeviceArray(), [this](const PCSyncDevicePtr& phone) {
        hop([this, phone] { deviceTryToSyncFailed(phone); });
    });
}

void PCDeviceMgr::deviceSyncStopped(const PCDevicePtr& device)
{
    PCDeviceSyncRequest::deviceSyncStopped(device, phoneDeviceArray(), [this](const PCSyncDevicePtr& phone) {
        hop([this, phone] { deviceTryToStopSync(phone); });
    });
}

void PCDeviceMgr::deviceConnectMtpError(const PCDevicePtr& device, const OBLError& error)
{
    if (!device)
        return;
    // A phone of the report's own: listing it, or handing it to the
    // phone-file manager, would take the place of the phone in use.
    const auto phone = std::make_shared<PCSyncDevice>(device);
    phone->loadServerImages(m_deviceConnector->getDeviceXmlDict(), queryPhoneDevice(phone->deviceUUID()));
    PCLogControl::outputLog("deviceConnectMtpError error[%d]", error.code());
    switch (deviceMgrClassify(error.code())) {
    case DeviceMgrConnectError::PlaylistTimeout:
        phone->setDeviceM3U(false);
        break;
    case DeviceMgrConnectError::Conflict:
        connectConflict(phone, *device, false);
        break;
    default:
        break;
    }
}

std::optional<QVariantMap> PCDeviceMgr::queryWifiAuth(const QString& key)
{
    return PCDeviceWifiPair::queryWifiAuth(key);
}

void PCDeviceMgr::deviceSavePair(const QString&, const QString&, const QString&) { }

void PCDeviceMgr::audioDiscDetected(const QString& volumeName, const QString& bsdName, const QString& volumePath)
{
    const PCCDDevicePtr disc = m_audioDiscs.audioDiscDetected(volumeName, bsdName, volumePath);
    if (!disc)
        return;
    PCDeviceDelegate* delegate = deviceDelegate();
    if (delegate && delegate->answers(PCDeviceDelegate::Method::audioDiscDetected))
        delegate->audioDiscDetected(disc);
}

void PCDeviceMgr::audioDisappeared(const QString&, const QString& bsdName, const QString&)
{
    // The delegate hears of the disc while it is still listed.
    for (const PCCDDevicePtr& disc : m_audioDiscs.audioCDArray()) {
        if (disc->cdBSDName() != bsdName)
            continue;
        PCDeviceDelegate* delegate = deviceDelegate();
        if (delegate && delegate->answers(PCDeviceDelegate::Method::audioDisappeared))
            delegate->audioDisappeared(disc);
        m_audioDiscs.audioDisappeared(bsdName);
        return;
    }
}

void PCDeviceMgr::deviceTryToSyncFailed(const PCSyncDevicePtr& phone)
{
    PCDeviceDelegate* delegate = deviceDelegate();
    if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceInternalSyncFailed))
        delegate->deviceInternalSyncFailed(phone);
}

void PCDeviceMgr::deviceTryToStopSync(const PCSyncDevicePtr& phone)
{
    phone->stopSync();
}

void PCDeviceMgr::deviceSyncNoStorgae(const PCSyncDevicePtr& phone)
{
    PCDeviceDelegate* delegate = deviceDelegate();
    if (delegate && delegate->answers(PCDeviceDelegate::Method::deviceSyncNoStorgae))
        delegate->deviceSyncNoStorgae(phone);
}

QString PCDeviceMgr::currentVersionOfDeviceFile() const
{
    return m_deviceConnector->currentVersionOfDeviceFile();
}

QString PCDeviceMgr::localPathOfDeviceFile() const
{
    return m_deviceConnector->localPathOfDeviceFile();
}

std::optional<QImage> PCDeviceMgr::getDeviceImage(int kind, quint32 pid, const QString& deviceUUID) const
{
    return PCDeviceImage::getDeviceImage(kind, pid, m_deviceConnector->getDeviceXmlDict(), queryPhoneDevice(deviceUUID));
}

void PCDeviceMgr::queryDeviceImage(PCSyncDevice& phone, bool forcrQuery) const
{
    PCDeviceDatabase::sharedPCDeviceDatabase()->queryDeviceImage(phone, forcrQuery);
}

QByteArray PCDeviceMgr::getThumbnail(const QString& mediaPath, qint64 mediaModifyDate, qint64 mediaSize,
                                     const QVariantMap& otherData) const
{
    return PCDeviceThumbnailCache::getThumbnail(currentConnectedDevice(), mediaPath, mediaModifyDate, mediaSize,
                                                otherData);
}

void PCDeviceMgr::hop(std::function<void()> step)
{
    onMainThread([weak = weak_from_this(), step = std::move(step)] {
        if (const auto alive = weak.lock())
            step();
    });
}

void PCDeviceMgr::startWorker(void (PCDeviceMgr::*step)(const PCDevicePtr&), const PCDevicePtr& device)
{
    addWorker([this, step, device] { (this->*step)(device); });
}

void PCDeviceMgr::startMountWorker(const PCSyncDevicePtr& phone)
{
    addWorker([this, phone] { deviceMount(phone); });
}

void PCDeviceMgr::addWorker(std::function<void()> work)
{
    const std::scoped_lock lock(m_workersLock);
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_workers.push_back({std::thread([work = std::move(work), done] {
                             work();
                             done->store(true);
                         }),
                         done});
}

void PCDeviceMgr::joinWorkers()
{
    // Workers may start others (ready starts mount): join until none is left.
    for (;;) {
        std::vector<Worker> workers;
        {
            const std::scoped_lock lock(m_workersLock);
            workers.swap(m_workers);
        }
        if (workers.empty())
            return;
        for (Worker& worker : workers) {
            if (worker.thread.joinable())
                worker.thread.join();
        }
    }
}
