// The older main window: the device button, phone plug, unplug, detection
// and mount, the carrier firmware windows as the window drives them, the
// tabs and toolbar of an activated page, and the application update
// dialogs.
#include "PCMainWindow.h"

#include "FOTADeviceMgr.h"
#include "FOTAManager.h"
#include "HubrixNotifications.h"
#include "NSImage_Utility.h"
#include "OBLError.h"
#include "OBLEventMapPool.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperation.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "PCDevice.h"
#include "PCCDRipViewController.h"
#include "PCDeviceMgr.h"
#include "PCDeviceViewController.h"
#include "PCFOTAError.h"
#include "PCFilesViewController.h"
#include "PCGalleryViewController.h"
#include "PCHomeViewController.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCMainTitleButton.h"
#include "PCMapPool.h"
#include "PCMediaToolbarViewController.h"
#include "PCMessageWindowController.h"
#include "PCMesssageTransition.h"
#include "PCMoreViewController.h"
#include "PCMusicViewController.h"
#include "PCPopupWindow.h"
#include "PCProgressWindowController.h"
#include "PCRepairWindowController.h"
#include "PCSettingViewController.h"
#include "PCSettings.h"
#include "PCStdTitleButton.h"
#include "PCSummaryViewController.h"
#include "PCSyncDevice.h"
#include "PCUpdateMessageWindowController.h"
#include "PCUpdater.h"
#include "PCUpgradeWindowController.h"
#include "QVBaseWindowController.h"
#include "QVMessageBox.h"
#include "QVOBLTask.h"

#include <QDateTime>
#include <QDialog>
#include <QItemSelectionModel>

#include <chrono>

namespace {

constexpr int kDeviceArrowWidth = 24;
constexpr auto kFirmwareWindowDelay = std::chrono::milliseconds(10);
const QString kDeviceProduct = QStringLiteral("Orbilo");
const QString kDeviceUpdateKey = QStringLiteral("LIVEUPDATE_APPLICATION_NAME");

QString deviceText(const QString& key, const QString& defaultText = {})
{
    return OBLLocalization::localizedString(key, {}, defaultText);
}

QString deviceFormatted(QString format, const QString& value)
{
    return format.replace(QLatin1String("%@"), value);
}

QString deviceNow()
{
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
}

void devicePost(const char* name, const QVariant& object = {})
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QString::fromLatin1(name), object));
}

const char* deviceYesNo(bool value)
{
    return value ? "YES" : "NO";
}

} // namespace

std::shared_ptr<FOTADeviceMgr> PCMainWindow::firmwareFacade() const
{
    return m_fotaDeviceMgr ? m_fotaDeviceMgr : FOTADeviceMgr::sharedFOTADeviceMgr();
}

// Device button.

void PCMainWindow::updateDeviceButn()
{
    if (!m_deviceButn || !m_deviceIconButn)
        return;
    // The title row lays the buttons out by their fixed widths.
    const auto widen = [this](int by) { m_deviceButn->setFixedWidth(m_deviceButn->width() + by); };
    const bool arrowShown = !m_deviceIconButn->isHidden();
    // Discs stand in the device list after the phones.
    const qsizetype count = m_connectedDevices.size() + m_audioDiscs.size();
    if (count >= 2) {
        if (!arrowShown) {
            widen(-kDeviceArrowWidth);
            m_deviceIconButn->show();
            m_deviceIconButn->setEnabled(true);
        }
        return;
    }
    if (count == 0) {
        bindDevice(nullptr);
        m_deviceButn->setEnabled(false);
        m_deviceIconButn->setEnabled(false);
        m_deviceButn->setTitle(deviceText(QStringLiteral("NO_DEVICE")));
        if (m_deviceImageButn) {
            m_deviceImageButn->setImage(imageNamed_2(QStringLiteral("icon_nodevice")));
            m_deviceImageButn->setEnabled(false);
        }
    }
    if (arrowShown) {
        widen(kDeviceArrowWidth);
        m_deviceIconButn->hide();
        m_deviceIconButn->setEnabled(false);
    }
}

void PCMainWindow::updateDeviceButn(const PCSyncDevicePtr& device)
{
    if (device) {
        if (m_deviceImageButn) {
            m_deviceImageButn->show();
            m_deviceImageButn->setEnabled(true);
            if (device->deviceType() == 1 || device->deviceType() == 2)
                m_deviceImageButn->setImage(device->deviceImage());
        }
        if (m_deviceButn)
            m_deviceButn->setEnabled(true);
    } else if (m_deviceButn) {
        m_deviceButn->setTitle(deviceText(QStringLiteral("NO_DEVICE")));
    }
    bindDevice(device);
}

