// The toolbar's sync button and its enabling rule, the one-line progress of
// a sync, backup or restore with the end-of-work messages, the automatic
// backup, sending the selection, the photo hand-off after a sync and the
// hint that points new users to the sync button.
#include "PCMediaToolbarViewController.h"

#include "OBLSizeText.h"

#include "BARManager.h"
#include "HubrixNotifications.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLTextMeasure.h"
#include "OBLUserDefaults.h"
#include "PCDevice.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCDeviceTitleButton.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCMediaOperation.h"
#include "PCMediaSelectionCenter.h"
#include "PCMessageWindowController.h"
#include "PCMediaViewController.h"
#include "PCModuleContainer.h"
#include "PCPopupMouseEnteredWindow.h"
#include "PCSyncDevice.h"
#include "PCToolTipViewController.h"
#include "QVMessageBox.h"

#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace {

QString syncText(const char* key, const char* defaultText = "")
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromUtf8(defaultText));
}

// A translated format with one value: its "%@", "%d" or "%ld" filled and
// "%%" made "%", never handed to a printf-style formatter.
QString filled(QString format, const QString& value)
{
    static const QRegularExpression placeholder(QStringLiteral("%(@|l?d|i)"));
    format.replace(placeholder, value);
    return format.replace(QLatin1String("%%"), QLatin1String("%"));
}

QString perPhoneKey(const QString& uuid, const char* suffix)
{
    return uuid + QString::fromLatin1(suffix);
}

bool perPhoneFlag(const QString& uuid, const char* suffix)
{
    return OBLUserDefaults::objectForKey(perPhoneKey(uuid, suffix)).toBool();
}

void post(const char* name)
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification(QString::fromLatin1(name)));
}

constexpr int engineReady = 1;
constexpr int engineNoSpace = 3;
constexpr auto toolTipShown = std::chrono::seconds(3);
constexpr int toolTipShowings = 3;
constexpr qreal progressToolTipWidth = 125;

std::mutex hooksMutex;
PCMediaToolbarViewController::MediaSender& senderSlot()
{
    static PCMediaToolbarViewController::MediaSender sender;
    return sender;
}
PCMediaToolbarViewController::BackupCancel& cancelSlot()
{
    static PCMediaToolbarViewController::BackupCancel cancel;
    return cancel;
}
PCMediaToolbarViewController::PhotoLibraryRoot& rootSlot()
{
    static PCMediaToolbarViewController::PhotoLibraryRoot root;
    return root;
}
template<class F>
F hook(F& slot)
{
    const std::scoped_lock lock(hooksMutex);
    return slot;
}

int engineSyncTest(PCSyncDevice& phone)
{
    return phone.deviceOperation()->syncTest() ? engineReady : 0;
}

} // namespace

void PCMediaToolbarViewController::setMediaSender(MediaSender sender)
{
    const std::scoped_lock lock(hooksMutex);
    senderSlot() = std::move(sender);
}

void PCMediaToolbarViewController::setBackupCancel(BackupCancel cancel)
{
    const std::scoped_lock lock(hooksMutex);
    cancelSlot() = std::move(cancel);
}

void PCMediaToolbarViewController::setPhotoLibraryRoot(PhotoLibraryRoot root)
{
    const std::scoped_lock lock(hooksMutex);
    rootSlot() = std::move(root);
}

// ---- the sync button ---------------------------------------------------------------

void PCMediaToolbarViewController::updateSyncButn(bool allowHint)
{
    view();
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(m_activedDeviceUUID);
    if (phone) {
        const auto rows = phone->deviceMediaDataArray();
        bool enabled = false;
        for (qsizetype index = 0; index < std::min<qsizetype>(rows.size(), 6); ++index) {
            const auto& row = rows.at(index);
            const qint32 type = row ? row->storageType() : 0;
            if (row && row->syncOption().syncON() && (type == 3 || type == 4 || type == 6))
                enabled = true;
        }
        const QString uuid = phone->deviceUUID();
        if (!enabled && !phone->deviceStorage().isEmpty()) {
            for (const auto& [suffix, value] : {std::pair{"ImportAllPhotos", true}, std::pair{"ImportPhotosToiPhoto", true},
                                                std::pair{"DeleteImportedPhotos", false}}) {
                if (!OBLUserDefaults::contains(perPhoneKey(uuid, suffix)))
                    OBLUserDefaults::setObject(perPhoneKey(uuid, suffix), value);
            }
            OBLUserDefaults::synchronize();
            if (perPhoneFlag(uuid, "ImportAllPhotos")) {
                enabled = true;
            } else {
                const auto music = rows.value(0);
                const qint64 mode = music ? music->syncOption().syncMode() : 0;
                if (mode & 0x10 || mode & 0x02)
                    enabled = true;
                else if (const auto documents = rows.value(4))
                    enabled = documents->syncOption().syncON() != 0;
            }
        }
        m_syncButn->setEnabled(enabled);
    }
    if (m_syncButn->isEnabled()) {
        m_syncButn->setToolTip(syncText("DEVICE_SYNCHRONIZE"));
        if (allowHint && calculateToolTipCount() < toolTipShowings && m_isShowToolTip)
            showToolTip();
    } else {
        m_syncButn->setToolTip(QString());
    }
}

