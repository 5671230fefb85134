// The older main window: the settings and device menus of its title bar.
#include "PCMainWindow.h"

#include "PCAPPUpdateManager.h"
#include "MessageBody.h"
#include "OBLError.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "PCCDDevice.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceTask.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCMTPFileManager.h"
#include "PCMediaOperation.h"
#include "PCMenuItem.h"
#include "PCMenuViewController.h"
#include "PCPopupWindow.h"
#include "PCProgressBarWindowController.h"
#include "PCSyncDevice.h"
#include "PCTextColours.h"
#include "QVMessageBox.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPointer>

#include <chrono>

namespace {

constexpr auto kMenuCommandDelay = std::chrono::milliseconds(200);
const QString kMenuUpdateKey = QStringLiteral("LIVEUPDATE_APPLICATION_NAME");
const QString kMenuReportTable = QStringLiteral("ReportIssue");

QPointer<PCPopupWindow>& deviceListPopupRef()
{
    static QPointer<PCPopupWindow> popup;
    return popup;
}

QPointer<PCPopupWindow>& settingMenuPopupRef()
{
    static QPointer<PCPopupWindow> popup;
    return popup;
}

QString menuText(const QString& key, const QString& table = {})
{
    return OBLLocalization::localizedString(key, table);
}

QFont menuFont(int pixels)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    return font;
}

// A disc's row: its progress while imported, else its name.
QString discListTitle(const PCCDDevice& disc)
{
    return disc.deviceDesc().isEmpty() ? disc.displayName() : disc.deviceDesc();
}

const QColor kMenuNormalTitle = QColor::fromRgbF(48 / 255.0, 48 / 255.0, 48 / 255.0, 1);
const QColor kMenuHighlightTitle = PCTextColours::blue();

std::shared_ptr<PCMenuItem> menuCommonItem(const QString& title, qint64 tag, int fontPixels)
{
    auto item = std::make_shared<PCMenuItem>();
    item->setMenuTitle(title, kMenuNormalTitle, kMenuHighlightTitle, Qt::AlignLeft, menuFont(fontPixels));
    item->setMenuColor(Qt::white, Qt::white);
    item->setTag(tag);
    return item;
}

} // namespace

PCPopupWindow* PCMainWindow::deviceListPopup()
{
    return deviceListPopupRef();
}

PCPopupWindow* PCMainWindow::settingMenuPopup()
{
    return settingMenuPopupRef();
}

void PCMainWindow::createMenu()
{
    if (m_menuViewController)
        return;
    m_menuViewController = std::make_shared<PCMenuViewController>();
    m_menuViewController->setMenuMinWidth(120);
    m_menuViewController->setMenuDelegate(this);
    m_menuViewController->setBackgroundColors({QColor::fromRgbF(242 / 255.0, 242 / 255.0, 242 / 255.0, 1)});
}

void PCMainWindow::settingOption(QWidget* sender)
{
    createMenu();
    QList<std::shared_ptr<PCMenuItem>> items;
    // The command's own title: "Refresh_Library" is the busy text of the refresh it starts.
    items.append(menuCommonItem(menuText(QStringLiteral("Refresh_Library_Command")), RefreshLibraryCommand, 13));
    items.append(menuCommonItem(menuText(QStringLiteral("CheckUpdate")), CheckUpdateCommand, 13));
    if (!m_activedDeviceUUID.isEmpty()) {
        const PCSyncDevicePtr phone = listedPhone(m_activedDeviceUUID);
        const PCDevicePtr device = phone ? phone->device() : nullptr;
        if (phone && phone->deviceState() != 1 && device && device->needUnplugNotify()) {
            PCLogControl::outputLog("OBL:DeviceName:%s", qPrintable(phone->deviceName()));
            QString title = menuText(QStringLiteral("Disconnect_Device"));
            title.replace(QLatin1String("%@"), phone->deviceName());
            items.append(menuCommonItem(title, DisconnectCommand, 13));
        }
    }
    const QString report = menuText(QStringLiteral("UT_Report_issue/feedback"), kMenuReportTable);
    if (PCLogControl::isLogEnable()) {
        items.append(menuCommonItem(report, ReportIssueCommand, 13));
    } else {
        // Shown, but gray and without a command.
        auto item = std::make_shared<PCMenuItem>();
        item->setMenuTitle(report, QColor(Qt::gray), QColor(Qt::gray), Qt::AlignLeft, menuFont(13));
        item->setMenuColor(Qt::white, Qt::white);
        items.append(item);
    }
    m_menuViewController->setMenuHeight(24);
    m_menuViewController->setMenuItems(items);
    settingMenuPopupRef() = popupMenu(sender, m_menuViewController->view());
}

void PCMainWindow::settingMenu(QWidget* sender)
{
    createMenu();
    settingMenuPopupRef() = popupMenu(sender, m_menuViewController->view());
}