// Firmware windows.

void PCMainWindow::checkVerson(bool)
{
    const QVariantList devices = firmwareFacade()->getWQDeviceList();
    const QString current = firmwareFacade()->getCurrentSerialNumber();
    const auto manager = FOTAManager::sharedFOTAManager();
    manager->resetTask(current, {}, this);
    const bool working = manager->isWorking();
    if (current.isEmpty()) {
        if (working)
            return;
        for (const QVariant& row : devices)
            manager->addSession(row.toMap().value(QStringLiteral("SerialNumber")).toString(), FOTAManager::StepCheckIn);
        manager->start();
        return;
    }
    if (working)
        return;
    manager->addSession(current, FOTAManager::StepCheckIn);
    manager->start();
}

void PCMainWindow::dlShowUpdateWindow()
{
    OBLPresenter::shared()->performAfterDelay(kFirmwareWindowDelay, [this] { showUpdateWindow(); }, this);
}

void PCMainWindow::dlShowRepairWindow()
{
    OBLPresenter::shared()->performAfterDelay(kFirmwareWindowDelay, [this] { showRepairWindow(); }, this);
}

void PCMainWindow::showUpdateWindow()
{
    m_upgradeWindowController.reset();
    firmwareFacade()->setWorkMode(FOTADeviceMgr::WorkModeUpdate);
    checkVerson(false);
    const auto window = std::make_shared<PCUpgradeWindowController>();
    m_upgradeWindowController = window;
    window->setUpgradeDelegate(&m_firmwareWindowsDelegate);
    window->runModal();
}

void PCMainWindow::showRepairWindow()
{
    m_repairWindowController.reset();
    firmwareFacade()->setWorkMode(FOTADeviceMgr::WorkModeRepair);
    checkVerson(false);
    const auto window = std::make_shared<PCRepairWindowController>();
    m_repairWindowController = window;
    window->setRepairDelegate(&m_firmwareWindowsDelegate);
    window->runModal();
}

void PCMainWindow::FirmwareWindowsDelegate::closeUpgradeWindow(PCUpgradeWindowController& controller)
{
    owner.closeUpgradeWindow(&controller);
}

void PCMainWindow::FirmwareWindowsDelegate::closeRepairWindow(PCRepairWindowController& controller)
{
    owner.closeRepairWindow(&controller);
}

void PCMainWindow::closeUpgradeWindow(PCUpgradeWindowController* controller)
{
    if (controller)
        controller->closeWindow();
    m_isFotaWindowClose = true;
    enableFotaButnInSummaryView();
}

void PCMainWindow::closeRepairWindow(PCRepairWindowController* controller)
{
    if (controller)
        controller->closeWindow();
    m_isFotaWindowClose = true;
    enableFotaButnInSummaryView();
}

PCSummaryViewController* PCMainWindow::activeSummary() const
{
    if (!m_homeViewController || getActiveController() != m_homeViewController.get())
        return nullptr;
    return m_homeViewController->summaryViewcontroller();
}

void PCMainWindow::enableFotaButnInSummaryView()
{
    if (PCSummaryViewController* summary = activeSummary())
        summary->showWequoraWirelessView(m_isShowWQW, false);
}

bool PCMainWindow::upgradeShown() const
{
    return m_upgradeWindowController && m_upgradeWindowController->isShow();
}

bool PCMainWindow::repairShown() const
{
    return m_repairWindowController && m_repairWindowController->isShow();
}

// The phone a firmware window flashes; the repair window is asked first.
bool PCMainWindow::isFlashing(const char* repairing, const char* upgrading, const char* suffix) const
{
    if (m_repairWindowController && !m_repairWindowController->flashSerialNumber().isEmpty()) {
        PCLogControl::outputLog("%s%s", qPrintable(deviceFormatted(QString::fromLatin1(repairing),
                                                             m_repairWindowController->flashSerialNumber())),
                                suffix);
        return true;
    }
    if (m_upgradeWindowController && !m_upgradeWindowController->flashSerialNumber().isEmpty()) {
        PCLogControl::outputLog("%s%s", qPrintable(deviceFormatted(QString::fromLatin1(upgrading),
                                                             m_upgradeWindowController->flashSerialNumber())),
                                suffix);
        return true;
    }
    return false;
}

bool PCMainWindow::answers(PCMediaDelegate::Method method) const
{
    (void)method;
    return true;
}

