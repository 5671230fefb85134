// The toolbar's phone area: the phone list and the active phone, the
// storage figures and their hover menu, and the reaction to every phone
// event with the message box that tells the user what went wrong.
#include "PCMediaToolbarViewController.h"

#include "OBLSizeText.h"

#include "HubrixWindowRegistry.h"
#include "HubrixNotifications.h"
#include "NSImage_Utility.h"
#include "OBLDistributedNotificationCenter.h"
#include "OBLLocalization.h"
#include "OBLOperationQueue.h"
#include "OBLUserDefaults.h"
#include "PCControlName.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceTitleButton.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMenuItem.h"
#include "PCMenuViewController.h"
#include "PCMesssageTransition.h"
#include "PCMediaViewController.h"
#include "PCModuleContainer.h"
#include "PCPopupMouseEnteredWindow.h"
#include "PCSyncDevice.h"
#include "PCTextColours.h"
#include "QVMessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include <mutex>

namespace {

const QString productName = QStringLiteral("Orbilo");
// The modeless connection message: one at a time, closed by the next
// detection or by a refusal's end.
const QString noModalKey = QStringLiteral("PCMediaToolbarViewController_Connection");
constexpr qint32 syncAtConnection = 1;

QString deviceText(const char* key, const char* defaultText = "")
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromUtf8(defaultText));
}

QString withAppName(const QString& text)
{
    return PCMesssageTransition::messageTransition(text, {{QStringLiteral("[APPNAME]"), productName}});
}

// A translated text "formatted" with the product name: its placeholders
// filled, never handed to a printf-style formatter.
QString filledWithProduct(QString text)
{
    return text.replace(QLatin1String("%@"), productName).replace(QLatin1String("%%"), QLatin1String("%"));
}

std::mutex mapStatusMutex;
PCMediaToolbarViewController::MapStatusUpdate& mapStatusSlot()
{
    static PCMediaToolbarViewController::MapStatusUpdate update;
    return update;
}

void updateAllMediasMapStatus()
{
    PCMediaToolbarViewController::MapStatusUpdate update;
    {
        const std::scoped_lock lock(mapStatusMutex);
        update = mapStatusSlot();
    }
    if (update)
        update();
    else
        PCMapPool::sharedPCMapPool()->updateAllMediasMapStatus();
}

QString storageFigures(float available, float total)
{
    const auto bytes = [](float gigabytes) { return quint64(std::max(0.0, double(gigabytes)) * double(1ULL << 30)); };
    return OBLSizeText::freeOfTotal(bytes(available), bytes(total));
}

} // namespace

void PCMediaToolbarViewController::setMapStatusUpdate(MapStatusUpdate update)
{
    const std::scoped_lock lock(mapStatusMutex);
    mapStatusSlot() = std::move(update);
}

