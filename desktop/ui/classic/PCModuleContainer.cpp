#include "PCModuleContainer.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "PCBookmarkSyncSettingViewController.h"
#include "PCCalendarSyncSettingViewController.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMgr.h"
#include "PCDeviceOperation.h"
#include "PCLogControl.h"
#include "PCMoreDetailDelegate.h"
#include "PCNavigationCenter.h"
#include "PCPeopleSyncSettingViewController.h"
#include "PCSummaryViewController.h"
#include "PCSyncDevice.h"
#include "PCSyncSettingsViewController.h"
#include "PCTransferEnterViewController.h"
#include "PCTransferViewController.h"
#include "QVMessageBox.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

#include <chrono>
#include <mutex>

namespace {

constexpr std::chrono::milliseconds containerSecondHalfDelay(10);

std::shared_ptr<PCNavigationCenter> containerNavigation()
{
    return PCNavigationCenter::sharedPCNavigationCenter();
}

bool containerPhoneReady()
{
    return !PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID().isEmpty();
}

QString containerTextOf(const std::any& object)
{
    if (const auto* value = std::any_cast<QString>(&object))
        return *value;
    if (const auto* value = std::any_cast<QVariant>(&object))
        return value->toString();
    return {};
}

QString containerText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

std::mutex containerEngineSyncTestMutex;
PCModuleContainer::EngineSyncTest& containerEngineSyncTestSlot()
{
    static PCModuleContainer::EngineSyncTest test;
    return test;
}

int containerEngineSyncTest(PCSyncDevice& phone)
{
    PCModuleContainer::EngineSyncTest test;
    {
        const std::scoped_lock lock(containerEngineSyncTestMutex);
        test = containerEngineSyncTestSlot();
    }
    if (test)
        return test(phone);
    return phone.deviceOperation()->syncTest() ? 1 : 0;
}

constexpr int containerEngineReady = 1;
constexpr int containerEngineNoSpace = 3;
constexpr qint32 containerSyncAtConnection = 1;
constexpr qint32 containerMayStartSync = 1;

} // namespace

PCModuleContainer::PCModuleContainer(Host host) : m_host(std::move(host))
{
    observePhoneEvents();
}

PCModuleContainer::~PCModuleContainer()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const quint64 id : std::as_const(m_observers))
        center->removeObserver(id);
    containerNavigation()->removeAllActionsWithTarget(m_host.page);
    // The children's views sit in the page's view: they leave it first, so
    // that the page's view does not delete widgets the children own.
    for (auto& page : m_children)
        if (page) {
            page->setMediaViewDelegate(nullptr);
            if (page->isViewLoaded())
                page->releaseViewFromParent();
        }
}

PCSyncSettingsViewController* PCModuleContainer::syncSettings() const
{
    return childAs<PCSyncSettingsViewController>(SyncSettings);
}

bool PCModuleContainer::hasPIMPage() const
{
    return hasChild(People) || hasChild(Calendar) || hasChild(Bookmark);
}

bool PCModuleContainer::isShown(Child slot) const
{
    return m_activeViewController && m_activeViewController == child(slot);
}

std::shared_ptr<PCMediaViewController> PCModuleContainer::makeChild(Child slot) const
{
    switch (slot) {
    case Summary:
        return OBLViewController::make<PCSummaryViewController>();
    case SyncSettings: {
        auto page = OBLViewController::make<PCSyncSettingsViewController>();
        page->setMoreDetailDelegate(m_host.moreDetailDelegate);
        return page;
    }
    case Transfer:
        return OBLViewController::make<PCTransferViewController>();
    case People:
        return OBLViewController::make<PCPeopleSyncSettingViewController>();
    case Calendar:
        return OBLViewController::make<PCCalendarSyncSettingViewController>();
    case Bookmark:
        return OBLViewController::make<PCBookmarkSyncSettingViewController>();
    case ChildCount:
        break;
    }
    return nullptr;
}