void PCMediaToolbarViewController::updateSyncButton(qint64 value)
{
    view();
    if ((value == 3 || value == 4 || value == 5)) {
        if (m_syncButn->isEnabled() && calculateToolTipCount() < toolTipShowings && m_isShowToolTip)
            showToolTip();
        return;
    }
    updateSyncButn(value != 0);
}

void PCMediaToolbarViewController::sync()
{
    view();
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    for (const PCSyncDevicePtr& listed : devices->phoneDeviceArray()) {
        if (listed && (listed->deviceState() == 4 || listed->deviceState() == 5)) {
            ShowMessageBox(syncText("Unabletosync"), 1, syncText("IDS_MediaSyncLater"));
            return;
        }
    }
    const auto body = MessageBody::sharedMessageBody();
    if (body->isTaskRun()) {
        // Nothing else on screen may say what runs: the box names it.
        QString busy = body->loadingMessageBodyFromTask();
        const QString running = body->loadingTaskDescription();
        if (!running.isEmpty())
            busy += (busy.isEmpty() ? QString() : QStringLiteral("\n\n")) + running;
        ShowMessageBox(syncText("Unabletosync"), 1, busy);
    } else if (const PCSyncDevicePtr phone = devices->queryPhoneDevice(m_activedDeviceUUID)) {
        if (const auto database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(phone->deviceUUID()))
            database->backupSyncDevice(*phone);
        if (phone->syncTest() == 1) {
            PCLogControl::outputLog("[device syncTest]:OK");
            const int ready = engineSyncTest(*phone);
            PCLogControl::outputLog("[device.deviceOperation syncTest] result:[%d]", ready);
            if (ready == engineReady) {
                PCLogControl::outputLog("OBLDeviceSync:AutoSync:Begin");
                OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), syncText("DEVICE_SYNC"));
                OBLUserDefaults::synchronize();
                phone->startSync();
            } else if (ready == engineNoSpace) {
                ShowMessageBox(syncText("Unabletosync"), 1, syncText("STORAGE_NO_SPACE"));
                return;
            } else {
                return;
            }
        }
    }
    showSyncButtonImage();
}

void PCMediaToolbarViewController::stopSync()
{
    view();
    if (m_isSync) {
        const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(m_activedDeviceUUID);
        if (phone && phone->deviceState() == 4)
            phone->stopSync();
    } else if (m_backupType == 1 || m_backupType == 2) {
        const bool restore = m_backupType == 2;
        const int answer = ShowMessageBox(syncText(restore ? "Restore_Cancel_Title" : "Backup_Cancel_Title"), 3,
                                          syncText(restore ? "Restore_Cancel_Body" : "Backup_Cancel_Body"));
        if (answer == 1) {
            m_isUserCancel = true;
            if (const auto cancel = hook(cancelSlot()))
                cancel();
            else
                BARManager::sharedBARManager()->cancel();
        }
    }
    m_stopSyncingButn->setImage(m_stopSyncingButn->normalImage());
}

// ---- progress ----------------------------------------------------------------------

void PCMediaToolbarViewController::setProgressText(const QString& text)
{
    // Painted with the next turn of the event loop: a report comes with
    // every step of a sync, and a paint forced at once waits for the X
    // server each time.
    m_deviceSyncProressField->setText(text);
    m_deviceSyncProressField->update();
}

void PCMediaToolbarViewController::syncTransfer()
{
    m_isTransfer = true;
}