std::unique_ptr<QWidget> PCMediaToolbarViewController::loadDeviceView(QWidget* parent)
{
    auto area = std::make_unique<QWidget>(parent);
    area->setObjectName(QStringLiteral("deviceView"));
    m_deviceView = area.get();
    auto* grid = new QGridLayout(area.get());
    grid->setContentsMargins(4, 0, 4, 0);
    grid->setVerticalSpacing(0);
    m_deviceImageButn = new QToolButton(area.get());
    m_deviceImageButn->setObjectName(QStringLiteral("deviceImageButn"));
    m_deviceImageButn->setAutoRaise(true);
    m_deviceImageButn->setIconSize(QSize(28, 40));
    PCControlName::name(m_deviceImageButn, "ControlName_Phone_Menu");
    grid->addWidget(m_deviceImageButn, 0, 0, 2, 1);
    m_deviceNameButton = new PCDeviceTitleButton(area.get());
    m_deviceNameButton->setObjectName(QStringLiteral("deviceNameButton"));
    m_deviceNameButton->setFixedSize(160, 20);
    grid->addWidget(m_deviceNameButton, 0, 1);
    m_deviceStorageButton = new PCDeviceTitleButton(area.get());
    m_deviceStorageButton->setObjectName(QStringLiteral("deviceStorageButton"));
    m_deviceStorageButton->setFixedSize(160, 20);
    m_deviceStorageButton->installEventFilter(this);
    grid->addWidget(m_deviceStorageButton, 1, 1);
    m_deviceSyncProressField = new QLabel(area.get());
    m_deviceSyncProressField->setObjectName(QStringLiteral("deviceSyncProressField"));
    m_deviceSyncProressField->setFixedWidth(160);
    grid->addWidget(m_deviceSyncProressField, 1, 1);
    m_sendButn = new PCDeviceTitleButton(area.get());
    m_sendButn->setObjectName(QStringLiteral("sendButn"));
    m_sendButn->setFixedSize(110, 20);
    m_sendButn->setTitle(deviceText("RightMenu_SendToDevice"));
    m_sendButn->hide();
    connect(m_sendButn, &QAbstractButton::clicked, this, [this] { sendMedia(); });
    grid->addWidget(m_sendButn, 0, 2);
    m_syncButn = new PCHoverButton(area.get());
    m_syncButn->setObjectName(QStringLiteral("syncButn"));
    m_syncButn->setFixedSize(40, 40);
    m_stopSyncingButn = new PCHoverButton(area.get());
    m_stopSyncingButn->setObjectName(QStringLiteral("stopSyncingButn"));
    m_stopSyncingButn->setFixedSize(40, 40);
    // Sync and Stop share one place; exactly one shows.
    grid->addWidget(m_syncButn, 0, 3, 2, 1);
    grid->addWidget(m_stopSyncingButn, 0, 3, 2, 1);
    connect(m_syncButn, &QAbstractButton::clicked, this, [this] { sync(); });
    connect(m_stopSyncingButn, &QAbstractButton::clicked, this, [this] { stopSync(); });

    area->hide();
    setDeviceNameTitle(deviceText("NO_DEVICE"));
    setDeviceStorageTitle(QString());
    m_deviceSyncProressField->setText(deviceText("SYNCING_PERCENT"));
    m_deviceSyncProressField->hide();
    m_deviceImageButn->setIcon(QIcon(QPixmap::fromImage(imageNamed_2(QStringLiteral("icon_nodevice")))));
    m_deviceImageButn->setEnabled(false);

    m_stopSyncingButn->setNormalImage(imageNamed_2(QStringLiteral("sync_btn_stop")));
    m_stopSyncingButn->setHoverImage(imageNamed_2(QStringLiteral("sync_btn_stop_hover")));
    m_stopSyncingButn->setDownImage(imageNamed_2(QStringLiteral("sync_btn_stop_hover")));
    m_stopSyncingButn->setImage(m_stopSyncingButn->normalImage());
    m_stopSyncingButn->setToolTip(deviceText("APP_STOP_SYNC"));
    m_stopSyncingButn->setEnabled(false);
    m_stopSyncingButn->hide();
    m_syncButn->setNormalImage(imageNamed_2(QStringLiteral("sync_btn")));
    m_syncButn->setHoverImage(imageNamed_2(QStringLiteral("sync_btn_hover")));
    m_syncButn->setDownImage(imageNamed_2(QStringLiteral("sync_btn_hover")));
    m_syncButn->setDisableImage(imageNamed_2(QStringLiteral("sync_btn_disable")));
    m_syncButn->setEnabled(false);
    m_syncButn->installEventFilter(this);
    showSyncButtonImage();
    return area;
}

PCSyncDevicePtr PCMediaToolbarViewController::activeDevice() const
{
    if (m_activePhone && m_activePhone->deviceUUID() == m_activedDeviceUUID)
        return m_activePhone;
    for (const PCSyncDevicePtr& listed : m_connectedDevices)
        if (listed && listed->deviceUUID() == m_activedDeviceUUID)
            return listed;
    return nullptr;
}

void PCMediaToolbarViewController::setActivedDeviceUUID(const QString& uuid)
{
    m_activedDeviceUUID = uuid;
    if (m_activePhone && m_activePhone->deviceUUID() != uuid)
        m_activePhone.reset();
}

bool PCMediaToolbarViewController::isActive(const PCSyncDevicePtr& device) const
{
    if (!device)
        return false;
    return device == m_activePhone || (!m_activedDeviceUUID.isEmpty() && device->deviceUUID() == m_activedDeviceUUID);
}

void PCMediaToolbarViewController::setDeviceNameTitle(const QString& title)
{
    m_deviceNameTitle = title;
    if (m_deviceNameButton)
        m_deviceNameButton->setTitle(title);
}