bool PCMainWindow::answers(PCFilesDelegate::Method method) const
{
    return method == PCFilesDelegate::Method::filesReady;
}

void PCMainWindow::mediaDetected(const PCSyncDevicePtr& device, const QVariantMap& data)
{
    if (!OBLMainThread::isMainThread()) {
        m_deviceHops.onMainThread([this, device, data] { mediaDetected(device, data); });
        return;
    }
    PCLogControl::outputLog("method: mediaDetected,data:(%s)", qPrintable(redactedDetection(data)));
    mediaDetected_New(device, data);
}

void PCMainWindow::mediaDetected_New(const PCSyncDevicePtr& device, const QVariantMap& data)
{
    if (data.isEmpty()) {
        PCLogControl::outputLog("deviceDate = Null, method: mediaDetected_New");
        return;
    }
    const QString serialNumber = device ? device->deviceUUID() : data.value(QStringLiteral("SerialNumber")).toString();
    if (!isFlashing("device(%@) is repairing,don't save wqPhone", "device(%@) is upgrading,don't save wqPhone", "")) {
        m_isShowWQW = data.value(QStringLiteral("WQPhone")).toString() == QLatin1String("TRUE");
        m_wqDeviceDictionary.insert(serialNumber, m_isShowWQW ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        PCLogControl::outputLog("serialNumber(%s) is WQW:%s", qPrintable(serialNumber), m_isShowWQW ? "TRUE" : "FALSE");
        if (m_isShowWQW && !activeSummary())
            home();
    }
    PCSummaryViewController* summary = activeSummary();
    if (!summary || isFlashing("device(%@) is repairing,don't refersh view", "device(%@) is upgrading,don't refersh view", ""))
        return;
    PCLogControl::outputLog("data:(%s),refersh view", qPrintable(redactedDetection(data)));
    summary->setDeviceDetectedInfo(data);
    summary->setDeviceInfo({});
    summary->showWequoraWirelessView(m_isShowWQW, true);
    summary->activate();
}

void PCMainWindow::mediaBaseInfo(const PCSyncDevicePtr& device, const QVariantMap& data)
{
    if (!OBLMainThread::isMainThread()) {
        m_deviceHops.onMainThread([this, device, data] { mediaBaseInfo(device, data); });
        return;
    }
    PCLogControl::outputLog("method: mediaBaseInfo");
    PCSummaryViewController* summary = activeSummary();
    if (!summary || isFlashing("device(%@) is repairing,don't refersh view", "device(%@) is upgrading,don't refersh view",
                               " in mediaBaseInfo"))
        return;
    // Base information carries the phone number and serial number: the log
    // gets the keys only.
    PCLogControl::outputLog("data:(%s),refersh view in mediaBaseInfo", qPrintable(redactedDetection(data)));
    summary->setDeviceInfo(data);
    summary->activate();
}

QString PCMainWindow::redactedDetection(const QVariantMap& data)
{
    static const QStringList hidden = {QStringLiteral("SerialNumber"), QStringLiteral("PhoneNumber"),
                                       QStringLiteral("IMEI"), QStringLiteral("device")};
    QStringList parts;
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        const bool secret = hidden.contains(it.key());
        parts.append(QStringLiteral("%1=%2").arg(it.key(), secret ? QStringLiteral("<redacted>") : it.value().toString()));
    }
    return parts.join(QStringLiteral(", "));
}

void PCMainWindow::firstShowWq(const QVariantMap& data)
{
    if (!OBLMainThread::isMainThread()) {
        m_deviceHops.onMainThread([this, data] { firstShowWq(data); });
        return;
    }
    PCLogControl::outputLog("method: firstShowWq");
    mediaDetected_New(nullptr, data);
}

void PCMainWindow::refreshFirmwareWindowOnPlug(PCFirmwareWindowController* window, const QString& serialNumber)
{
    if (!window || !window->isShow())
        return;
    const QString downloading = window->downloadingSerialNumber();
    if (!downloading.isEmpty() && downloading != serialNumber && m_isShowWQW) {
        window->setDownloadingSerialNumber({});
        window->setIsForloadDeviceDataIndexChange(false);
        window->devicesArrayController().clearSelection();
    }
    if (m_isShowWQW && window->flashSerialNumber().isEmpty()) {
        window->loadDeviceData();
        window->refershView();
        window->refreshDeviceImage(serialNumber, firmwareFacade()->getStatus(serialNumber),
                                   firmwareFacade()->getOsModeType(), true);
    }
}

