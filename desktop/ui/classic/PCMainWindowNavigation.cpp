// The older main window: its tabs, the page switch, Back, and the entries
// into the device page, the settings page and the wizard.
#include "PCMainWindow.h"

#include "FOTADeviceMgr.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLPresenter.h"
#include "PCDeviceMgr.h"
#include "PCDeviceViewController.h"
#include "PCFilesViewController.h"
#include "PCGalleryAlbumViewController.h"
#include "PCGalleryTimeGroupViewController.h"
#include "PCGalleryTimeViewController.h"
#include "PCGalleryViewController.h"
#include "PCHomeViewController.h"
#include "PCHoverButton.h"
#include "PCLogControl.h"
#include "PCMainTitleButton.h"
#include "PCMediaOperation.h"
#include "PCMediaSelectionCenter.h"
#include "PCMoreViewController.h"
#include "PCMusicViewController.h"
#include "PCNavigationCenter.h"
#include "PCSyncDevice.h"
#include "PCWizardWindowController.h"
#include "QVMessageBox.h"

#include <QDateTime>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <chrono>

namespace {

QPointer<PCMediaViewController> activeController;

QByteArray nowText()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
}

bool isClass(const QObject* object, const char* className)
{
    return object && qstrcmp(object->metaObject()->className(), className) == 0;
}

std::shared_ptr<PCNavigationCenter> navigation()
{
    return PCNavigationCenter::sharedPCNavigationCenter();
}

} // namespace

PCMediaViewController* PCMainWindow::getActiveController()
{
    return activeController;
}

void PCMainWindow::setActiveController(PCMediaViewController* page)
{
    activeController = page;
}

void PCMainWindow::hideView(PCMediaViewController* page)
{
    if (page && page->isViewLoaded())
        page->view()->hide();
}

void PCMainWindow::postQuovaButton()
{
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_QUOVA_BUTTON));
}

void PCMainWindow::setTabStates(PCMediaViewController* shown)
{
    const std::pair<PCMainTitleButton*, PCMediaViewController*> tabs[] = {
        {m_homeButn, m_homeViewController.get()},
        {m_musicButn, m_musicViewController.get()},
        {m_galleryButn, m_galleryViewController.get()},
        {m_filesButn, m_filesViewController.get()},
        {m_moreButn, m_moreViewController.get()}};
    for (const auto& [button, page] : tabs)
        button->setState(0);
    for (const auto& [button, page] : tabs)
        if (shown && page == shown)
            button->setState(1);
}

void PCMainWindow::showViewController(PCMediaViewController* show, PCMediaViewController* hidden)
{
    PCLogControl::outputLog("PCMainWindow:showViewController:begin:%s", nowText().constData());
    const auto devices = PCDeviceMgr::sharedPCDeviceMgr();
    const QString deviceUUID = devices->deviceUUID();
    const auto presenter = OBLPresenter::shared();

    if (m_actStatus == 1) {
        // Going back, the Files and More pages are stepped over while no
        // phone is active.
        const bool phonePage = show && (show == m_filesViewController.get() || show == m_moreViewController.get());
        if (m_activedDeviceUUID.isEmpty() && phonePage && navigation()->canUndo()) {
            presenter->performAfterDelay(std::chrono::milliseconds(0), [this] { UndoDelay(); }, this);
            return;
        }
        setTabStates(show);
    }

    // A device page whose phone has gone is never shown.
    if (isClass(show, "PCDeviceViewController") && !devices->queryPhoneDevice(deviceUUID)) {
        presenter->performAfterDelay(std::chrono::milliseconds(0), [] { navigation()->undo(); }, this);
        return;
    }

    if (hidden) {
        if (isClass(hidden, "PCDeviceViewController")) {
            if (devices->queryPhoneDevice(deviceUUID)) {
                hideView(hidden);
            } else if (PCMediaViewController* active = getActiveController()) {
                active->deactivate();
                hideView(active);
            }
        } else {
            if (hidden == m_galleryViewController.get()) {
                PCMediaViewController* sub = m_galleryViewController->activeViewController();
                if (auto* album = qobject_cast<PCGalleryAlbumViewController*>(sub))
                    hideView(album->photoViewController());
                if (auto* time = qobject_cast<PCGalleryTimeViewController*>(sub))
                    hideView(time->photoViewController());
                m_galleryViewController->stopPlayMedia();
                if (m_toolbarViewController)
                    m_toolbarViewController->exitVideoMode();
                postQuovaButton();
            } else if (hidden == m_moreViewController.get() || hidden == m_filesViewController.get()) {
                if (show == m_musicViewController.get() && m_galleryViewController)
                    hideView(m_galleryViewController.get());
                if (show == m_galleryViewController.get() && m_musicViewController)
                    hideView(m_musicViewController.get());
            }
            if (hidden == m_musicViewController.get())
                hideView(m_musicViewController->activeViewController());
            hideView(hidden);
            if (hidden == m_musicViewController.get() || hidden == m_galleryViewController.get())
                hidden->deactivate();
        }
    }

    const QPointer<PCMediaViewController> shownPage(show);
    const QPointer<PCMediaViewController> hiddenPage(hidden);
    if (show) {
        show->setActivateStatus(m_actStatus);
        // The new-device page covers the module pages: the page switched to
        // waits hidden under it until the mode ends, so that one page shows
        // at a time (a carrier phone's detection turns to Home meanwhile),
        // and the tabs light the page that will show.
        if (isNewDeviceSetting())
            setTabStates(show);
        else
            show->view()->show();
        setActiveController(show);
        show->activate();
        if (m_actStatus == 0)
            navigation()->registerUndo(this, [this, shownPage, hiddenPage] {
                showViewController(hiddenPage.data(), shownPage.data());
            });
        QList<PCMediaViewController*> others;
        if (show == m_homeViewController.get())
            others = {m_musicViewController.get(), m_galleryViewController.get(), m_filesViewController.get()};
        else if (show == m_musicViewController.get())
            others = {m_homeViewController.get(), m_galleryViewController.get(), m_filesViewController.get()};
        else if (show == m_galleryViewController.get())
            others = {m_musicViewController.get(), m_homeViewController.get(), m_filesViewController.get()};
        else if (show == m_filesViewController.get())
            others = {m_musicViewController.get(), m_galleryViewController.get(), m_homeViewController.get()};
        for (PCMediaViewController* page : others)
            hideView(page);
    } else {
        setActiveController(nullptr);
        navigation()->registerUndo(this, [this, hiddenPage] { showViewController(hiddenPage.data(), nullptr); });
    }

    PCLogControl::outputLog("PCMainWindow:showViewController:end:%s", nowText().constData());
    shouldResetMonitor();
}