void PCMediaToolbarViewController::syncStarted(const QString& deviceUUID)
{
    view();
    if (m_isTransfer)
        return;
    m_isSync = true;
    post(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_FINISHED);
    if (getAutoimportPath().isEmpty()) {
        const QString current = PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID();
        if (!current.isEmpty()) {
            OBLUserDefaults::setObject(perPhoneKey(current, "ImportPhotosToiPhoto"), false);
            OBLUserDefaults::synchronize();
        }
    }
    setActivedDeviceUUID(deviceUUID);
    if (deviceUUID.isEmpty())
        return;
    m_stopSyncingButn->show();
    m_stopSyncingButn->setEnabled(true);
    m_syncButn->hide();
    setProgressText(syncText("DEVICE_SYNC") + QStringLiteral(":1%"));
    m_stopSyncingButn->setToolTip(syncText("APP_STOP_SYNC"));
    m_deviceSyncProressField->show();
    m_deviceStorageButton->hide();
    m_deviceNameButton->hide();
    m_sendButn->hide();
}

void PCMediaToolbarViewController::syncProcessing(const QString& deviceUUID)
{
    view();
    if (m_isTransfer || deviceUUID != m_activedDeviceUUID)
        return;
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(deviceUUID);
    // The engine reports from its worker, so its last report can reach the
    // main thread after the end was told here: once the phone's sync is over
    // a report would put "Syncing 100%" back in the name's place for good.
    if (!phone || phone->deviceState() != 4)
        return;
    const qint64 progress = phone->syncProgress();
    phone->setDeviceDesc(filled(syncText("SYNCING_PERCENT"), QString::number(std::clamp<qint64>(progress, 1, 100))));
    if (m_boundDevice == phone)
        bindDevice(phone);
    setProgressText(syncText("DEVICE_SYNC") + QStringLiteral(":%1%").arg(progress));
    if (progress == 100)
        m_stopSyncingButn->setEnabled(false);
}

void PCMediaToolbarViewController::restoreIdleButtons()
{
    m_stopSyncingButn->hide();
    m_stopSyncingButn->setEnabled(true);
    m_deviceSyncProressField->hide();
    m_syncButn->show();
    m_deviceStorageButton->show();
    m_deviceNameButton->show();
    showSyncButtonImage();
}

void PCMediaToolbarViewController::syncEnded(const QString& deviceUUID, bool finished)
{
    view();
    if (m_isTransfer) {
        m_isTransfer = false;
    } else {
        if (deviceUUID == m_activedDeviceUUID) {
            // The last progress report may come after the engine gave the
            // phone its name back: the name returns here, everywhere the
            // window shows it (the title strip follows the edit notice).
            const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(deviceUUID);
            if (phone && phone->deviceState() != 4 && !phone->deviceName().isEmpty())
                phone->setDeviceDesc(phone->deviceName());
            if (phone && m_boundDevice == phone)
                bindDevice(phone);
            restoreIdleButtons();
            updateDevice();
            if (phone)
                OBLNotificationCenter::defaultCenter()->post(
                    OBLNotification::make(QString::fromLatin1(PC_NOTIFICATIONPHONEEDITED), deviceUUID));
        }
        m_isSync = false;
        m_isTransfer = false;
        if (finished)
            syncFinishCallUpIPhoto();
        m_stopSyncingButn->setToolTip(syncText("APP_STOP_SYNC"));
        if (m_isAutoVaultra)
            m_deviceHops.later([this] { autoStartBackup(); });
        if (finished && m_delegate)
            m_delegate->startBgGracenote();
    }
    post(PC_NOTIFICATION_REMOVE_MESSAGEBODY);
}

void PCMediaToolbarViewController::syncFinished(const QString& deviceUUID)
{
    syncEnded(deviceUUID, true);
}

void PCMediaToolbarViewController::syncFailed(const QString& deviceUUID)
{
    syncEnded(deviceUUID, false);
}

void PCMediaToolbarViewController::updateDevice()
{
    view();
    if (m_activedDeviceUUID.isEmpty())
        return;
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(m_activedDeviceUUID);
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device || phone->deviceStorage().isEmpty() || !device->available())
        return;
    readStorageFigures(phone, [this, phone] {
        PCLogControl::outputLog("OBLDevice.DeviceFreeSize:%llu", static_cast<unsigned long long>(phone->deviceFreeSize()));
        m_totalSize = float(double(phone->deviceTotalSize()) / double(1ULL << 30));
        m_availableSize = float(double(phone->deviceFreeSize()) / double(1ULL << 30));
        setDeviceStorageTitle(OBLSizeText::freeOfTotal(phone->deviceFreeSize(), phone->deviceTotalSize()));
    });
}

