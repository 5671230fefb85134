// The root view controller's phone events: the device manager's and the
// firmware-update side's reports, the message boxes of failed connections,
// the storage check before sends and removals.
//
// Every report arrives on the main thread. The work that would hold the
// window up (the mount's status recomputation, the bookmark probe, the
// storage switch) runs on threads this controller owns and joins; what they
// hand back to the window goes to the main thread by queued hops that never
// wait, so a controller being destroyed never waits for a thread that waits
// for it.
#include "QVMainViewController.h"

#include "ADBDevice.h"
#include "BARManager.h"
#include "DCCommonUtility.h"
#include "DCDevice.h"
#include "DCError.h"
#include "DeviceWithMainOp.h"
#include "FOTAClient.h"
#include "HubrixWindowRegistry.h"
#include "HubrixNotifications.h"
#include "MTPDevice.h"
#include "OBLClock.h"
#include "OBLDistributedNotificationCenter.h"
#include "OBLEventMapPool.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceOperation.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMessageWindowController.h"
#include "PCMesssageTransition.h"
#include "PCMusicPlayerControl.h"
#include "PCSyncDevice.h"
#include "QVBaseProcBarViewController.h"
#include "QVDeviceProBarViewController.h"
#include "QVFOTAWindowViewController.h"
#include "QVMediaPlayerViewController.h"
#include "QVMediaRightOrBottomViewController.h"
#include "QVMediaSplitViewController.h"
#include "QVMessageBox.h"
#include "QVMessageViewController.h"
#include "QVProcBarViewController.h"
#include "QVSummaryInfo.h"
#include "QVTransferViewController.h"
#include "QVVideoDetailViewController.h"
#include "QVViewPathMgr.h"
#include "QVWaitingViewController.h"
#include "WifiDevice.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

namespace {

const QString productName = QStringLiteral("Orbilo");

// The keys of the device message boxes (and of the waiting window).
const QString keyConnectFailedUnknown = QStringLiteral("deviceConnectFailedUnknown");
const QString keySyncNoStorage = QStringLiteral("deviceSyncNoStorgae");
const QString keyMountedNoEnoughDisk = QStringLiteral("deviceMounted_noEnoughDisk");
const QString keyInternalSyncFailed = QStringLiteral("deviceInternalSyncFailed");
const QString keyConnectConflicted = QStringLiteral("deviceConnectConflicted");
const QString keyAlwaysFailedLaunched = QStringLiteral("deviceConnectAlwaysFailed_launched");
const QString keyAlwaysFailedUnLaunch = QStringLiteral("deviceConnectAlwaysFailed_unLaunch");
const QString keyScreenLock = QStringLiteral("New_ScreenLock_Body");
const QString keyNotDeviceOwner = QStringLiteral("deviceConnectFailed_isNotDeviceOwner");
const QString keyApkNotAvailable = QStringLiteral("deviceConnectFailed_apkNotAvailable");
const QString keyConnectFailedDefault = QStringLiteral("deviceConnectFailed_default");
const QString keyPermissionNotAllowed = QStringLiteral("deviceConnectFailed_PermissionNotAllowed");
const QString keyWaiting = QStringLiteral("SDunplug_wait");

const QString closeWaitingWindowName = QStringLiteral("closeWaitingWindow");
const QString internalStorage = QStringLiteral("internalStorage");
const QString externalStorage = QStringLiteral("externalStorage");

enum : int { OperationSend = 100, OperationRemove = 101 };
// The storage switch waits this long before it looks at the phone again.
constexpr std::chrono::seconds storageSwitchWait{1};

QString text(const char* key, const char* defaultText = "")
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromUtf8(defaultText));
}

QString withAppName(const QString& message)
{
    return PCMesssageTransition::messageTransition(message, {{QStringLiteral("[APPNAME]"), productName}});
}

// A text "formatted" with a value: its "%@" filled.
QString withValue(QString message, const QString& value)
{
    return message.replace(QLatin1String("%@"), value);
}

std::shared_ptr<QVMessageViewController> makeBox(const QString& title, int style, const QString& message,
                                                 const QString& key)
{
    return OBLViewController::make<QVMessageViewController>(title, style, message, key);
}

void post(const QString& name)
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification(name));
}

// Whether the phone's mount and readiness reach the pages: not while the
// firmware side holds it in its update or bootloader mode. A phone the
// firmware side has not classified (no mode yet) runs its normal system as
// far as the window knows, so that its mount shows.
bool phoneRunsItsSystem()
{
    const int mode = FOTADeviceMgr::sharedFOTADeviceMgr()->getOsModeType();
    return mode != FOTADeviceMgr::OsModeUpdate && mode != FOTADeviceMgr::OsModeBootloader;
}

bool isHomeSummaryShown()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    const qint64 level1 = paths->level1KeyCode();
    return paths->level0KeyCode() == 1 && (level1 == 0 || level1 == 128);
}

} // namespace