void PCMainWindow::showViewController(const QList<QPointer<PCMediaViewController>>& pages)
{
    if (pages.size() < 2 || !pages.at(0))
        return;
    PCMediaViewController* show = pages.at(0);
    const QPointer<PCMediaViewController> hidden = pages.at(1);
    show->setActivateStatus(m_actStatus);
    setActiveController(show);
    show->activate();
    if (m_actStatus == 0) {
        const QPointer<PCMediaViewController> shown(show);
        navigation()->registerUndo(this, [this, shown, hidden] { showViewController({hidden, shown}); });
    }
}

void PCMainWindow::UndoDelay()
{
    navigation()->undo();
}

void PCMainWindow::leaveGalleryVideo()
{
    if (!m_galleryViewController || getActiveController() != m_galleryViewController.get())
        return;
    if (PCGalleryTimeViewController* time = m_galleryViewController->timeViewController())
        if (m_galleryViewController->activeViewController() == time && time->videoViewController()
            && time->activeViewController() == time->videoViewController() && navigation()->canUndo())
            navigation()->undo();
    if (PCGalleryAlbumViewController* album = m_galleryViewController->albumViewController())
        if (m_galleryViewController->activeViewController() == album && album->videoViewController()
            && album->activeViewController() == album->videoViewController() && navigation()->canUndo())
            navigation()->undo();
}

void PCMainWindow::home()
{
    m_homeButn->setState(1);
    m_actStatus = 0;
    if (PCMediaViewController* active = getActiveController())
        active->updateBackState(0);
    leaveGalleryVideo();

    if (m_homeViewController && getActiveController() == m_homeViewController.get()) {
        m_homeViewController->setIsNewDevice(m_isTurnToTransferView);
        if (!isNewDeviceSetting())
            m_homeViewController->view()->show();
        m_homeViewController->restoreView();
        m_homeViewController->activate();
        postQuovaButton();
        return;
    }
    if (!m_homeViewController) {
        m_homeViewController = OBLViewController::make<PCHomeViewController>();
        m_homeViewController->setMediaViewDelegate(this);
        m_homeViewController->setToolbarViewController(m_toolbarViewController);
        addPageView(m_homeViewController.get());
    }
    m_homeViewController->setIsNewDevice(m_isTurnToTransferView);
    m_homeViewController->setEnableCapitalButn(m_enableHomeCaption);
    m_homeViewController->restoreView();
    showViewController(m_homeViewController.get(), getActiveController());
    if (FOTADeviceMgr::sharedFOTADeviceMgr()->getOsModeType() == FOTADeviceMgr::OsModeNone) {
        m_isTurnToTransferView = false;
        m_homeViewController->setIsNewDevice(false);
        m_homeViewController->restoreView();
        m_homeViewController->activate();
    }
}