void PCMediaToolbarViewController::setDeviceStorageTitle(const QString& title)
{
    m_deviceStorageTitle = title;
    if (m_deviceStorageButton)
        m_deviceStorageButton->setTitle(title);
}

void PCMediaToolbarViewController::restoredToInitialState()
{
    view();
    PCLogControl::outputLog("method:init deviceView,isHidden:YES");
    m_deviceView->hide();
    setDeviceStorageTitle(QString());
    setDeviceNameTitle(QString());
    m_deviceStorageButton->show();
    m_deviceNameButton->show();
    m_deviceSyncProressField->hide();
    m_syncButn->setEnabled(false);
    m_syncButn->show();
    showSyncButtonImage();
    m_stopSyncingButn->setEnabled(true);
    m_stopSyncingButn->hide();
    m_stopSyncingButn->setImage(m_stopSyncingButn->normalImage());
}

void PCMediaToolbarViewController::closeNoModalMessage()
{
    const QString uuid = QVMessageBox::sharedQVMessageBox()->getObjectFromMessageUUID(noModalKey);
    if (uuid.isEmpty())
        return;
    if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared())
        registry->closeWindowControllerWithUUID(uuid);
    QVMessageBox::sharedQVMessageBox()->removeObjectFromMessageUUID(noModalKey);
}

void PCMediaToolbarViewController::deviceDetected(const PCSyncDevicePtr& device)
{
    view();
    PCLogControl::outputLog("method:deviceDetected action:closeMessage in:PCMediaToolbarViewController");
    closeNoModalMessage();
    restoredToInitialState();
    m_deviceView->show();
    PCLogControl::outputLog("method:deviceDetected deviceView,isHidden:NO");
    if (!device)
        return;
    if (!m_connectedDevices.contains(device))
        m_connectedDevices.append(device);
    updateDeviceButn();
    m_activedDeviceUUID = device->deviceUUID();
    m_activePhone = device;
    updateDeviceButn(device);
}

void PCMediaToolbarViewController::updateDeviceButn()
{
    view();
    if (!m_connectedDevices.isEmpty())
        return;
    bindDevice(nullptr);
    m_deviceNameButton->setEnabled(false);
    setDeviceNameTitle(deviceText("NO_DEVICE"));
    m_deviceNameButton->setToolTip(QString());
    m_deviceStorageButton->setEnabled(false);
    setDeviceStorageTitle(QString());
    m_deviceImageButn->setIcon(QIcon(QPixmap::fromImage(imageNamed_2(QStringLiteral("icon_nodevice")))));
    m_deviceImageButn->setEnabled(false);
}

void PCMediaToolbarViewController::updateDeviceButn(const PCSyncDevicePtr& device)
{
    view();
    if (device) {
        m_deviceImageButn->show();
        m_deviceNameButton->setEnabled(true);
        m_deviceStorageButton->setEnabled(true);
        m_deviceImageButn->setEnabled(true);
        if (device->deviceType() == 1)
            m_deviceImageButn->setIcon(QIcon(QPixmap::fromImage(device->deviceImage())));
    } else {
        setDeviceNameTitle(deviceText("NO_DEVICE"));
        m_deviceNameButton->setToolTip(QString());
        setDeviceStorageTitle(QString());
    }
    bindDevice(device);
}

void PCMediaToolbarViewController::bindDevice(const PCSyncDevicePtr& device)
{
    // The phone has no change signal: whoever changes its description (the
    // sync progress) calls this again.
    m_boundDevice = device;
    if (!device)
        return;
    setDeviceNameTitle(device->deviceDesc());
    m_deviceNameButton->setToolTip(device->deviceDesc());
}

void PCMediaToolbarViewController::deviceReady(const PCSyncDevicePtr& device)
{
    view();
    if (device)
        m_deviceNameButton->setToolTip(device->deviceDesc());
    if (device && device == m_activePhone)
        m_activedDeviceUUID = device->deviceUUID();
    updateDeviceMediaInfo();
    m_isShowToolTip = true;
}