// ---- the automatic backup's listener ------------------------------------------------

// Forwards the end of an automatic backup to the transfer page when it is
// shown. It lets go of the engine when it goes, unless another listener took
// the engine meanwhile.
class QVMainViewController::MountedBackupListener : public PCDeviceOperationBackupDelegate
{
public:
    explicit MountedBackupListener(const PCSyncDevicePtr& phone) : m_phone(phone) {}
    ~MountedBackupListener() override
    {
        if (const PCSyncDevicePtr phone = m_phone.lock()) {
            if (phone->deviceOperation()->delegate2() == this)
                phone->deviceOperation()->setDelegate2(nullptr);
        }
    }

    void backupFinished() override
    {
        forward([](QVTransferViewController& page) { page.backupFinished(); });
    }
    void backupFailed() override
    {
        forward([](QVTransferViewController& page) { page.backupFailed(); });
    }

private:
    template<class Call>
    static void forward(Call call)
    {
        auto work = [call] {
            const auto page = std::dynamic_pointer_cast<QVTransferViewController>(
                QVMediaSplitViewController::sharedQVMediaSplitViewController()->centerVC());
            if (page)
                call(*page);
        };
        if (OBLMainThread::isMainThread())
            work();
        else
            OBLMainThread::async(work);
    }

    std::weak_ptr<PCSyncDevice> m_phone;
};

// ---- loading ----------------------------------------------------------------------

void QVMainViewController::viewDidLoad()
{
    PCDeviceMgr::sharedPCDeviceMgr()->setDeviceDelegate(this);
    const auto fota = FOTADeviceMgr::sharedFOTADeviceMgr();
    fota->setFotaDeviceMgrDelegate(this);
    m_fotaRegistration = std::shared_ptr<void>(nullptr, [weakFota = std::weak_ptr<FOTADeviceMgr>(fota), this](void*) {
        if (const auto shared = weakFota.lock(); shared && shared->fotaDeviceMgrDelegate() == this)
            shared->setFotaDeviceMgrDelegate(nullptr);
    });
    QVSummaryInfo::sharedQVSummaryInfo();
    {
        const std::scoped_lock lock(m_messageMutex);
        m_messageUUIDS.clear();
    }
    if (!monitorsDevicesOnLoad())
        return;
    // Starting the monitor restarts the debug bridge (the one the adb-path
    // setting names) and reads the device catalogue: kept off the main thread.
    m_deviceMonitorThread = std::thread([this] { deviceMonitorThread(); });
}

void QVMainViewController::deviceMonitorThread()
{
    PCDeviceMgr::launchOBLMonitor(false);
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    // The carrier registry's connector announces itself to the scanners that
    // exist: it is made once the device manager's connector is there, before
    // the scanner reports its first phone.
    FOTADeviceMgr::sharedFOTADeviceMgr()->attachRegistry(FOTAClient::sharedFOTAClient());
    devices->startDeivceMonitoring();
}

// ---- message boxes ----------------------------------------------------------------

QString QVMainViewController::messageUUIDForKey(const QString& key) const
{
    const std::scoped_lock lock(m_messageMutex);
    return m_messageUUIDS.value(key);
}

int QVMainViewController::showDeviceMessage(const QString& key, const std::shared_ptr<QVMessageViewController>& box,
                                            bool closesOnUnplug)
{
    QString oldUUID;
    {
        const std::scoped_lock lock(m_messageMutex);
        oldUUID = m_messageUUIDS.value(key);
        m_messageVC = box;
        m_messageUUIDS.insert(key, box->uuid());
    }
    if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared()) {
        if (closesOnUnplug)
            registry->runModalWindowWithViewCtrl(box, oldUUID, false, true);
        else
            registry->runModalWindowWithViewCtrl(box, oldUUID, false);
    } else {
        // No application delegate (a tool, a test of one part): answered only.
        box->setMessageResult(OBLPresenter::shared()->showMessageBox(*box->presenterMessageBox()));
    }
    return box->messageResult();
}

std::shared_ptr<QVBaseProcBarViewController> QVMainViewController::procBarVC() const
{
    return m_procBarVC.lock();
}

void QVMainViewController::updateSyncButnStateOff()
{
    if (const auto bar = procBarVC())
        bar->updateSyncButnState(false);
}

QStringList QVMainViewController::keptWindowUUIDs() const
{
    QStringList kept;
    for (const QString& key : {keyConnectFailedUnknown, keyConnectConflicted}) {
        const QString uuid = messageUUIDForKey(key);
        if (!uuid.isEmpty())
            kept.append(uuid);
    }
    const auto boxes = QVMessageBox::sharedQVMessageBox();
    QStringList firmwareKeys{QStringLiteral("repairVC"), QStringLiteral("upgradeVC")};
    firmwareKeys += QVFOTAWindowViewController::shownOutcomeKeys();
    // A sync's outcome (its failure, the items it could not read) waits for
    // the user's OK: a mount while it is up (the automatic sync at connect,
    // the phone mounted again) closed it with the others before it was read.
    const QStringList syncOutcomeKeys{QStringLiteral("Unabletosync"), QStringLiteral("PIM_NOT_READ")};
    for (const QString& key : firmwareKeys + syncOutcomeKeys) {
        const QString uuid = boxes->getObjectFromMessageUUID(key);
        if (!uuid.isEmpty())
            kept.append(uuid);
    }
    return kept;
}