QWidget* PCModuleContainer::areaOf(Child slot) const
{
    if (slot == People || slot == Calendar || slot == Bookmark)
        return m_host.page->view();
    return m_host.contentArea();
}

PCMediaViewController* PCModuleContainer::ensureChild(Child slot)
{
    if (slot < 0 || slot >= ChildCount)
        return nullptr;
    if (m_children.at(slot))
        return m_children.at(slot).get();
    std::shared_ptr<PCMediaViewController> page = makeChild(slot);
    if (auto* setting = qobject_cast<PCContentSyncViewController*>(page.get()))
        setting->setSettingDelegate(m_host.settingDelegate);
    else
        page->setMediaViewDelegate(m_host.mediaViewDelegate);
    QWidget* area = areaOf(slot);
    QWidget* pageView = page->view();
    pageView->hide();
    pageView->setParent(area);
    pageView->setGeometry(area->rect());
    // The sync pages cover the page's row of buttons: they paint their own
    // ground, so that nothing of the row shows through their texts.
    if (slot == People || slot == Calendar || slot == Bookmark)
        pageView->setAutoFillBackground(true);
    area->removeEventFilter(this);
    area->installEventFilter(this);
    m_children.at(slot) = std::move(page);
    return m_children.at(slot).get();
}

void PCModuleContainer::layChildren(QWidget* area)
{
    for (const auto& page : m_children)
        if (page && page->isViewLoaded() && page->view()->parentWidget() == area)
            page->view()->setGeometry(area->rect());
}

bool PCModuleContainer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        if (auto* area = qobject_cast<QWidget*>(watched))
            layChildren(area);
    return QObject::eventFilter(watched, event);
}

bool PCModuleContainer::activateShownOr(Child first)
{
    if (PCMediaViewController* shown = m_activeViewController) {
        shown->view()->show();
        shown->activate();
        return false;
    }
    PCMediaViewController* page = ensureChild(first);
    page->view()->show();
    page->view()->raise();
    m_activeViewController = page;
    page->activate();
    return true;
}

void PCModuleContainer::switchTo(Child slot)
{
    if (slot < 0 || slot >= ChildCount)
        return;
    if (isShown(slot)) {
        m_activeViewController->restoreView();
        m_host.updateToolbar();
        return;
    }
    PCMediaViewController* page = ensureChild(slot);
    showViewController(page, m_activeViewController);
}

void PCModuleContainer::showViewController(PCMediaViewController* show, PCMediaViewController* hide)
{
    const auto center = containerNavigation();
    if (m_host.page->activateStatus() == 1 && !containerPhoneReady() && center->canUndo()) {
        OBLPresenter::shared()->performAfterDelay(std::chrono::milliseconds(0), [this] { undoDelay(); }, this);
        return;
    }
    if (hide && hide->isViewLoaded())
        hide->view()->hide();
    const QPointer<PCMediaViewController> shownPage(show);
    const QPointer<PCMediaViewController> hiddenPage(hide);
    if (show)
        OBLPresenter::shared()->performAfterDelay(
            containerSecondHalfDelay,
            [this, shownPage] {
                if (shownPage)
                    showViewController(shownPage.data());
            },
            this);
    m_activeViewController = show;
    m_host.updateToolbar();
    center->registerUndo(m_host.page,
                         [this, shownPage, hiddenPage] { showViewController(hiddenPage.data(), shownPage.data()); });
}

void PCModuleContainer::showViewController(PCMediaViewController* page)
{
    page->activate();
    page->view()->show();
    page->view()->raise();
}

void PCModuleContainer::undoDelay()
{
    containerNavigation()->undo();
}

void PCModuleContainer::moreMediaDetail(const std::shared_ptr<PCDeviceMediaData>& row)
{
    if (!isShown(SyncSettings))
        return;
    Child slot = ChildCount;
    switch (row ? row->storageType() : 0) {
    case 3:
        slot = People;
        break;
    case 4:
        slot = Calendar;
        break;
    case 6:
        slot = Bookmark;
        break;
    default:
        m_host.updateToolbar();
        return;
    }
    PCMediaViewController* page = ensureChild(slot);
    showViewController(page, m_activeViewController);
    m_host.updateToolbar();
}