void PCMainWindow::devicePlugged(const QVariantMap& data)
{
    PCLogControl::outputLog("method: devicePlugged");
    if (!OBLUserDefaults::objectForKey(QStringLiteral("kCheckDeviceVersionForDevice")).isValid()) {
        OBLUserDefaults::setObject(QStringLiteral("kCheckDeviceVersionForDevice"), QDateTime::currentDateTime());
        OBLUserDefaults::synchronize();
    }
    const QString serialNumber = data.value(QStringLiteral("SerialNumber")).toString();
    const bool homeActive = m_homeViewController && getActiveController() == m_homeViewController.get();
    if (homeActive) {
        PCSummaryViewController* summary = m_homeViewController->summaryViewcontroller();
        if (summary && !isFlashing("device(%@) is repairing,don't refersh view", "device(%@) is upgrading,don't refersh view",
                                   " in devicePlugged")) {
            PCLogControl::outputLog("refersh view in devicePlugged");
            summary->setDeviceInfo(data);
            summary->activate();
        }
        refreshFirmwareWindowOnPlug(m_repairWindowController.get(), serialNumber);
    }
    refreshFirmwareWindowOnPlug(m_upgradeWindowController.get(), serialNumber);
}

void PCMainWindow::refreshFirmwareWindowOnUnplug(PCFirmwareWindowController* window)
{
    if (!window || !window->isShow() || !m_isShowWQW || !window->flashSerialNumber().isEmpty())
        return;
    window->loadDeviceData();
    window->refershView();
    window->refreshDeviceImage({}, firmwareFacade()->getStatus({}), firmwareFacade()->getOsModeType(), true);
}

void PCMainWindow::deviceUnPlugged()
{
    m_isFotaWindowClose = false;
    refreshFirmwareWindowOnUnplug(m_upgradeWindowController.get());
    PCSummaryViewController* summary = activeSummary();
    if (!summary)
        return;
    if (!isFlashing("device(%@) is repairing,don't refersh view", "device(%@) is upgrading,don't refersh view",
                    " in deviceUnPlugged")) {
        summary->setDeviceDetectedInfo({});
        summary->setDeviceInfo({});
        summary->showWequoraWirelessView(false, true);
        summary->activate();
    }
    refreshFirmwareWindowOnUnplug(m_repairWindowController.get());
}

void PCMainWindow::downloadProgress(const QString& serialNumber, unsigned progress)
{
    PCLogControl::outputLog("vvvvv downloadProgressDelegate serialNumber:(%s),progress:(%u)", qPrintable(serialNumber),
                            progress);
    relayProgress({{QStringLiteral("serialNumber"), serialNumber},
                   {QStringLiteral("Progress"), progress},
                   {QStringLiteral("Operation"), QStringLiteral("Download")}});
}

void PCMainWindow::flashProgress(const QString& serialNumber, unsigned progress)
{
    PCLogControl::outputLog("vvvvv flashProgressDelegate serialNumber:(%s),progress:(%u)", qPrintable(serialNumber),
                            progress);
    relayProgress({{QStringLiteral("serialNumber"), serialNumber},
                   {QStringLiteral("Progress"), progress},
                   {QStringLiteral("Operation"), QStringLiteral("Flash")}});
}

void PCMainWindow::relayProgress(const QVariantMap& progress)
{
    // Queued, never waited for: a worker blocked on the main thread would
    // hold up quit, which waits for the firmware tasks.
    if (OBLMainThread::isMainThread())
        refershProgress(progress);
    else
        m_deviceHops.onMainThread([this, progress] { refershProgress(progress); });
}

void PCMainWindow::refershProgress(const QVariantMap& progress)
{
    if (progress.isEmpty())
        return;
    const int percent = progress.value(QStringLiteral("Progress")).toInt();
    const QString serialNumber = progress.value(QStringLiteral("serialNumber")).toString();
    const QString operation = progress.value(QStringLiteral("Operation")).toString();
    if (m_upgradeWindowController)
        m_upgradeWindowController->loadProgress(percent, serialNumber, operation);
    if (m_repairWindowController)
        m_repairWindowController->loadProgress(percent, serialNumber, operation);
}