void QVMainViewController::closeWindowsExcept(const QStringList& kept)
{
    HubrixWindowRegistry* registry = HubrixWindowRegistry::shared();
    if (!registry)
        return;
    // The registry closes nothing for an empty keep list; with nothing to
    // keep every window closes, so it is given a uuid no window has.
    registry->closeAllWithOutUUIDs(kept.isEmpty() ? QStringList{QString()} : kept);
    PCLogControl::outputLog("QVMainViewController: windows closed, %d kept", int(kept.size()));
}

void QVMainViewController::resetToHomeUnlessOnSummary()
{
    if (isHomeSummaryShown())
        return;
    QVViewPathMgr::sharedQVViewPathMgr()->resetViewPathForLevel0forKeys({QStringLiteral("1")},
                                                                       {QStringLiteral("nil")}, nullptr);
}

void QVMainViewController::closeNoStorageWindow()
{
    closeWindowsExcept(keptWindowUUIDs());
}

// ---- the device manager's reports -------------------------------------------------

bool QVMainViewController::answers(Method method) const
{
    switch (method) {
    case Method::deviceDetected:
    case Method::deviceDetected_data:
    case Method::deviceApkReady:
    case Method::deviceReady:
    case Method::deviceMounted:
    case Method::deviceMountInterrupted:
    case Method::deviceVanished:
    case Method::deviceBaseInfo:
    case Method::deviceSyncNoStorgae:
    case Method::deviceInternalSyncFailed:
    case Method::deviceConnectConflicted:
    case Method::deviceConnectFailedUnknown:
    case Method::deviceConnectAlwaysFailed:
    case Method::deviceConnectRefused:
    case Method::deviceConnectFailed:
    case Method::apkPermissionDenied:
    case Method::audioDiscDetected:
    case Method::audioDisappeared:
        return true;
    }
    return false;
}

void QVMainViewController::deviceDetected(const PCSyncDevicePtr& phone)
{
    PCLogControl::outputLog("deviceDetected uuid[%s]", phone ? qPrintable(phone->deviceUUID()) : "");
    PCMessageWindowController::closeMessage();
    const auto strip = QVProcBarViewController::sharedQVProcBarViewController();
    std::shared_ptr<QVBaseProcBarViewController> bar = strip->devicePBVC();
    // The strip makes its device bar on first use.
    if (!bar)
        bar = strip->showProBarVC(QVBaseProcBarViewController::DeviceBar, DCCommonUtility::createUUID());
    m_procBarVC = bar;
    bar->restoreToInitial();
    bar->start(text("CONNECTING"));
}

void QVMainViewController::deviceDetected(const PCSyncDevicePtr&, const QVariantMap& data)
{
    const QVariant model = data.value(QStringLiteral("DeviceModel"));
    if (model.typeId() == QMetaType::QString && !model.toString().isEmpty()) {
        const auto strip = QVProcBarViewController::sharedQVProcBarViewController();
        std::shared_ptr<QVBaseProcBarViewController> bar = strip->devicePBVC();
        if (!bar)
            bar = strip->showProBarVC(QVBaseProcBarViewController::DeviceBar, DCCommonUtility::createUUID());
        m_procBarVC = bar;
        bar->progressing(0, QStringLiteral("%1 (%2)").arg(text("Phone_Connected"), text("Loading_Data")));
    }
    const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
    summary->setFirshShow(model.toString(), data.value(QStringLiteral("WQPhone")).toBool());
    summary->firstDetect(data);
}

void QVMainViewController::deviceApkReady() {}

void QVMainViewController::deviceReady(const PCSyncDevicePtr& phone)
{
    PCLogControl::outputLog("deviceReady uuid[%s]", phone ? qPrintable(phone->deviceUUID()) : "");
    if (phoneRunsItsSystem())
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_DEVICE_APKREADY), phone));
}

void QVMainViewController::deviceMounted(const PCSyncDevicePtr& phone)
{
    if (!phone)
        return;
    PCLogControl::outputLogFormat(-1, "deviceMounted name[%s] uuid[%s]", qPrintable(phone->deviceDesc()),
                                  qPrintable(phone->deviceUUID()));
    const PCDevicePtr device = phone->device();
    if (const auto transport = std::dynamic_pointer_cast<ADBDevice>(device))
        transport->readyToSync();
    // Songs copied to the mounted phone get their tags read here.
    DeviceWithMainOp::sharedDeviceWithMainOp()->setDeviceDelegate();
    const bool hasStorage = device && device->deviceStorageInfos().has_value();
    if (hasStorage)
        closeNoStorageWindow();
    startThread([this, phone] { deviceMounted_Thread(phone); });
    phone->setDeviceConnectState(hasStorage ? 2 : 1);
    startThread([device] {
        const auto phoneService = std::dynamic_pointer_cast<DCDevice>(device);
        const bool supported =
            phoneService && BARManager::sharedBARManager()->isBrowserAppExistAndSupportBookmark(phoneService);
        PCLogControl::outputLog("isBrowserAppExistAndSupportBookmark [%s]", supported ? "YES" : "NO");
    });
}