void PCMediaToolbarViewController::updateDeviceMediaInfo()
{
    view();
    if (m_activedDeviceUUID.isEmpty())
        return;
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(m_activedDeviceUUID);
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device || !device->available())
        return;
    readStorageFigures(phone, [this, phone] {
        if (phone->deviceStorage().isEmpty()) {
            setDeviceStorageTitle(QString());
            return;
        }
        m_totalSize = float(double(phone->deviceTotalSize()) / double(1ULL << 30));
        m_availableSize = float(double(phone->deviceFreeSize()) / double(1ULL << 30));
        setDeviceStorageTitle(storageFigures(m_availableSize, m_totalSize));
        // The figures (free and total), in one fixed form for whoever follows a run in the log.
        PCLogControl::outputLog("PCMediaToolbarViewController storage[%.2f/%.2f GB] name[%s]", double(m_availableSize),
                                double(m_totalSize), qPrintable(m_deviceNameTitle));
    });
}

void PCMediaToolbarViewController::readStorageFigures(const PCSyncDevicePtr& phone, std::function<void()> shown)
{
    if (!m_mountQueue)
        m_mountQueue = std::make_unique<OBLOperationQueue>(QStringLiteral("PCMediaToolbarViewController mount"));
    const OBLMainThreadHops hops = m_deviceHops;
    m_mountQueue->addOperation([hops, phone, shown = std::move(shown)] {
        if (const PCDevicePtr device = phone->device(); device && device->available()) {
            device->updateDeviceStorageSize();
            const QString inUse = phone->deviceStorage();
            for (const PCDeviceStorageInfoPtr& storage : device->storageInfoList()) {
                if (!inUse.isEmpty() && storage && storage->storageType() == inUse) {
                    phone->setDeviceTotalSize(storage->storageSize());
                    phone->setDeviceFreeSize(storage->freeSize());
                    break;
                }
            }
        }
        // Bound to the toolbar: dropped once it is gone.
        hops.onMainThread(shown);
    });
}

void PCMediaToolbarViewController::deviceMounted(const PCSyncDevicePtr& device)
{
    PCLogControl::outputLog("PCMediaToolbarViewController deviceMounted name[%s]",
                            device ? qPrintable(device->deviceDesc()) : "");
    if (!isActive(device))
        return;
    if (!m_mountQueue)
        m_mountQueue = std::make_unique<OBLOperationQueue>(QStringLiteral("PCMediaToolbarViewController mount"));
    const OBLMainThreadHops hops = m_deviceHops;
    m_mountQueue->addOperation([this, hops, device] {
        updateAllMediasMapStatus();
        // Bound to the toolbar: dropped once it is gone.
        hops.onMainThread([this, device] { deviceMounted_New(device); });
    });
}

void PCMediaToolbarViewController::waitForMountWork()
{
    // The mount's work hands on to the storage figures' reading, queued from
    // the main thread's part: the main thread's hops run between the waits.
    while (m_mountQueue) {
        m_mountQueue->waitUntilAllOperationsAreFinished();
        OBLMainThread::runPending();
        if (m_mountQueue->operationCount() == 0)
            break;
    }
}

void PCMediaToolbarViewController::deviceMounted_New(const PCSyncDevicePtr& device)
{
    if (!device)
        return;
    if (isActive(device)) {
        updateDeviceButn();
        m_activedDeviceUUID = device->deviceUUID();
        m_activePhone = device;
        updateDeviceMediaInfo();
        updateSyncState();
        if (!device->deviceStorage().isEmpty())
            showDeviceStorageView();
        const QString backupKey = device->deviceUUID() + QStringLiteral("AutomaticallyVaultra");
        const bool autoBackup = OBLUserDefaults::objectForKey(backupKey).toBool();
        if (device->deviceSyncMode() == syncAtConnection) {
            if (device->syncTest() == 1) {
                OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), deviceText("DEVICE_SYNC"));
                OBLUserDefaults::synchronize();
                m_isAutoVaultra = autoBackup;
                // Home and More try the same at this mount: the first start
                // puts the phone in state 4, so only one sync runs. A refusal
                // (no space, not ready) ends the mount's handling here.
                if (!PCModuleContainer::startAutomaticSync(device->deviceUUID())) {
                    m_isAutoVaultra = false;
                    return;
                }
            }
        } else if (autoBackup) {
            m_deviceHops.later([this] { autoStartBackup(); });
        }
    }
    if (m_mainDelegate)
        m_mainDelegate->mediaMounted(device);
}