bool PCMainWindow::canGoOnWithoutOtherProcess(const QString& serialNumber)
{
    if (upgradeShown()) {
        const bool answer = m_upgradeWindowController->canGoOnWithoutOtherProcess(serialNumber);
        PCLogControl::outputLog("serialNumber:%s is going to upgrate,but other progress is exist,return:%s",
                                qPrintable(serialNumber), deviceYesNo(answer));
        return answer;
    }
    if (repairShown()) {
        const bool answer = m_repairWindowController->canGoOnWithoutOtherProcess(serialNumber);
        PCLogControl::outputLog("serialNumber:%s is going to repair,but other progress is exist,return:%s",
                                qPrintable(serialNumber), deviceYesNo(answer));
        return answer;
    }
    // No window to ask: a phone task (send, removal, backup...) queued or
    // running still holds the phone, and a flash now would break both.
    bool phoneTaskQueued = false;
    for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        if (const auto task = std::dynamic_pointer_cast<QVOBLTask>(operation); task && task->opType() >= 100)
            phoneTaskQueued = true;
    }
    PCLogControl::outputLog("serialNumber:%s is going to flash,but other progress is exist,return:%s",
                            qPrintable(serialNumber), deviceYesNo(!phoneTaskQueued));
    return !phoneTaskQueued;
}

bool PCMainWindow::canGoOnWithError(const QString& serialNumber, int error)
{
    PCLogControl::outputLog("serialNumber:%s is flash,but happened error:%s", qPrintable(serialNumber),
                            qPrintable(PCFOTAError::errorTransferFromCode(error)));
    if (upgradeShown())
        return m_upgradeWindowController->canGoOnWithError(serialNumber, error);
    if (repairShown())
        return m_repairWindowController->canGoOnWithError(serialNumber, error);
    return false;
}

void PCMainWindow::fotaStatusChange(const OBLNotification& notification)
{
    const QVariantList info = notificationObject(notification).toList();
    if (info.size() < 2)
        return;
    const QString serialNumber = info.at(0).toString();
    const int status = info.at(1).toInt();
    PCLogControl::outputLog("vvvvv StatusChangedDelegate serialNumber:(%s),status:(%u)", qPrintable(serialNumber),
                            unsigned(status));
    const int mode = firmwareFacade()->getOsModeType();
    if (upgradeShown())
        m_upgradeWindowController->refreshDeviceImage(serialNumber, status, mode, false);
    if (repairShown())
        m_repairWindowController->refreshDeviceImage(serialNumber, status, mode, false);
    const bool windowShown = upgradeShown() || repairShown();
    if (m_homeViewController && !windowShown && serialNumber == firmwareFacade()->getCurrentSerialNumber()) {
        if (PCSummaryViewController* summary = m_homeViewController->summaryViewcontroller())
            summary->enableUpgrade(status == FOTADeviceMgr::StatusUpgradeAvailable);
    }
    if (windowShown || status != FOTADeviceMgr::StatusUpgradeAvailable || mode != FOTADeviceMgr::OsModeNormal
        || m_isFotaWindowClose)
        return;
    PCMessageWindowController::closeMessage();
    QString name;
    const PCSyncDevicePtr phone =
        PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID());
    if (const PCDevicePtr device = phone ? phone->device() : nullptr) {
        if (const auto baseInfo = device->getDeviceBaseInfoFromApk())
            name = baseInfo->value(QStringLiteral("DeviceName")).toString();
    }
    // The check-in's offer comes while the phone is still being connected,
    // before the device manager has it: the carrier registry, which the
    // check-in read the phone into, names it then.
    if (name.isEmpty())
        name = firmwareFacade()->getHomeInfo().value(QStringLiteral("DeviceName")).toString();
    for (const QVariant& row : name.isEmpty() ? firmwareFacade()->getWQDeviceList() : QVariantList()) {
        const QVariantMap fields = row.toMap();
        if (fields.value(QStringLiteral("SerialNumber")).toString() == serialNumber)
            name = fields.value(QStringLiteral("DeviceName")).toString();
    }
    const QString message = deviceFormatted(
        deviceText(QStringLiteral("Upgrade_available_Click_Upgrade"),
                  QStringLiteral("An upgrade is available for your %@. Click Upgrade to upgrade your phone.")),
        name);
    m_isFotaWindowClose = false;
    const int answer = ShowMessageBoxWithOKTitle(deviceText(QStringLiteral("Upgrade_available"), QStringLiteral("Upgrade available")),
                                                 3, 1, message, deviceText(QStringLiteral("Upgrade"), QStringLiteral("Upgrade")));
    if (answer == 1)
        showUpdateWindow();
}

// Files and media events of the device manager.