void QVMainViewController::deviceMounted_Thread(const PCSyncDevicePtr& phone)
{
    const QPointer<QVMainViewController> self(this);
    OBLMainThread::async([self] {
        if (!self)
            return;
        const auto page = std::dynamic_pointer_cast<QVVideoDetailViewController>(
            QVMediaSplitViewController::sharedQVMediaSplitViewController()->centerVC());
        if (page)
            page->exitFullScreenWhenVideoPlaying();
    });
    PCMapPool::sharedPCMapPool()->updateAllMediasMapStatus();
    PCLogControl::outputLog("deviceMounted_Thread uuid[%s]", qPrintable(phone->deviceUUID()));
    const PCDevicePtr device = phone->device();
    const bool wifi = std::dynamic_pointer_cast<WifiDevice>(device) != nullptr;
    if (phoneRunsItsSystem() || wifi)
        OBLMainThread::async([self] {
            if (self)
                post(QString::fromLatin1(PC_NOTIFICATION_DEVICE_MOUNTED));
        });
    if (phone->deviceName().isEmpty())
        phone->setDeviceName(phone->deviceFirstName());
    phone->setDeviceFirstName(phone->deviceName());
    // The windows close and the path changes on the main thread, in order
    // with the finish.
    OBLMainThread::async([self, phone] {
        if (!self)
            return;
        const QStringList kept = self->keptWindowUUIDs();
        const bool carrier = QVSummaryInfo::sharedQVSummaryInfo()->isWQ();
        if (phone->newDevice() && !carrier) {
            self->closeWindowsExcept(kept);
            QVViewPathMgr::sharedQVViewPathMgr()->resetViewPathForLevel0forKeys(
                {QStringLiteral("1")}, {QStringLiteral("nil")}, {QStringLiteral("256")}, {QStringLiteral("nil")}, {},
                {}, nullptr);
        } else if (carrier) {
            self->closeWindowsExcept(kept);
            self->resetToHomeUnlessOnSummary();
        }
        self->deviceMountedFinish(phone);
    });
}

void QVMainViewController::deviceMountedFinish(const PCSyncDevicePtr& phone)
{
    if (const auto bar = procBarVC()) {
        bar->updateSyncButnState(false);
        bar->progressing(0, text("Phone_Connected"));
    }
    FOTADeviceMgr::sharedFOTADeviceMgr()->deviceMounted();
    if (phone->deviceSyncMode() == 1 && phone->syncTest() == 1) {
        const qint32 test = phone->deviceOperation()->syncTest();
        if (test == 1) {
            PCLogControl::outputLog("deviceMounted: automatic sync of uuid[%s]", qPrintable(phone->deviceUUID()));
            OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), text("DEVICE_SYNC"));
            OBLUserDefaults::synchronize();
            phone->startSync();
        } else {
            if (test == 3)
                showDeviceMessage(keyMountedNoEnoughDisk,
                                  makeBox(text("Unabletosync"), 1, text("STORAGE_NO_SPACE"), keyMountedNoEnoughDisk),
                                  false);
            return;
        }
    }
    const QString uuid = phone->deviceUUID();
    const QString autoBackupKey = uuid + QStringLiteral("AutomaticallyVaultra");
    if (!OBLUserDefaults::objectForKey(autoBackupKey).toBool())
        return;
    const auto backups = BARManager::sharedBARManager();
    backups->setDevice(std::dynamic_pointer_cast<DCDevice>(phone->device()));
    if (backups->canAutoBackup()) {
        const QString needFileKey = uuid + QStringLiteral("VaultraNeedFile");
        if (OBLUserDefaults::contains(needFileKey))
            backups->setNeedFile(OBLUserDefaults::objectForKey(needFileKey).toBool());
        auto listener = std::make_shared<MountedBackupListener>(phone);
        phone->deviceOperation()->setDelegate2(listener.get());
        m_backupListener = std::move(listener);
        phone->deviceOperation()->backup();
        return;
    }
    OBLUserDefaults::setObject(autoBackupKey, false);
    OBLUserDefaults::synchronize();
    ShowMessageBox(text("Unable_Backup", "Unable to back up"), 1,
                   withValue(text("Disable_Auto_Backup",
                                  "Your phone has been factory reset. %@ automatically backup function has been "
                                  "disabled to prevent from overwriting the backup files. Please manually enable it "
                                  "again after phone restored or backup."),
                             productName));
}