void PCMediaToolbarViewController::deviceMountInterrupted(const PCSyncDevicePtr&)
{
    updateDeviceButn();
    PCLogControl::outputLog("deviceMountInterrupted");
    updateSyncState();
}

void PCMediaToolbarViewController::forgetDevice(const PCSyncDevicePtr& device)
{
    const bool wasActive = isActive(device);
    m_connectedDevices.removeAll(device);
    if (wasActive) {
        const PCSyncDevicePtr next = m_connectedDevices.isEmpty() ? nullptr : m_connectedDevices.first();
        updateDeviceButn(next);
        m_activedDeviceUUID = next ? next->deviceUUID() : QString();
        m_activePhone = next;
    }
    updateDeviceButn();
}

void PCMediaToolbarViewController::deviceVanished(const PCSyncDevicePtr& device)
{
    view();
    PCLogControl::outputLog("method:deviceVanished deviceView,isHidden:YES");
    m_deviceView->hide();
    hiddenDeviceStorageView();
    mouseExited();
    removeToolTip();
    m_isShowToolTip = true;
    PCLogControl::outputLog("PCMediaToolbarViewController:deviceVanished");
    m_syncButn->setEnabled(false);
    const PCSyncDevicePtr keep = device;
    forgetDevice(keep);
    if ((m_backupType != 0 || m_barType != 0) && !m_showBARMessage && !m_isVaultraSuccessed) {
        m_unplug = true;
        m_showBARMessage = true;
        m_deviceHops.later([this] { showFailedMessage(); });
    }
}

void PCMediaToolbarViewController::deviceVanished_userUnplug(const PCSyncDevicePtr& device)
{
    deviceVanished(device);
}

void PCMediaToolbarViewController::deviceSyncNoStorgae(const PCSyncDevicePtr&)
{
    ShowMessageBox(deviceText("Unabletosync"), 1, deviceText("STORAGE_NO_SPACE"));
    updateSyncState();
}

void PCMediaToolbarViewController::deviceInternalSyncFailed(const PCSyncDevicePtr&)
{
    PCLogControl::outputLog("PCMediaToolbarViewController:deviceInternalSyncFailed");
    ShowMessageBox(deviceText("Unabletosync"), 1, deviceText("IDS_MediaSyncLater"));
    updateSyncState();
}

void PCMediaToolbarViewController::deviceConnectFailedUnknown(const PCSyncDevicePtr&)
{
    PCLogControl::outputLog("PCMediaToolbarViewController:deviceConnectFailedUnknown");
    ShowMessageBox(deviceText("UnableGetMTPStorageTitle"), 1,
                   filledWithProduct(deviceText("UnableGetMTPStorageReconnectBody")));
    updateSyncState();
}

void PCMediaToolbarViewController::deviceConnectAlwaysFailed(const PCSyncDevicePtr&)
{
    PCLogControl::outputLog("PCMediaToolbarViewController:deviceConnectAlwaysFailed");
    const QString title = deviceText("UnableGetMTPStorageTitle");
    if (PCDeviceMgr::isOBLMonitorLaunched()) {
        if (ShowMessageBox(title, 3, withAppName(deviceText("UnableGetMTPStorageAutoStartOBLBody"))) == 1)
            OBLDistributedNotificationCenter::defaultCenter()->postNotificationName(
                QString::fromLatin1(relaunchOBLAppFromOBL));
    } else {
        ShowMessageBox(title, 1, withAppName(deviceText("UnableGetMTPStorageUnknownBody")));
    }
    updateSyncState();
}