void PCModuleContainer::tearDown()
{
    for (auto& page : m_children) {
        if (!page)
            continue;
        page->deactivate();
        if (page->isViewLoaded())
            page->releaseViewFromParent();
        page.reset();
    }
    m_activeViewController = nullptr;
    containerNavigation()->removeAllActionsWithTarget(m_host.page);
}

void PCModuleContainer::setEngineSyncTest(EngineSyncTest test)
{
    const std::scoped_lock lock(containerEngineSyncTestMutex);
    containerEngineSyncTestSlot() = std::move(test);
}

bool PCModuleContainer::startAutomaticSync(const QString& deviceUUID)
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->queryPhoneDevice(deviceUUID);
    // startSync puts the phone in state 4 before it returns, so of the
    // pages that try this at one mount only the first starts a sync.
    if (!phone || phone->deviceSyncMode() != containerSyncAtConnection || phone->syncTest() != containerMayStartSync)
        return true;
    const int ready = containerEngineSyncTest(*phone);
    if (ready == containerEngineReady) {
        PCLogControl::outputLog("OBLDeviceSync:AutoSync:Begin");
        phone->startSync();
        return true;
    }
    if (ready == containerEngineNoSpace)
        ShowMessageBox(containerText("Unabletosync"), QVMessageBox::StyleOK, containerText("STORAGE_NO_SPACE"));
    return false;
}

void PCModuleContainer::observePhoneEvents()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto main = OBLNotificationCenter::Delivery::MainThread;
    const QPointer<PCModuleContainer> self(this);
    auto on = [&](const QString& name, std::function<void(const OBLNotification&)> handler) {
        m_observers.append(center->addObserver(
            name,
            [self, handler](const OBLNotification& notification) {
                if (self)
                    handler(notification);
            },
            main));
    };
    on(QString::fromLatin1(PC_NOTIFICATION_GREY_SYNC_SETTINGS), [this](const OBLNotification&) { mediaVanished(); });
    on(QString::fromLatin1(PC_NOTIFICATION_START_SYNC_SETTINGS),
       [this](const OBLNotification& notification) { deviceMounted(containerTextOf(notification.object())); });
    for (const QString& name : {PCDeviceSyncFinishedNotification, PCDeviceSyncFailedNotification,
                                QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED),
                                QString::fromLatin1(PC_NOTIFICATION_REMOVE_FROM_PHONE)})
        on(name, [this](const OBLNotification&) { enableAssociatedWithSync(); });
    on(PCDeviceSyncStartNotification, [this](const OBLNotification&) { disableAssociatedWithSync(); });
}

void PCModuleContainer::deviceMounted(const QString& deviceUUID)
{
    if (PCSyncSettingsViewController* settings = syncSettings())
        settings->updateDeviceMediaInfo();
    if (startAutomaticSync(deviceUUID))
        updateTransferInfo();
}

void PCModuleContainer::mediaVanished()
{
    if (PCSyncSettingsViewController* settings = syncSettings())
        settings->updateDeviceMediaInfo();
    if (hasPIMPage() && !isShown(Transfer))
        m_host.updateToolbar();
    updateTransferInfo();
}

void PCModuleContainer::updateTransferInfo()
{
    if (auto* transfer = childAs<PCTransferViewController>(Transfer))
        if (const auto& entry = transfer->transferEnterViewController())
            entry->updateTransferInfo();
}

void PCModuleContainer::enableAssociatedWithSync()
{
    if (PCSyncSettingsViewController* settings = syncSettings())
        settings->enableAssociatedWithSync();
}

void PCModuleContainer::disableAssociatedWithSync()
{
    if (PCSyncSettingsViewController* settings = syncSettings())
        settings->disableAssociatedWithSync();
}