// ---- backup and restore ------------------------------------------------------------

void PCMediaToolbarViewController::backupStarted(const QVariantMap& report)
{
    view();
    m_isUserCancel = false;
    m_unplug = false;
    m_showBARMessage = false;
    m_isVaultraSuccessed = false;
    post(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_FINISHED);
    setActivedDeviceUUID(report.value(QStringLiteral("BackUp_DeviceUUID")).toString());
    m_backupType = report.value(QStringLiteral("BackUp_Type")).toInt();
    const bool restore = m_backupType == 2;
    m_stopSyncingButn->show();
    m_stopSyncingButn->setEnabled(true);
    m_syncButn->hide();
    setProgressText(filled(syncText(restore ? "Restoing_Percentage" : "Backuping_Percentage"), QStringLiteral("1")));
    m_stopSyncingButn->setToolTip(syncText(restore ? "APP_STOP_RESTORE" : "APP_STOP_BACKUP"));
    m_deviceSyncProressField->show();
    m_deviceStorageButton->hide();
    m_deviceNameButton->hide();
    m_sendButn->hide();
    showProgressToolTip(true);
}

void PCMediaToolbarViewController::backupProcessing(const QVariantMap& report)
{
    view();
    const QString uuid = report.value(QStringLiteral("BackUp_DeviceUUID")).toString();
    if (uuid == m_activedDeviceUUID && PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(uuid)) {
        const int progress = report.value(QStringLiteral("BackUp_Progress")).toInt();
        setProgressText(filled(syncText(m_backupType == 2 ? "Restoing_Percentage" : "Backuping_Percentage"),
                               QString::number(progress)));
        if (progress == 100)
            m_stopSyncingButn->setEnabled(false);
    }
    showProgressToolTip(true);
}

void PCMediaToolbarViewController::backupFinished(const QVariantMap& report)
{
    view();
    m_isVaultraSuccessed = true;
    const QString uuid = report.value(QStringLiteral("BackUp_DeviceUUID")).toString();
    if (uuid == m_activedDeviceUUID)
        restoreIdleButtons();
    PCMessageWindowController::closeMessage();
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(uuid);
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    const QString model = device ? device->deviceModel() : QString();
    if (m_backupType == 2) {
        ShowMessageBox(syncText("Restore_Succeed_Title"), 1, filled(syncText("Restore_Succeed_Body"), model));
    } else {
        static constexpr struct {
            qint32 barType;
            const char* title;
            const char* body;
        } passwordBoxes[] = {{1, "Backup_Password_Removed", "Backup_Password_Removed_Body"},
                             {3, "Backup_Password_Change", "Backup_Password_Change_Body"},
                             {2, "Backup_Password_set", "Backup_Password_set_body"}};
        const auto box = std::find_if(std::begin(passwordBoxes), std::end(passwordBoxes),
                                      [this](const auto& entry) { return entry.barType == m_barType; });
        if (box != std::end(passwordBoxes))
            ShowMessageBox(syncText(box->title), 1, syncText(box->body));
        else
            ShowMessageBox(syncText("Backup_Succeed_Title"), 1, filled(syncText("Backup_Succeed_Body"), model));
    }
    m_backupType = 0;
    m_barType = 0;
    m_stopSyncingButn->setToolTip(syncText("APP_STOP_SYNC"));
    if (m_delegate)
        m_delegate->startBgGracenote();
    showProgressToolTip(false);
}