void QVMainViewController::deviceMountInterrupted(const PCSyncDevicePtr& phone)
{
    PCLogControl::outputLog("deviceMountInterrupted uuid[%s]", phone ? qPrintable(phone->deviceUUID()) : "");
    updateSyncButnStateOff();
}

void QVMainViewController::deviceVanished(const PCSyncDevicePtr& phone)
{
    if (QVSummaryInfo::sharedQVSummaryInfo()->deviceIsFlashing()) {
        PCLogControl::outputLog("deviceVanished: a phone is being flashed");
        return;
    }
    PCLogControl::outputLog("deviceVanished uuid[%s]", phone ? qPrintable(phone->deviceUUID()) : "");
    // Until the carrier registry detects phones, the firmware side follows
    // the device manager's phones here.
    FOTADeviceMgr::sharedFOTADeviceMgr()->deviceGone(phone ? phone->deviceUUID() : QString());
    PCMusicPlayerControl::sharedPCMusicPlayerControl()->deviceVanish();
    if (const auto player = QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController()->mediaPlayerVC())
        player->stopMusicPlaying(true);
    if (const auto bar = procBarVC())
        bar->deviceVanished();
    post(QString::fromLatin1(PC_NOTIFICATION_DEVICE_VANISHED));
    m_procBarVC.reset();
    OBLEventMapPool::sharedOBLEventMapPool()->clear();
    PCMapPool::sharedPCMapPool()->clear();
    notifyDeviceVanished(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_DEVICE_VANISHED), phone));
    if (const PCSyncDevicePtr current = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice())
        current->setDeviceConnectState(0);
}

void QVMainViewController::deviceVanished_userUnplug(const PCSyncDevicePtr& phone)
{
    deviceVanished(phone);
}

void QVMainViewController::deviceBaseInfo(const PCSyncDevicePtr&, const QVariantMap&) {}

void QVMainViewController::deviceSyncNoStorgae(const PCSyncDevicePtr&)
{
    showDeviceMessage(keySyncNoStorage, makeBox(text("Unabletosync"), 1, text("STORAGE_NO_SPACE"), keySyncNoStorage),
                      false);
    updateSyncButnStateOff();
}

void QVMainViewController::deviceInternalSyncFailed(const PCSyncDevicePtr&)
{
    updateSyncButnStateOff();
    showDeviceMessage(keyInternalSyncFailed,
                      makeBox(text("Unabletosync"), 1, withValue(text("IDS_MediaSyncLater"), QString()),
                              keyInternalSyncFailed),
                      false);
}

void QVMainViewController::deviceConnectConflicted(const PCSyncDevicePtr& phone, const QStringList& conflictingApps)
{
    PCLogControl::outputLog("deviceConnectConflicted apps[%s]", qPrintable(conflictingApps.join(QStringLiteral(", "))));
    int answer = QVWindowViewController::ResultCancel;
    if (messageUUIDForKey(keyScreenLock).isEmpty()) {
        const QString body = PCMesssageTransition::messageTransition(
            text("MTPConflictBody"), {{QStringLiteral("[OTHERAPPLICATIONNAME]"), conflictingApps.join(QStringLiteral(", "))},
                                      {QStringLiteral("[APPNAME]"), productName}});
        answer = showDeviceMessage(keyConnectConflicted,
                                   makeBox(text("MTPConflictTitle", "Unable to connect"), 3, body, keyConnectConflicted),
                                   false);
    }
    if (phone) {
        if (answer == QVWindowViewController::ResultOK) {
            const PCDevicePtr device = phone->device();
            phone->setDeviceConfilct(device ? !device->closeProcess(conflictingApps, 0) : false);
        } else {
            phone->setDeviceConfilct(true);
        }
    }
    updateSyncButnStateOff();
}

void QVMainViewController::deviceConnectFailedUnknown(const PCSyncDevicePtr&)
{
    if (messageUUIDForKey(keyScreenLock).isEmpty())
        showDeviceMessage(keyConnectFailedUnknown,
                          makeBox(withValue(text("UnableGetMTPStorageTitle"), productName), 1,
                                  withValue(text("UnableGetMTPStorageReconnectBody"), productName),
                                  keyConnectFailedUnknown),
                          true);
    updateSyncButnStateOff();
}

void QVMainViewController::deviceConnectAlwaysFailed(const PCSyncDevicePtr&)
{
    if (PCDeviceMgr::isOBLMonitorLaunched()) {
        const int answer = showDeviceMessage(
            keyAlwaysFailedLaunched,
            makeBox(withValue(text("UnableGetMTPStorageTitle"), productName), 3, withAppName(text("UnableGetMTPStorageAutoStartOBLBody")),
                    keyAlwaysFailedLaunched),
            true);
        if (answer == QVWindowViewController::ResultOK)
            OBLDistributedNotificationCenter::defaultCenter()->postNotificationName(
                QString::fromLatin1(relaunchOBLAppFromOBL));
    } else {
        showDeviceMessage(keyAlwaysFailedUnLaunch,
                          makeBox(withValue(text("UnableGetMTPStorageTitle"), productName), 1,
                                  withAppName(text("UnableGetMTPStorageUnknownBody")), keyAlwaysFailedUnLaunch),
                          true);
    }
    updateSyncButnStateOff();
}