QList<std::shared_ptr<PCMenuItem>> PCMainWindow::deviceMenuItems() const
{
    QList<std::shared_ptr<PCMenuItem>> items;
    for (qsizetype index = 0; index < m_connectedDevices.size(); ++index) {
        const PCSyncDevicePtr& phone = m_connectedDevices.at(index);
        auto item = menuCommonItem(phone->deviceDesc(), DeviceCommand + index, 14);
        item->setMenuIcon(phone->deviceImage(), {});
        item->setRepresentedObject(QVariant::fromValue(phone));
        items.append(item);
    }
    for (qsizetype index = 0; index < m_audioDiscs.size(); ++index) {
        const std::shared_ptr<PCCDDevice>& disc = m_audioDiscs.at(index);
        auto item = menuCommonItem(discListTitle(*disc), DeviceCommand + m_connectedDevices.size() + index, 14);
        item->setMenuIcon(disc->deviceImage(), {});
        item->setRepresentedObject(QVariant::fromValue(disc));
        items.append(item);
    }
    return items;
}

void PCMainWindow::deviceList(QWidget*)
{
    const qsizetype count = m_connectedDevices.size() + m_audioDiscs.size();
    if (count == 1) {
        device(nullptr);
        return;
    }
    if (count < 2)
        return;
    createMenu();
    m_menuViewController->setMenuItems(deviceMenuItems());
    deviceListPopupRef() = popupMenu(m_deviceIconButn, m_menuViewController->view());
}

void PCMainWindow::phoneMenu(QWidget* anchor)
{
    // The toolbar's phone picture is a menu button: its menu lists the
    // phones (and discs) even when there is only one, each row opening
    // that device's page as the device arrow's rows do.
    const QList<std::shared_ptr<PCMenuItem>> items = deviceMenuItems();
    if (items.isEmpty())
        return;
    createMenu();
    m_menuViewController->setMenuItems(items);
    deviceListPopupRef() = popupMenu(anchor, m_menuViewController->view());
}

void PCMainWindow::device(QWidget*)
{
    if (m_activedDeviceUUID.isEmpty()) {
        // No phone: the disc, when there is one.
        if (!m_audioDiscs.isEmpty())
            enterDevice(m_audioDiscs.first());
        return;
    }
    for (const PCSyncDevicePtr& phone : std::as_const(m_connectedDevices)) {
        if (phone && phone->deviceUUID() == m_activedDeviceUUID) {
            enterDevice(phone);
            return;
        }
    }
}

PCPopupWindow* PCMainWindow::popupMenu(QWidget* anchor, QWidget* content)
{
    if (!content)
        return nullptr;
    // Under the anchor's middle, hanging from 30 points below its top; a
    // missing anchor attaches at the content view's corner.
    QPoint point;
    if (anchor && anchor->parentWidget())
        point = anchor->mapTo(this, QPoint(anchor->width() / 2, 30));
    // The menu hangs below its button, as side code 10 of the older
    // pop-ups placed it.
    auto* popup = new PCPopupWindow(content, point, this, OBLAttachedWindow::SideBottom, 6.0);
    // A view taken back from an earlier pop-up was hidden then.
    content->show();
    popup->setBorderColor(Qt::white);
    popup->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 1));
    popup->setViewMargin(4.0);
    popup->setHasShadow(true);
    popup->setBorderWidth(1.0);
    popup->setCornerRadius(5.0);
    popup->setHasArrow(true);
    popup->setArrowBaseWidth(15.0);
    popup->setArrowHeight(15.0);
    popup->setAlphaValue(0.5);
    popup->setPopupWindowDelegate(this);
    popup->runModal(this);
    return popup;
}

void PCMainWindow::menuItemDidSelected(PCMenuItem& item)
{
    // The command runs on a copy: the menu empties when its pop-up goes.
    auto chosen = std::make_shared<PCMenuItem>();
    chosen->setTag(item.tag());
    chosen->setRepresentedObject(item.representedObject());
    // Closed once the menu's press has returned: closing empties the menu,
    // whose entry is still handling it.
    OBLMainThread::async([settings = settingMenuPopupRef(), devices = deviceListPopupRef()] {
        if (settings)
            settings->stopModal();
        if (devices)
            devices->stopModal();
    });
    OBLPresenter::shared()->performAfterDelay(kMenuCommandDelay, [this, chosen] { menuCommand(*chosen); }, this);
}