void PCMediaToolbarViewController::deviceConnectConflicted(const PCSyncDevicePtr& device,
                                                           const QStringList& conflictingApps)
{
    PCLogControl::outputLog("PCMediaToolbarViewController:deviceConnectConflicted");
    PCLogControl::outputLog("PCMediaToolbarViewController:deviceConnectConflicted:begin msg");
    const PCSyncDevicePtr keep = device;
    if (!m_showMTPConflict) {
        m_showMTPConflict = true;
        // The programs the device manager found holding the phone.
        const QString others = conflictingApps.isEmpty() ? QStringLiteral("Android File Transfer")
                                                         : conflictingApps.join(QStringLiteral(", "));
        const QString body = PCMesssageTransition::messageTransition(
            deviceText("MTPConflictBody"),
            {{QStringLiteral("[OTHERAPPLICATIONNAME]"), others}, {QStringLiteral("[APPNAME]"), productName}});
        const int result = ShowMessageBox_2(deviceText("MTPConflictTitle"), 3, 1, body);
        PCLogControl::outputLog("PCMediaToolbarViewController:deviceConnectConflicted:end msg,result[%d]", result);
        if (keep) {
            if (result == 1) {
                const PCDevicePtr phoneDevice = keep->device();
                keep->setDeviceConfilct(phoneDevice ? !phoneDevice->closeProcess(conflictingApps, 0) : false);
            } else {
                keep->setDeviceConfilct(true);
            }
        }
        m_showMTPConflict = false;
    }
    updateSyncState();
}

void PCMediaToolbarViewController::deviceConnectFailed(const PCSyncDevicePtr& device, const OBLError& error)
{
    view();
    PCLogControl::outputLog("deviceConnectFailed error:%d", int(error.code()));
    PCLogControl::outputLog("method:deviceConnectFailed deviceView,isHidden:YES");
    m_deviceView->hide();
    if (m_mainDelegate)
        m_mainDelegate->mediaConnectFailed(device, error);
    forgetDevice(device);
    QString title;
    QString message;
    if (error.code() == 29) {
        PCLogControl::outputLog("PCMediaToolbarViewController deviceConnectFailed:apk is not available");
        title = deviceText("Force_Update_Title", "Need an update");
        message = filledWithProduct(deviceText(
            "Force_Update_Body",
            "This device needs to connect with the latest version of %@ Please check for update or download."));
    } else {
        title = deviceText("CONNECTION");
        message = deviceText("DeviceRemovedResult").replace(QLatin1String("%@"), QString());
    }
    ShowMessageBox(title, 1, message);
    updateSyncState();
}

void PCMediaToolbarViewController::deviceConnectRefused(const OBLError& error)
{
    view();
    PCDeviceMgr::sharedPCDeviceMgr()->clearInScreenLock();
    m_deviceView->hide();
    if (m_mainDelegate)
        m_mainDelegate->mediaConnectRefused(error);
    PCLogControl::outputLog("method:- (void)deviceConnectRefused:(NSError*)error error:(%i)-------47(show "
                            "message):DCErrorNoDeviceFoundByScreenLocked 48(close message):DCErrorRefusedDeviceUnplugged",
                            int(error.code()));
    if (error.domain().isEmpty() && error.code() == 0)
        return;
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = view()->window();
    auto showNoModal = [&](const QString& title, const QString& message) {
        closeNoModalMessage();
        QVMessageBox::sharedQVMessageBox()->QVNoModalMessageBox(title, 1, message, parent, noModalKey);
    };
    switch (error.code()) {
    case 47: {
        QString lines = deviceText(
            "New_ScreenLock_Body",
            "[APPNAME] couldn't connect to your phone. To fix this problem, try the following:\n"
            "\u2022If you use PIN or security lock, make sure your phone is unlocked and reconnect your phone.\n"
            "\u2022Check your phone and make sure you accept [APPNAME]'s request to connect to your phone.");
        showNoModal(deviceText("Connection_status"),
                    lines.contains(QLatin1String("[APPNAME]")) ? withAppName(lines) : filledWithProduct(lines));
        break;
    }
    case 48:
        showNoModal(deviceText("Connection_status"),
                    deviceText("DEVICE_IS_UNAVAILABLE", "Device is unavailable. Please reconnect your device."));
        break;
    case 49:
        showNoModal(deviceText("MTPConflictTitle", "Unable to connect"),
                    filledWithProduct(withAppName(deviceText(
                        "Open_Adb_Manually", "Can not connect device because the adb is close. Please open the adb "
                                             "manually and reconnect device."))));
        break;
    case 50:
        PCLogControl::outputLog("method:deviceConnectRefused action:closeMessage in:PCMediaToolbarViewController");
        closeNoModalMessage();
        break;
    default:
        break;
    }
}

// ---- the storage hover menu --------------------------------------------------------

void PCMediaToolbarViewController::showSyncButtonImage()
{
    // The button draws only the image it is given: a disabled one keeps its
    // disabled picture, as the rule's outcome must be seen.
    m_syncButn->setImage(m_syncButn->isEnabled() ? m_syncButn->normalImage() : m_syncButn->disableImage());
}