void PCMainWindow::filesReady(const PCSyncDevicePtr& device)
{
    if (!OBLMainThread::isMainThread()) {
        m_deviceHops.onMainThread([this, device] { filesReady(device); });
        return;
    }
    PCLogControl::outputLog("PCMainWindow:filesReady");
    if (!device)
        return;
    if (device->newDevice()) {
        PCLogControl::outputLog("Device is new and turn to TransferView");
        device->setNewDevice(false);
        m_newDeviceUUID = device->deviceUUID();
        m_isTurnToTransferView = true;
        if (firmwareFacade()->getHomeInfo().value(QStringLiteral("WQPhone")).toString() != QLatin1String("TRUE"))
            home();
        m_isTurnToTransferView = false;
    }
    const PCDevicePtr phoneDevice = device->device();
    m_enableFilesBrowser = !(phoneDevice && phoneDevice->needUnplugNotify());
    if (m_filesViewController)
        m_filesViewController->setEnableFilesBrowser(m_enableFilesBrowser);
    PCLogControl::outputLog("PCMainWindow:filesReady enableFilesBrowser:%s", m_enableFilesBrowser ? "TRUE" : "FALSE");
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    const PCSyncDevicePtr current = manager->queryPhoneDevice(manager->deviceUUID());
    const PCDevicePtr currentDevice = current ? current->device() : nullptr;
    if (currentDevice && currentDevice->available() && !current->deviceStorage().isEmpty() && m_filesViewController)
        m_filesViewController->enableFilesBrowser(m_enableFilesBrowser);
}

void PCMainWindow::mediaReady(const PCSyncDevicePtr& device)
{
    if (!OBLMainThread::isMainThread()) {
        m_deviceHops.onMainThread([this, device] { mediaReady(device); });
        return;
    }
    if (!device)
        return;
    devicePost(PC_NOTIFICATION_SHOW_SYNC_SETTINGS, device->deviceUUID());
    m_activedDeviceUUID = device->deviceUUID();
    if (!m_connectedDevices.contains(device))
        m_connectedDevices.append(device);
    updateDeviceButn();
    updateDeviceButn(device);
    if (m_homeViewController)
        m_homeViewController->canShowCapitalButn();
}

void PCMainWindow::mediaVanished(const PCSyncDevicePtr& device)
{
    // The device manager reports a vanish holding its list's lock: never
    // wait for the main thread from there.
    if (!OBLMainThread::isMainThread()) {
        m_deviceHops.onMainThread([this, device] { mediaVanished(device); });
        return;
    }
    PCLogControl::outputLog("PCMainWindow:mediaVanished:begin:%s", qPrintable(deviceNow()));
    PCMediaViewController* active = getActiveController();
    PCLogControl::outputLog("PCMainWindow:mediaVanished,activeViewController:%s",
                            active ? active->metaObject()->className() : "(null)");
    if (device)
        m_connectedDevices.removeAll(device);
    else
        m_connectedDevices.clear();
    updateDeviceButn();
    if (!m_connectedDevices.isEmpty())
        updateDeviceButn(m_connectedDevices.first());
    if (m_filesButn)
        m_filesButn->setEnabled(false);
    if (m_moreButn)
        m_moreButn->setEnabled(false);
    m_activedDeviceUUID.clear();
    m_enableFilesBrowser = false;
    m_enableHomeCaption = false;
    if (m_filesViewController) {
        m_filesViewController->setEnableFilesBrowser(false);
        m_filesViewController->enableFilesBrowser(false);
    }
    if (m_homeViewController) {
        m_homeViewController->canShowCapitalButn();
        m_homeViewController->enableCapitalButn(false);
    }
    devicePost(PC_NOTIFICATION_GREY_SYNC_SETTINGS);
    if (m_fotaDeviceMgr)
        m_fotaDeviceMgr->deviceGone(device ? device->deviceUUID() : QString());
    PCLogControl::outputLog("mapPool clear:begin...");
    OBLEventMapPool::sharedOBLEventMapPool()->clear();
    PCMapPool::sharedPCMapPool()->clear();
    PCLogControl::outputLog("mapPool clear:end...");
    PCLogControl::outputLog("PCMainWindow:mediaVanished:end:%s", qPrintable(deviceNow()));
    active = getActiveController();
    if (active && ((m_filesViewController && active == m_filesViewController.get())
                   || (m_moreViewController && active == m_moreViewController.get()))) {
        PCLogControl::outputLog("PCMainWindow:mediaVanished:music:begin:%s", qPrintable(deviceNow()));
        music();
        PCLogControl::outputLog("PCMainWindow:mediaVanished:music:end:%s", qPrintable(deviceNow()));
    }
    if (m_homeViewController && getActiveController() == m_homeViewController.get()
        && !m_homeViewController->summaryViewcontroller())
        home();
}