void PCMediaToolbarViewController::backupFailed(const QVariantMap& report)
{
    view();
    // The unplug message has been or will be shown for this run.
    if (m_unplug)
        return;
    const QString uuid = report.value(QStringLiteral("BackUp_DeviceUUID")).toString();
    if (uuid == m_activedDeviceUUID)
        restoreIdleButtons();
    PCMessageWindowController::closeMessage();
    if (!m_isUserCancel) {
        const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(uuid);
        const QString name = phone ? phone->deviceName() : QString();
        if (m_backupType == 2)
            ShowMessageBox(syncText("Restore_Failed_Title"), 1, filled(syncText("Restore_Failed_Body"), name));
        else if (m_barType == 1)
            ShowMessageBox(syncText("Backup_Password_Removed_Failed"), 1, syncText("Backup_Password_Removed_Failed_Body"));
        else if (m_barType == 2)
            ShowMessageBox(syncText("Backup_Password_set_Failed"), 1, syncText("Backup_Password_set_Failed_body"));
        else
            ShowMessageBox(syncText("Backup_Failed_Title"), 1, filled(syncText("Backup_Failed_Body"), name));
    }
    m_backupType = 0;
    m_barType = 0;
    m_stopSyncingButn->setToolTip(syncText("APP_STOP_SYNC"));
    showProgressToolTip(false);
}

void PCMediaToolbarViewController::showFailedMessage()
{
    view();
    ShowMessageBox(syncText("Backup_Restore_Failed_Disconnect_Title"), 1,
                   syncText(m_backupType == 2 ? "Restore_Failed_Disconnect_Body" : "Backup_Failed_Disconnect_Body"));
    m_backupType = 0;
    m_barType = 0;
    m_stopSyncingButn->setToolTip(syncText("APP_STOP_SYNC"));
    showProgressToolTip(false);
}

void PCMediaToolbarViewController::showProgressToolTip(bool show)
{
    if (!show) {
        m_deviceSyncProressField->setToolTip(QString());
        return;
    }
    QFont font = m_deviceSyncProressField->font();
    font.setPointSize(11);
    const QString text = m_deviceSyncProressField->text();
    if (OBLTextMeasure::width(text, font) > progressToolTipWidth)
        m_deviceSyncProressField->setToolTip(text);
}

void PCMediaToolbarViewController::autoStartBackup()
{
    m_isAutoVaultra = false;
    post(PC_NOTIFICATION_AUTOBACKUP);
    OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), syncText("Restore_BackupFile"));
    OBLUserDefaults::synchronize();
    if (const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice())
        phone->backup();
}

// ---- sending -----------------------------------------------------------------------

void PCMediaToolbarViewController::sendMedia()
{
    view();
    m_deviceHops.later([this] { sendMediaAsync(); });
    m_sendButn->setIsHover(false);
}

void PCMediaToolbarViewController::sendMediaAsync()
{
    const QList<PCSyncDevicePtr> phones = PCDeviceMgr::sharedPCDeviceMgr()->storagePhoneDevice();
    if (phones.isEmpty() || !phones.last())
        return;
    const auto selection = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    if (!selection->isMediaSelected())
        return;
    // A copy: the selection centre's own list is the pages' to keep.
    QVariantList media = selection->selectedMedia();
    media.removeIf([](const QVariant& item) {
        return item.toMap().value(QStringLiteral("PC_Media_Map_Status")).toInt() != 0;
    });
    const QString uuid = phones.last()->deviceUUID();
    QString kind;
    if (m_viewMode == 0)
        kind = selection->isGroup() ? QStringLiteral("galleryGroup") : QStringLiteral("gallery");
    else if (m_viewMode == 1)
        kind = selection->isGroup() ? QStringLiteral("musicGroup") : QStringLiteral("music");
    else
        return;
    if (const auto sender = hook(senderSlot())) {
        sender(kind, media, uuid);
        return;
    }
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    if (kind == QLatin1String("galleryGroup"))
        operation->sendGalleryAlbumGroupToDevice(media, uuid);
    else if (kind == QLatin1String("gallery"))
        operation->sendGalleryToDevice(media, uuid);
    else if (kind == QLatin1String("musicGroup"))
        operation->sendMusicGroupToDevice(media, uuid);
    else
        operation->sendMusicToDevice(media, uuid);
}

// ---- the sync-button hint ----------------------------------------------------------

qint32 PCMediaToolbarViewController::calculateToolTipCount() const
{
    return OBLUserDefaults::objectForKey(perPhoneKey(m_activedDeviceUUID, "PopupToolTipCount")).toInt();
}