void QVMainViewController::deviceConnectRefused(const OBLError& error)
{
    PCLogControl::outputLog("deviceConnectRefused error[%d]", int(error.code()));
    PCDeviceMgr::sharedPCDeviceMgr()->clearInScreenLock();
    if (const auto bar = procBarVC())
        bar->deviceVanished();
    m_procBarVC.reset();
    QVSummaryInfo::sharedQVSummaryInfo()->deviceConnectRefuse();
    if (!isErrorSet(error))
        return;
    auto appNamed = [](const QString& line) {
        return line.contains(QLatin1String("[APPNAME]")) ? withAppName(line) : withValue(line, productName);
    };
    const QString body1 = appNamed(text("New_ScreenLock_Body1"));
    const QString body2 = text("New_ScreenLock_Body2");
    const QString body3 = appNamed(text("New_ScreenLock_Body3"));
    std::shared_ptr<QVMessageViewController> box;
    switch (error.code()) {
    case 47:
        closeNoStorageWindow();
        box = OBLViewController::make<QVMessageViewController>(text("Connection_status"), 1, body1, body2, body3,
                                                               keyScreenLock);
        break;
    case 48:
        box = makeBox(text("Connection_status"), 1,
                      text("DEVICE_IS_UNAVAILABLE", "Device is unavailable. Please reconnect your device."),
                      keyScreenLock);
        break;
    case 49:
        box = makeBox(text("MTPConflictTitle", "Unable to connect"), 1,
                      withValue(withAppName(text("Open_Adb_Manually",
                                                 "To connect your phone with %@, please turn on the USB debugging "
                                                 "mode in Settings -> Developer options.")),
                                productName),
                      keyScreenLock);
        break;
    case 50:
        PCLogControl::outputLog("deviceConnectRefused: the refused phone was unplugged");
        if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared())
            registry->closeWindowControllerWithUUID(messageUUIDForKey(keyScreenLock));
        break;
    default:
        break;
    }
    if (box)
        showDeviceMessage(keyScreenLock, box, true);
    const std::scoped_lock lock(m_messageMutex);
    m_messageUUIDS.remove(keyScreenLock);
}

void QVMainViewController::deviceConnectFailed(const PCSyncDevicePtr& phone, const OBLError& error)
{
    PCLogControl::outputLog("deviceConnectFailed uuid[%s] error[%d]", phone ? qPrintable(phone->deviceUUID()) : "",
                            int(error.code()));
    if (const auto bar = procBarVC())
        bar->deviceVanished();
    m_procBarVC.reset();
    const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
    switch (error.code()) {
    case 55:
        summary->deviceUnPlugged();
        showDeviceMessage(keyNotDeviceOwner,
                          makeBox(text("Owner_only", "Owner only"), 1,
                                  withValue(withAppName(text("User_Not_Owner",
                                                             "Only the owner of this phone can use [APPNAME].")),
                                            productName),
                                  keyNotDeviceOwner),
                          false);
        break;
    case 29:
        summary->deviceUnPlugged();
        showDeviceMessage(keyApkNotAvailable,
                          makeBox(text("Force_Update_Title", "Need an update"), 1,
                                  withValue(text("Force_Update_Body",
                                                 "This device needs to connect with the latest version of %@ Please "
                                                 "check for update or download."),
                                            productName),
                                  keyApkNotAvailable),
                          false);
        break;
    default:
        showDeviceMessage(keyConnectFailedDefault,
                          makeBox(text("CONNECTION"), 1, withValue(text("DeviceRemovedResult"), QString()),
                                  keyConnectFailedDefault),
                          false);
        break;
    }
}

void QVMainViewController::apkPermissionDenied(const PCSyncDevicePtr&)
{
    showDeviceMessage(keyPermissionNotAllowed,
                      makeBox(text("Permission_Denied", "Permission denied"), 1,
                              withValue(withAppName(text("Permission_Not_Allowed")), productName),
                              keyPermissionNotAllowed),
                      false);
}

void QVMainViewController::audioDiscDetected(const std::shared_ptr<PCCDDevice>&)
{
    PCLogControl::outputLog("audioDiscDetected");
}

void QVMainViewController::audioDisappeared(const std::shared_ptr<PCCDDevice>&)
{
    PCLogControl::outputLog("audioDisappeared");
}

// ---- the firmware side's reports --------------------------------------------------