void PCMainWindow::mediaMounted(const PCSyncDevicePtr& device)
{
    if (!OBLMainThread::isMainThread()) {
        m_deviceHops.onMainThread([this, device] { mediaMounted(device); });
        return;
    }
    if (!device)
        return;
    devicePost(PC_NOTIFICATION_START_SYNC_SETTINGS, device->deviceUUID());
    PCLogControl::outputLog("PCMainWindow:mediaMounted:%s", qPrintable(deviceNow()));
    // The firmware facade finishes the mount: the phone runs its system, and
    // its home information reaches the summary through devicePlugged.
    if (m_fotaDeviceMgr)
        m_fotaDeviceMgr->deviceMounted();
    const PCDevicePtr phoneDevice = device->device();
    if (phoneDevice && phoneDevice->available()) {
        if (m_filesButn)
            m_filesButn->setEnabled(true);
        if (m_moreButn)
            m_moreButn->setEnabled(true);
        m_enableHomeCaption = true;
        if (m_homeViewController)
            m_homeViewController->enableCapitalButn(true);
    }
    PCMediaViewController* active = getActiveController();
    if (active && ((m_galleryViewController && active == m_galleryViewController.get())
                   || (m_musicViewController && active == m_musicViewController.get())))
        active->setActivateStatus(0);
    if (device->newDevice() || (!m_newDeviceUUID.isEmpty() && m_newDeviceUUID == device->deviceUUID())) {
        m_newDeviceUUID.clear();
        enterNewDeviceSetting();
    }
}

void PCMainWindow::mediaConnectFailed(const PCSyncDevicePtr&, const OBLError&)
{
    deviceUnPlugged();
}

void PCMainWindow::mediaConnectRefused(const OBLError&)
{
    deviceUnPlugged();
}

// Page activation.

void PCMainWindow::mediaViewControllerActivate(PCMediaViewController* page)
{
    if (!page || isNewDeviceSetting())
        return;
    // The toolbar's Import is the CD page's: the pages shown over it (never
    // deactivated) leave it off.
    if (m_toolbarViewController && page != static_cast<PCMediaViewController*>(m_cdripViewController.get()))
        m_toolbarViewController->enableCDRip(false);
    struct Mode
    {
        PCMainTitleButton* tab;
        bool marksPhone;
        int view;
        int subView;
    };
    Mode mode{};
    if (dynamic_cast<PCHomeViewController*>(page))
        mode = {m_homeButn, true, 8, 8};
    else if (dynamic_cast<PCGalleryViewController*>(page))
        mode = {m_galleryButn, true, 0, 2};
    else if (dynamic_cast<PCMusicViewController*>(page))
        mode = {m_musicButn, true, 1, 0};
    else if (dynamic_cast<PCFilesViewController*>(page))
        mode = {m_filesButn, false, 7, -1};
    else if (dynamic_cast<PCSettingViewController*>(page))
        mode = {nullptr, false, 3, -1};
    else if (dynamic_cast<PCDeviceViewController*>(page))
        mode = {nullptr, true, 4, -1};
    else if (dynamic_cast<PCMoreViewController*>(page))
        mode = {m_moreButn, true, 4, 0};
    else
        return;
    if (mode.marksPhone) {
        const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
        const PCSyncDevicePtr phone = manager->queryPhoneDevice(manager->deviceUUID());
        if (phone)
            m_activedDeviceUUID = phone->deviceUUID();
        if (dynamic_cast<PCDeviceViewController*>(page))
            updateDeviceButn(phone);
    }
    for (PCMainTitleButton* tab : {m_homeButn, m_musicButn, m_galleryButn, m_filesButn, m_moreButn}) {
        if (tab)
            tab->setState(tab == mode.tab ? 1 : 0);
    }
    if (m_toolbarViewController)
        m_toolbarViewController->showToolsView(mode.view, mode.subView);
}

void PCMainWindow::mediaViewControllerDeactivate(PCMediaViewController*) {}

// Application update.

void PCMainWindow::closeMenusForUpdate(bool bothPopups)
{
    if (QVBaseWindowController::openModalWindowCount() == 1)
        PCMessageWindowController::closeMessage();
    if (PCPopupWindow* popup = deviceListPopup())
        popup->stopModal();
    if (!bothPopups)
        return;
    if (PCPopupWindow* popup = settingMenuPopup())
        popup->stopModal();
}