void PCMainWindow::music()
{
    m_musicButn->setState(1);
    exitNewDeviceSetting();
    m_actStatus = 0;
    if (PCMediaViewController* active = getActiveController())
        active->updateBackState(0);
    leaveGalleryVideo();

    if (m_musicViewController && getActiveController() == m_musicViewController.get())
        return;
    PCLogControl::outputLog("PCMainWindow:Music Tab");
    if (!m_musicViewController) {
        m_musicViewController = OBLViewController::make<PCMusicViewController>();
        m_musicViewController->setMediaViewDelegate(this);
        m_musicViewController->setToolbarViewController(m_toolbarViewController);
        addPageView(m_musicViewController.get());
    }
    m_musicViewController->restoreView();
    showViewController(m_musicViewController.get(), getActiveController());
}

void PCMainWindow::gallery()
{
    m_galleryButn->setState(1);
    exitNewDeviceSetting();
    m_actStatus = 0;
    if (PCMediaViewController* active = getActiveController())
        active->updateBackState(0);

    if (m_galleryViewController && getActiveController() == m_galleryViewController.get()) {
        // Pressed again on a video page: back to the contents grid.
        PCMediaViewController* sub = m_galleryViewController->activeViewController();
        auto leaveVideo = [this](auto* page) {
            if (!page || !page->videoViewController() || page->activeViewController() != page->videoViewController())
                return false;
            hideView(page->videoViewController());
            if (PCMediaViewController* contents = page->contentsViewController()) {
                contents->view()->show();
                page->setActiveViewController(contents);
            }
            return true;
        };
        if (!leaveVideo(qobject_cast<PCGalleryTimeViewController*>(sub)))
            leaveVideo(qobject_cast<PCGalleryAlbumViewController*>(sub));
        return;
    }
    PCLogControl::outputLog("PCMainWindow:gallery Tab");
    if (!m_galleryViewController) {
        m_galleryViewController = OBLViewController::make<PCGalleryViewController>();
        addPageView(m_galleryViewController.get());
        m_galleryViewController->setMediaViewDelegate(this);
        m_galleryViewController->setToolbarViewController(m_toolbarViewController);
    }
    m_galleryViewController->restoreView();
    showViewController(m_galleryViewController.get(), getActiveController());
}

void PCMainWindow::files()
{
    m_filesButn->setState(1);
    exitNewDeviceSetting();
    m_actStatus = 0;
    if (PCMediaViewController* active = getActiveController())
        active->updateBackState(0);
    leaveGalleryVideo();

    PCLogControl::outputLog("PCMainWindow:File Tab");
    if (m_filesViewController && getActiveController() == m_filesViewController.get()) {
        m_filesViewController->view()->show();
        m_filesViewController->restoreView();
        m_filesViewController->activate();
        postQuovaButton();
        return;
    }
    if (!m_filesViewController) {
        m_filesViewController = OBLViewController::make<PCFilesViewController>();
        m_filesViewController->setMediaViewDelegate(this);
        m_filesViewController->setEnableFilesBrowser(m_enableFilesBrowser);
        addPageView(m_filesViewController.get());
    }
    m_filesViewController->restoreView();
    showViewController(m_filesViewController.get(), getActiveController());
}

void PCMainWindow::more()
{
    m_moreButn->setState(1);
    exitNewDeviceSetting();
    m_actStatus = 0;
    if (PCMediaViewController* active = getActiveController())
        active->updateBackState(0);
    leaveGalleryVideo();

    PCLogControl::outputLog("PCMainWindow:More Tab");
    if (m_moreViewController && getActiveController() == m_moreViewController.get()) {
        m_moreViewController->setIsNewDevice(m_isTurnToTransferView);
        m_moreViewController->view()->show();
        m_moreViewController->restoreView();
        m_moreViewController->activate();
        postQuovaButton();
        return;
    }
    if (!m_moreViewController) {
        m_moreViewController = OBLViewController::make<PCMoreViewController>();
        m_moreViewController->setMediaViewDelegate(this);
        m_moreViewController->setToolbarViewController(m_toolbarViewController);
        addPageView(m_moreViewController.get());
    }
    m_moreViewController->setIsNewDevice(m_isTurnToTransferView);
    m_moreViewController->restoreView();
    showViewController(m_moreViewController.get(), getActiveController());
}