void QVMainViewController::devicePlugged(const QVariantMap& homeInfo)
{
    const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
    if (summary->deviceIsFlashing()) {
        const auto repair = summary->repairVC();
        PCLogControl::outputLog("device(%s) is repairing or upgrading,don't refersh view in devicePlugged",
                                repair ? qPrintable(repair->flashSerialNumber()) : "");
        return;
    }
    summary->devicePlugged(homeInfo);
    summary->refreshViewByPlugIn();
    const int mode = FOTADeviceMgr::sharedFOTADeviceMgr()->getOsModeType();
    if (!summary->isWQ() || (mode != FOTADeviceMgr::OsModeUpdate && mode != FOTADeviceMgr::OsModeBootloader))
        return;
    QStringList firmwareWindows;
    const auto boxes = QVMessageBox::sharedQVMessageBox();
    QStringList firmwareKeys{QStringLiteral("repairVC"), QStringLiteral("upgradeVC")};
    firmwareKeys += QVFOTAWindowViewController::shownOutcomeKeys();
    for (const QString& key : firmwareKeys) {
        const QString uuid = boxes->getObjectFromMessageUUID(key);
        if (!uuid.isEmpty())
            firmwareWindows.append(uuid);
    }
    closeWindowsExcept(firmwareWindows);
    resetToHomeUnlessOnSummary();
}

void QVMainViewController::deviceUnPlugged()
{
    PCLogControl::outputLog("deviceUnPlugged");
    const auto summary = QVSummaryInfo::sharedQVSummaryInfo();
    if (summary->deviceIsFlashing()) {
        PCLogControl::outputLog("deviceUnPlugged: a phone is being flashed");
        return;
    }
    summary->deviceUnPlugged();
    summary->refreshViewByPlugOut();
}

void QVMainViewController::deviceMounted()
{
    QVSummaryInfo::sharedQVSummaryInfo()->deviceMounted();
}

void QVMainViewController::firstShowWq(const QVariantMap& data)
{
    QVSummaryInfo::sharedQVSummaryInfo()->setFirshShow(data.value(QStringLiteral("DeviceModel")).toString(),
                                                       data.value(QStringLiteral("WQPhone")).toBool());
}

// ---- waking -----------------------------------------------------------------------

void QVMainViewController::systemWillWake()
{
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    const PCSyncDevicePtr phone = devices->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    const auto mtp = std::dynamic_pointer_cast<MTPDevice>(device);
    if (!mtp || !mtp->available() || mtp->getDeviceType() != 0)
        return;
    showDeviceMessage(keyConnectFailedUnknown,
                      makeBox(withValue(text("UnableGetMTPStorageTitle"), productName), 1,
                              withValue(text("UnableGetMTPStorageReconnectBody"), productName),
                              keyConnectFailedUnknown),
                      true);
    PCLogControl::outputLog("systemWillWake: the MTP phone must be connected again");
    devices->deviceVanishedFromWakeup(device);
}

// ---- the storage check and switch -------------------------------------------------

bool QVMainViewController::loadWaitWindow(int operation, int itmeCount)
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    return decideWaitWindow(phone, device ? device->getExistStorage() : std::nullopt, operation, itmeCount);
}

void QVMainViewController::loadWaitWindowThen(int operation, int itemCount, std::function<void()> then)
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device) {
        if (decideWaitWindow(phone, std::nullopt, operation, itemCount))
            then();
        return;
    }
    ++m_storageChecksPending;
    m_storageWorker->addOperation([this, phone, device, operation, itemCount, then = std::move(then)] {
        auto storages = device->getExistStorage();
        m_hops.later([this, phone, storages = std::move(storages), operation, itemCount, then] {
            --m_storageChecksPending;
            if (decideWaitWindow(phone, storages, operation, itemCount))
                then();
        });
    });
}

bool QVMainViewController::decideWaitWindow(const PCSyncDevicePtr& phone,
                                            const std::optional<QList<PCDeviceStorageInfoPtr>>& storages,
                                            int operation, int itmeCount)
{
    if (!storages || storages->isEmpty()) {
        PCLogControl::outputLog("loadWaitWindow: the phone reports no storage");
        return false;
    }
    bool hasCard = false;
    bool hasInternal = false;
    for (const auto& storage : *storages) {
        if (!storage)
            continue;
        hasCard = hasCard || storage->storageType() == externalStorage;
        hasInternal = hasInternal || storage->storageType() == internalStorage;
    }
    const QString inUse = phone->deviceStorage();
    if (inUse.isEmpty() || inUse != externalStorage)
        return true;
    const auto boxes = QVMessageBox::sharedQVMessageBox();
    auto ask = [&boxes](const QString& title, int style, const QString& message) {
        return boxes->messageBoxIsSmaller(title, style, true, message, message);
    };
    const QString reload =
        text("SD_Card_Unavailable_Then_Update", "SD card is not available. We will load the content again.");
    if (operation == OperationSend) {
        if (hasCard)
            return true;
        if (hasInternal) {
            const QString question =
                itmeCount < 2 ? text("Phone_Storage_Instead_Item",
                                     "SD card is not available. Would you like to copy this item to Phone storage "
                                     "instead?")
                              : text("Phone_Storage_Instead_Items",
                                     "SD card is not available. Would you like to copy these items to Phone storage "
                                     "instead?");
            if (ask(text("Unabletosendtophone"), 3, question) != QVWindowViewController::ResultOK)
                return false;
            showWaitingWindow(internalStorage, OperationSend);
            return true;
        }
        if (ask(text("Unabletosendtophone"), 3, reload) != QVWindowViewController::ResultOK)
            return true;
        showWaitingWindow(QString(), OperationSend);
        return false;
    }
    if (operation == OperationRemove) {
        if (hasCard)
            return true;
        if (ask(text("Unable_remove_from_phone"), 1, reload) != QVWindowViewController::ResultOK)
            return true;
        showWaitingWindow(hasInternal ? internalStorage : QString(), OperationRemove);
        return false;
    }
    return true;
}