void PCMainWindow::newVersionAvaliable(PCAPPUpdateManager*, const QString& version)
{
    if (!OBLMainThread::isMainThread()) {
        m_deviceHops.onMainThread([this, version] { newVersionAvaliable(nullptr, version); });
        return;
    }
    closeMenusForUpdate(true);
    const QString message = PCMesssageTransition::messageTransition(
        deviceText(QStringLiteral("LiveUpdate_update_info")),
        QVariantMap{{QStringLiteral("[PRODUCT_NAME]"), kDeviceProduct}, {QStringLiteral("[VERSION_NAME]"), version}});
    PCUpdateMessageWindowController reminder(QStringLiteral("PCUpdateMessageWindowController"), deviceText(kDeviceUpdateKey), 3,
                                             message);
    if (reminder.runModal() != 1)
        return;
    PCDeviceMgr::terminateOBLMonitor();
    PCUpdater::launchUpdater();
}

void PCMainWindow::appIsLatestVersion(PCAPPUpdateManager* manager, const QString& version)
{
    if (!OBLMainThread::isMainThread()) {
        m_deviceHops.onMainThread([this, manager, version] { appIsLatestVersion(manager, version); });
        return;
    }
    if (manager ? manager->isBackground() : (m_appUpdateMgr && m_appUpdateMgr->isBackground()))
        return;
    closeMenusForUpdate(false);
    ShowMessageBox(deviceText(kDeviceUpdateKey), 1, deviceFormatted(deviceText(QStringLiteral("LiveUpdate_latest_version_info")), kDeviceProduct));
}

void PCMainWindow::appUpdateError(PCAPPUpdateManager* manager, const OBLError& error)
{
    if (!OBLMainThread::isMainThread()) {
        const OBLError copy = error;
        m_deviceHops.onMainThread([this, manager, copy] { appUpdateError(manager, copy); });
        return;
    }
    if (manager ? manager->isBackground() : (m_appUpdateMgr && m_appUpdateMgr->isBackground()))
        return;
    ShowMessageBox(deviceText(kDeviceUpdateKey), 1, error.localizedDescription());
    endUpdateDownloadWindow();
}

void PCMainWindow::endUpdateDownloadWindow()
{
    if (!m_updateProgressWindowController)
        return;
    const auto window = std::move(m_updateProgressWindowController);
    QVBaseWindowController::countModalWindow(false);
    if (m_updateProgressDialog)
        OBLPresenter::shared()->closeDialog(m_updateProgressDialog, 1);
    m_updateProgressDialog = 0;
}

void PCMainWindow::appStartDownload(PCAPPUpdateManager* manager)
{
    if (!OBLMainThread::isMainThread()) {
        m_deviceHops.onMainThread([this, manager] { appStartDownload(manager); });
        return;
    }
    endUpdateDownloadWindow();
    auto window = OBLViewController::make<PCProgressWindowController>();
    window->setIsCanCancel(false);
    window->setTitle(deviceText(QStringLiteral("IDS_Update_Downloading")));
    m_updateProgressWindowController = window;
    QVBaseWindowController::countModalWindow(true);
    // Shown without a nested loop: the download's later reports end it.
    const std::weak_ptr<PCProgressWindowController> weak = window;
    m_updateProgressDialog = OBLPresenter::shared()->beginModalWindow(
        QStringLiteral("PCProgressWindowController"),
        [weak] {
            auto dialog = std::make_unique<QDialog>();
            if (const auto controller = weak.lock()) {
                controller->view()->setParent(dialog.get());
                dialog->resize(controller->view()->size());
            }
            return dialog;
        },
        0, [](int) {});
}

void PCMainWindow::appDownloading(PCAPPUpdateManager*, float progress)
{
    if (!OBLMainThread::isMainThread()) {
        m_deviceHops.onMainThread([this, progress] { appDownloading(nullptr, progress); });
        return;
    }
    if (m_updateProgressWindowController)
        m_updateProgressWindowController->setProgree(progress);
}

void PCMainWindow::appFinishDownload(PCAPPUpdateManager* manager)
{
    if (!OBLMainThread::isMainThread()) {
        m_deviceHops.onMainThread([this, manager] { appFinishDownload(manager); });
        return;
    }
    endUpdateDownloadWindow();
    if (QVBaseWindowController::openModalWindowCount() == 1)
        PCMessageWindowController::closeMessage();
    const int answer = ShowMessageBox(deviceText(kDeviceUpdateKey), 3,
                                      deviceFormatted(deviceText(QStringLiteral("LiveUpdate_downloaded_info")), kDeviceProduct));
    if (answer == 1)
        return;
    if (PCAPPUpdateManager* source = manager ? manager : m_appUpdateMgr.get())
        PCSettings::setLastDownloadVersion(source->lastVersion());
}