void PCMainWindow::menuCommand(PCMenuItem& item)
{
    const qint64 tag = item.tag();
    switch (tag) {
    case SettingCommand:
        enterSetting(1);
        return;
    case WizardCommand:
        showWizard();
        return;
    case CheckUpdateCommand:
        checkUpdate(false);
        return;
    case RefreshLibraryCommand:
        refreshLibrary();
        return;
    case DisconnectCommand:
        disconnectActivePhone();
        return;
    case ReportIssueCommand:
        return;
    default:
        break;
    }
    if (tag < DeviceCommand)
        return;
    if (item.representedObject().metaType() == QMetaType::fromType<std::shared_ptr<PCCDDevice>>()) {
        const auto disc = item.representedObject().value<std::shared_ptr<PCCDDevice>>();
        // Only a disc still in its drive.
        if (!disc || !m_audioDiscs.contains(disc))
            return;
        OBLPresenter::shared()->performAfterDelay(std::chrono::milliseconds(0), [this, disc] { enterDevice(disc); },
                                                  this);
        return;
    }
    const PCSyncDevicePtr listed = item.representedObject().value<PCSyncDevicePtr>();
    if (!listed || listed->deviceUUID().isEmpty())
        return;
    // The device manager's own entry for the phone chosen, if it still has
    // one; its current phone would open the same page whichever row was
    // chosen.
    const PCSyncDevicePtr phone = listedPhone(listed->deviceUUID());
    if (!phone)
        return;
    OBLPresenter::shared()->performAfterDelay(std::chrono::milliseconds(0), [this, phone] { enterDevice(phone); },
                                              this);
}

void PCMainWindow::refreshLibrary()
{
    const auto body = MessageBody::sharedMessageBody();
    if (body->isTaskRun()) {
        ShowMessageBox(menuText(QStringLiteral("Unable_file_operation")), 1, body->loadingMessageBodyFromTask());
        return;
    }
    OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), menuText(QStringLiteral("Refresh_Library")));
    OBLUserDefaults::synchronize();
    PCMediaOperation::sharedPCMediaOperation()->refreshLibrary();
}

void PCMainWindow::disconnectActivePhone()
{
    // The phone is taken while the device manager still lists it, its
    // tasks stopped and its disconnection asked before the window forgets
    // it: emptying the list first would leave nothing to disconnect while
    // reporting success.
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    const QString uuid = m_activedDeviceUUID;
    const PCSyncDevicePtr phone = listedPhone(uuid);
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    const bool syncing = device && device->available() && (phone->deviceState() == 4 || phone->deviceState() == 5);
    if (PCDeviceTask::sharedPCDeviceTask()->isTaskRunning() || PCMTPFileManager::sharedPCMTPFileManager()->isRunning()
        || syncing) {
        if (m_progressBarWindow)
            m_progressBarWindow->stopProgressAction();
    }
    bool disconnected = manager->disconnectPhoneDevice(uuid);
    if (!disconnected && device) {
        // The manager disconnects its current phone only; a phone still
        // connecting is disconnected itself.
        OBLError error;
        disconnected = device->disconnect(&error);
    }
    if (!disconnected) {
        PCLogControl::outputLog("PCMainWindow: disconnect of device(%s) failed", qPrintable(uuid));
        QString title = menuText(QStringLiteral("Disconnect_Device"));
        title.replace(QLatin1String("%@"), phone ? phone->deviceName() : QString());
        ShowMessageBox(title, 1, menuText(QStringLiteral("Disconnect_Device_Failed")));
        return;
    }
    manager->clearInScreenLock();
    if (m_toolbarViewController)
        m_toolbarViewController->deviceVanished_userUnplug(phone);
    deviceUnPlugged();
    mediaVanished(phone);
}

void PCMainWindow::checkUpdate(bool background)
{
    if (!background && !checkConnectiavity()) {
        ShowMessageBox(menuText(kMenuUpdateKey), 1, menuText(QStringLiteral("LiveUpdate_latest_link_error_info")));
        return;
    }
    const QString address = PCAPPUpdateManager::updateCheckAddress();
    if (address.isEmpty() || !m_appUpdateMgr) {
        // Nowhere to ask: told as a missing network, silent in the background.
        if (!background)
            ShowMessageBox(menuText(kMenuUpdateKey), 1, menuText(QStringLiteral("LiveUpdate_latest_link_error_info")));
        return;
    }
    m_appUpdateMgr->setIsBackground(background);
    // Up to three fetches of a minute or more: never on the main thread.
    m_appUpdateMgr->startCheckInBackground(address);
}

void PCMainWindow::clearSettingMenuPopup()
{
    settingMenuPopupRef() = nullptr;
}

void PCMainWindow::clearDeviceListPopup()
{
    deviceListPopupRef() = nullptr;
}

PCMainWindow::PCSyncDevicePtr PCMainWindow::listedPhone(const QString& uuid)
{
    for (const PCSyncDevicePtr& phone : PCDeviceMgr::sharedPCDeviceMgr()->phoneDeviceArray()) {
        if (phone && phone->deviceUUID() == uuid)
            return phone;
    }
    return nullptr;
}