void PCMediaToolbarViewController::showToolTip()
{
    view();
    if (m_toolTipViewController)
        return;
    m_isShowToolTip = false;
    OBLUserDefaults::setObject(perPhoneKey(m_activedDeviceUUID, "PopupToolTipCount"), calculateToolTipCount() + 1);
    OBLUserDefaults::synchronize();
    const QString text = syncText("Tips_For_SyncSettingChange", "Hit the sync button here to start");
    m_toolTipViewController = OBLViewController::make<PCToolTipViewController>();
    QLabel* field = m_toolTipViewController->discripField();
    QFont font = field->font();
    font.setPointSize(13);
    const qreal width = OBLTextMeasure::width(text, font);
    const int height = QFontMetrics(font).height();
    const int lines = int(std::ceil((width + 10) / 200));
    m_toolTipViewController->view()->setFixedSize(210, lines * (height + 2) - 2 + 10);
    field->setText(text);
    m_toolTipWindow = popupMenu(m_syncButn, m_toolTipViewController->view());
    m_toolTipClock = OBLClock::current();
    m_toolTipTimer = m_toolTipClock->startTimer(toolTipShown, OBLClock::TimerThread::Main, [this] {
        m_toolTipTimer = 0;
        removeToolTip();
    });
}

void PCMediaToolbarViewController::removeToolTip()
{
    if (m_toolTipTimer && m_toolTipClock) {
        m_toolTipClock->stopTimer(m_toolTipTimer);
        m_toolTipTimer = 0;
    }
    if (!m_toolTipViewController)
        return;
    m_toolTipViewController->releaseViewFromParent();
    if (m_toolTipWindow)
        m_toolTipWindow->close();
    m_toolTipWindow.clear();
    m_toolTipViewController.reset();
}

// ---- the photo hand-off after a sync -------------------------------------------------

QString PCMediaToolbarViewController::autoImportPath(const QString& root, const QString& deviceUUID)
{
    // The UUID names a folder: nothing that could climb out of the root.
    static const QRegularExpression safeUUID(QStringLiteral("^[A-Za-z0-9-]+$"));
    if (root.isEmpty() || !safeUUID.match(deviceUUID).hasMatch() || !QDir(root).exists())
        return {};
    return root + QStringLiteral("/Auto Import/") + deviceUUID;
}

QString PCMediaToolbarViewController::getAutoimportPath() const
{
    const auto root = hook(rootSlot());
    const QString folder = root ? root() : QString();
    if (!folder.isEmpty())
        PCLogControl::outputLog("iphoto RootDirectory: %s", qPrintable(folder));
    return autoImportPath(folder, PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID());
}

void PCMediaToolbarViewController::syncFinishCallUpIPhoto()
{
    const QString path = getAutoimportPath();
    if (path.isEmpty()) {
        PCLogControl::outputLog("mac os has no iphoto.");
        return;
    }
    const bool hasEntries = !QDir(path).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty();
    const QString current = PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID();
    if (!perPhoneFlag(current, "ImportAllPhotos"))
        return;
    // No photo program to launch here; the hand-off folder is still
    // watched so that the library rescans once it empties.
    if (hasEntries && !m_isMonitoringAutoImport.load()) {
        PCLogControl::outputLog("OBL:Call Up IPhoto:Auto Refresh Library Thread");
        stopMonitoringAutoImport();
        m_stopMonitoring.store(false);
        m_isMonitoringAutoImport.store(true);
        m_monitorThread.reset(QThread::create([this] { monitorAutoImport(); }));
        m_monitorThread->start();
    }
}

void PCMediaToolbarViewController::monitorAutoImport()
{
    const auto clock = OBLClock::current();
    while (!m_stopMonitoring.load()) {
        const QString path = getAutoimportPath();
        if (path.isEmpty()) {
            m_isMonitoringAutoImport.store(false);
            return;
        }
        if (QDir(path).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
            break;
        std::unique_lock lock(m_monitorMutex);
        clock->waitFor(lock, m_monitorWake, std::chrono::seconds(1), [this] { return m_stopMonitoring.load(); });
    }
    if (!m_stopMonitoring.load()) {
        PCLogControl::outputLog("OBL:Auto refreshLibrary:begin");
        PCMediaOperation::sharedPCMediaOperation()->refreshLibrary();
        PCLogControl::outputLog("OBL:Auto refreshLibrary:end");
    }
    m_isMonitoringAutoImport.store(false);
}

void PCMediaToolbarViewController::stopMonitoringAutoImport()
{
    {
        const std::scoped_lock lock(m_monitorMutex);
        m_stopMonitoring.store(true);
    }
    m_monitorWake.notify_all();
    if (m_monitorThread) {
        m_monitorThread->wait();
        m_monitorThread.reset();
    }
}