void QVMainViewController::showWaitingWindow(const QString& storage, int operation)
{
    if (m_waitVC) {
        if (m_waitVC->isViewLoaded())
            m_waitVC->releaseViewFromParent();
        m_waitVC.reset();
    }
    const auto waiting = OBLViewController::make<QVWaitingViewController>();
    m_waitVC = waiting;
    startThread([this, storage, operation] { doWhenStorageNotfound(storage, operation); });
    QString oldUUID;
    {
        const std::scoped_lock lock(m_messageMutex);
        oldUUID = m_messageUUIDS.value(keyWaiting);
        m_messageUUIDS.insert(keyWaiting, waiting->uuid());
    }
    if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared())
        registry->runModalWindowWithViewCtrl(waiting, oldUUID, false);
}

void QVMainViewController::doWhenStorageNotfound(const QString& storage, int operation)
{
    if (!OBLClock::current()->sleepFor(storageSwitchWait))
        return; // quit
    if (operation != OperationSend && operation != OperationRemove)
        return;
    if (storage == internalStorage) {
        updateAllMap();
        updateDataBase(internalStorage);
        return;
    }
    if (storage.isEmpty()) {
        // The phone's state changes on the main thread; the window closes
        // after it, in the same order.
        const QPointer<QVMainViewController> self(this);
        OBLMainThread::async([self] {
            if (!self)
                return;
            self->deviceStorageNotFound_InStorageUnplug();
            post(closeWaitingWindowName);
        });
    }
}

void QVMainViewController::updateAllMap()
{
    PCLogControl::outputLog("updateAllMap");
    OBLEventMapPool::sharedOBLEventMapPool()->clear();
    const auto pool = PCMapPool::sharedPCMapPool();
    pool->clear();
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (const PCDevicePtr device = phone ? phone->device() : nullptr)
        device->clearMediaFileCollection();
    OBLEventMapPool::sharedOBLEventMapPool()->updateAllEventsMapStatus(phone);
    pool->updateAllMediasMapStatus();
    const QPointer<QVMainViewController> self(this);
    OBLMainThread::async([self] {
        if (self)
            self->notifyUpdateAllMediasMapStatus(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_ALLMAPDIRTY)));
    });
}

void QVMainViewController::updateDataBase(const QString& storage)
{
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    const QString uuid = devices->deviceUUID();
    const PCSyncDevicePtr phone = devices->queryPhoneDevice(uuid);
    if (!phone) {
        // The phone left during the wait: nothing to switch, but the
        // waiting window must not stay up.
        PCLogControl::outputLog("updateDataBase: the phone is gone");
        post(closeWaitingWindowName);
        return;
    }
    phone->setDeviceStorage(storage);
    if (const auto database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(phone->deviceUUID()))
        database->backupSyncDeviceSetting(*phone);
    post(closeWaitingWindowName);
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATIONPHONEEDITED), uuid));
}

void QVMainViewController::deviceStorageNotFound_InStorageUnplug()
{
    PCLogControl::outputLog("deviceStorageNotFound_InStorageUnplug");
    if (const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice()) {
        phone->setDeviceStorage(QString());
        phone->setDeviceConnectState(1);
    }
}

void QVMainViewController::doCloseWaitingWindow()
{
    if (!OBLMainThread::isMainThread()) {
        const QPointer<QVMainViewController> self(this);
        OBLMainThread::async([self] {
            if (self)
                self->doCloseWaitingWindow();
        });
        return;
    }
    if (!m_waitVC)
        return;
    const auto waiting = std::exchange(m_waitVC, nullptr);
    waiting->closeWindow();
    if (const auto center = QVMediaSplitViewController::sharedQVMediaSplitViewController()->centerVC()) {
        if (center->isViewLoaded())
            center->view()->setFocus();
    }
}

void QVMainViewController::updateAllMediasMapStatus()
{
    PCMapPool::sharedPCMapPool()->updateAllMediasMapStatus();
}