bool PCMediaToolbarViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_syncButn && m_syncButn && event->type() == QEvent::EnabledChange)
        showSyncButtonImage();
    if (watched == m_deviceStorageButton && m_deviceStorageButton) {
        if (event->type() == QEvent::Enter)
            mouseEntered();
        else if (event->type() == QEvent::Leave)
            mouseExited();
    }
    return OBLViewController::eventFilter(watched, event);
}

void PCMediaToolbarViewController::showDeviceStorageView()
{
    m_trackStorage = true;
    if (m_deviceStorageButton)
        m_deviceStorageButton->setAttribute(Qt::WA_Hover, true);
}

void PCMediaToolbarViewController::hiddenDeviceStorageView()
{
    m_trackStorage = false;
}

void PCMediaToolbarViewController::mouseEntered()
{
    if (!m_trackStorage || m_menuWindow)
        return;
    if (!m_menuViewController) {
        m_menuViewController = OBLViewController::make<PCMenuViewController>();
        m_menuViewController->setMenuMinWidth(120);
    }
    const QColor normal = QColor::fromRgbF(0.188f, 0.188f, 0.188f);
    const QColor highlight = PCTextColours::blue();
    PCMenuViewController::Items items;
    for (const auto& [key, size] : {std::pair{"Available_space", m_availableSize}, std::pair{"Total_space", m_totalSize}}) {
        auto item = std::make_shared<PCMenuItem>();
        const quint64 bytes = quint64(std::max(0.0, double(size)) * double(1ULL << 30));
        item->setMenuTitle(QStringLiteral("%1: %2").arg(deviceText(key), OBLSizeText::bytesText(bytes)), normal,
                           highlight, Qt::AlignLeft, PCMenuItem::titleAttribute());
        item->setMenuColor(Qt::white, Qt::white);
        items.append(item);
    }
    m_menuViewController->setMenuItems(items);
    m_menuWindow = popupMenu(m_deviceStorageButton, m_menuViewController->view());
}

void PCMediaToolbarViewController::mouseExited()
{
    if (m_menuWindow) {
        // The menu's view goes back to its controller before the bubble,
        // which deletes what it holds, closes.
        if (m_menuViewController)
            m_menuViewController->releaseViewFromParent();
        m_menuWindow->close();
    }
    m_menuWindow.clear();
    m_menuViewController.reset();
}

PCPopupMouseEnteredWindow* PCMediaToolbarViewController::popupMenu(QWidget* anchor, QWidget* content)
{
    if (!anchor || !content)
        return nullptr;
    QWidget* host = view();
    const QRect frame(anchor->mapTo(host, QPoint(0, 0)), anchor->size());
    const QPoint top(frame.x() + frame.width() / 2, frame.y() + frame.height());
    auto* popup = new PCPopupMouseEnteredWindow(content, host->mapTo(host->window(), top), host->window(),
                                                OBLAttachedWindow::SideTop, 6.0);
    content->show();
    popup->setBorderColor(Qt::white);
    popup->setBackgroundColor(Qt::white);
    popup->setViewMargin(4.0);
    popup->setHasShadow(true);
    popup->setBorderWidth(1.0);
    popup->setCornerRadius(5.0);
    popup->setHasArrow(true);
    popup->setArrowBaseWidth(15.0);
    popup->setArrowHeight(15.0);
    popup->setAlphaValue(0.5);
    popup->runModal(host->window());
    return popup;
}

bool PCMediaToolbarViewController::answers(Method method) const
{
    switch (method) {
    case Method::deviceDetected:
    case Method::deviceReady:
    case Method::deviceMounted:
    case Method::deviceMountInterrupted:
    case Method::deviceVanished:
    case Method::deviceSyncNoStorgae:
    case Method::deviceInternalSyncFailed:
    case Method::deviceConnectConflicted:
    case Method::deviceConnectFailedUnknown:
    case Method::deviceConnectAlwaysFailed:
    case Method::deviceConnectRefused:
    case Method::deviceConnectFailed:
    case Method::audioDiscDetected:
    case Method::audioDisappeared:
        return true;
    default:
        return false;
    }
}