void PCMainWindow::back()
{
    const auto center = navigation();
    const QString backName = center->undoActionName();
    if (backName.isEmpty()) {
        center->removeAllActions();
        PCLogControl::outputLog("PCMainWindow: back: backname is null, removeAllActions");
        return;
    }
    PCLogControl::outputLog("PCMainWindow: back: backname[%s], groupLevel[%d]", qPrintable(backName),
                            center->levelsOfUndo());

    PCMediaViewController* active = getActiveController();
    const bool musicActive = m_musicViewController && active == m_musicViewController.get();
    if (musicActive) {
        m_musicViewController->clearSearch();
        // A sub-page that keeps inner Back entries says so by offering the
        // method.
        if (PCMediaViewController* sub = m_musicViewController->activeViewController())
            if (sub->metaObject()->indexOfMethod("removeLastBackView()") >= 0)
                QMetaObject::invokeMethod(sub, "removeLastBackView", Qt::DirectConnection);
        m_musicViewController->updateBackState(1);
    }

    m_actStatus = 1;
    if (active) {
        active->setActivateStatus(1);
        if (!musicActive)
            active->updateBackState(1);
    }
    for (PCMediaViewController* page :
         {static_cast<PCMediaViewController*>(m_musicViewController.get()),
          static_cast<PCMediaViewController*>(m_galleryViewController.get()),
          static_cast<PCMediaViewController*>(m_moreViewController.get()),
          static_cast<PCMediaViewController*>(m_filesViewController.get())})
        if (page && page != active)
            page->updateBackState(1);

    if (center->canUndo()) {
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
        center->undo();
    }
    m_backButn->setImage(m_backButn->normalImage());
}

void PCMainWindow::shouldResetMonitor()
{
    if (!m_galleryViewController || getActiveController() == m_galleryViewController.get())
        return;
    PCGalleryTimeViewController* time = m_galleryViewController->timeViewController();
    if (!time || m_galleryViewController->activeViewController() != time)
        return;
    PCGalleryTimeGroupViewController* group = time->timeGroupViewController();
    if (!group || time->activeViewController() == group || group->monitorArr().size() != 1)
        return;
    PCLogControl::outputLog("PCMainWindow resumeMonitor when leave eventDetailView");
    group->shouldStartMonitor(true);
}

void PCMainWindow::enterDevice(const PCSyncDevicePtr& device)
{
    if (!device || device->deviceType() != 1)
        return;
    const int state = device->deviceState();
    if (state == 0 || state == 1) {
        ShowMessageBox(OBLLocalization::localizedString(state == 0 ? QStringLiteral("DeviceRemoved")
                                                                   : QStringLiteral("CONNECTION")),
                       1, OBLLocalization::localizedString(QStringLiteral("DEVICE_CONNECTING_WARN")));
        return;
    }
    if (state < 2 || state > 5)
        return;
    exitNewDeviceSetting();
    PCLogControl::outputLog("EnterDeviceSetting:@");
    if (m_deviceViewController && getActiveController() == m_deviceViewController.get()) {
        if (device->deviceUUID() == m_activedDeviceUUID)
            return;
        m_deviceViewController->view()->show();
        m_deviceViewController->deactivate();
        m_deviceViewController->activate();
    } else {
        if (!m_deviceViewController) {
            m_deviceViewController = OBLViewController::make<PCDeviceViewController>();
            m_deviceViewController->setMediaViewDelegate(this);
            addPageView(m_deviceViewController.get());
        }
        showViewController(m_deviceViewController.get(), getActiveController());
    }
    m_activedDeviceUUID = device->deviceUUID();
    PCLogControl::outputLog("FinishEnterDeviceSetting:@");
    updateDeviceButn(device);
}

void PCMainWindow::enterSetting(int item)
{
    exitNewDeviceSetting();
    if (m_settingViewController) {
        if (m_settingViewController->isViewLoaded() && !m_settingViewController->view()->isHidden())
            return;
        showViewController(m_settingViewController.get(), getActiveController());
        m_settingViewController->enterSettings(item);
        return;
    }
    m_settingViewController = OBLViewController::make<PCSettingViewController>();
    m_settingViewController->setSettingDelegate(this);
    m_settingViewController->setMediaViewDelegate(this);
    addPageView(m_settingViewController.get());
    showViewController(m_settingViewController.get(), getActiveController());
    m_settingViewController->enterSettings(item);
}

void PCMainWindow::showWizard()
{
    if (!m_wizardWindowController)
        m_wizardWindowController = std::make_shared<PCWizardWindowController>();
    const int result = m_wizardWindowController->runWizardWindow();
    if (result == 1)
        enterSetting(1);
    else if (result == 0)
        PCMediaOperation::sharedPCMediaOperation()->importUserMedia({}, false);
    m_wizardWindowController.reset();
}
