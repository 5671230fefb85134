#include "QVNaviBackViewController.h"

#include "HubrixNotifications.h"
#include "OBLViewFrame.h"
#include "PCLogControl.h"
#include "QVGalleryInfoViewController.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVMusicPhoneViewDataManager.h"
#include "QVNaviFilesController.h"
#include "QVNaviGalleryDataManager.h"
#include "QVNaviGalleryController.h"
#include "QVNaviHomeController.h"
#include "QVNaviHomeDataManager.h"
#include "QVNaviActionSplitViewController.h"
#include "QVNaviMusicController.h"
#include "QVViewPathMgr.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

QVNaviBackViewController::QVNaviBackViewController()
{
    const QPointer<QVNaviBackViewController> self(this);
    m_apkReadyObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_DEVICE_APKREADY),
        [self](const OBLNotification& notification) {
            if (self)
                self->notifyDeviceAPKReady(notification.object());
        },
        OBLNotificationCenter::Delivery::MainThread);
}

QVNaviBackViewController::~QVNaviBackViewController()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_apkReadyObserver);
    m_activeController = nullptr;
}

std::unique_ptr<QWidget> QVNaviBackViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(274, 420);
    view->installEventFilter(this);
    QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager()->initData();
    return view;
}

bool QVNaviBackViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize && m_activeController)
        m_activeController->view()->setGeometry(view()->rect());
    return OBLViewController::eventFilter(watched, event);
}

template<class T>
QVNaviViewController* QVNaviBackViewController::made(std::shared_ptr<T>& slot)
{
    if (!slot)
        slot = OBLViewController::make<T>();
    return slot.get();
}

QVNaviViewController* QVNaviBackViewController::controllerForViewPath()
{
    const auto manager = QVViewPathMgr::sharedQVViewPathMgr();
    switch (manager->level0KeyCode()) {
    case 1:
        return made(m_homeController);
    case 2:
        return made(m_musicController);
    case 8:
        return made(m_filesController);
    case 4: {
        const qint64 level1 = manager->level1KeyCode();
        if (((level1 & 2) && (level1 & 0x200)) || (level1 & 0x201E00))
            return made(m_galleryInfoController);
        return made(m_galleryController);
    }
    default:
        return nullptr;
    }
}

bool QVNaviBackViewController::setViewPath()
{
    const QString path = QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath();
    if (path.isEmpty())
        return false;
    PCLogControl::outputLog("NaviBackView setViewPath:%s", qPrintable(path));
    QVNaviViewController* chosen = controllerForViewPath();
    if (!chosen)
        return false;
    // Files is shown afresh each time: its rows follow the phone's storages.
    if (chosen == m_activeController && chosen != m_filesController.get())
        return chosen->setViewPath();

    if (m_activeController) {
        m_activeController->view()->hide();
        m_activeController->releaseViewFromParent();
        m_activeController->deactivate();
    }
    QWidget* shown = chosen->view();
    shown->setParent(view());
    const QRectF bounds = OBLViewFrame::bounds(view());
    shown->setGeometry(view()->rect());
    PCLogControl::outputLog("NaviBackView bounds x:%f y:%f w:%f h:%f", bounds.x(), bounds.y(), bounds.width(),
                            bounds.height());
    chosen->activate();
    shown->show();
    m_activeController = chosen;
    return chosen->setViewPath();
}

void QVNaviBackViewController::notifyDeviceMounted(const OBLNotification& notification)
{
    PCLogControl::outputLog("NaviBackView notifyDeviceMounted enter");
    QVNaviHomeDataManager::sharedQVNaviHomeDataManager()->notifyDeviceMounted(notification.object());
    const auto phoneGallery = QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager();
    phoneGallery->invalidateData();
    if (m_activeController)
        m_activeController->notifyDeviceMounted(notification);
    phoneGallery->reloadData();
    // Dropping the phone's songs is what makes the music page read them anew.
    QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->reloadData();
    PCLogControl::outputLog("NaviBackView notifyDeviceMounted exit");
}

void QVNaviBackViewController::notifyDeviceVanished(const OBLNotification& notification)
{
    PCLogControl::outputLog("NaviBackView notifyDeviceVanished enter");
    QVNaviHomeDataManager::sharedQVNaviHomeDataManager()->notifyDeviceVanished(notification.object());
    if (m_activeController)
        m_activeController->notifyDeviceVanished(notification);
    QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->invalidateData();
    QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()->reloadData();
    PCLogControl::outputLog("NaviBackView notifyDeviceVanished exit");
}

void QVNaviBackViewController::notifyDeviceAPKReady(const std::any& device)
{
    PCLogControl::outputLog("NaviBackView notifyDeviceAPKReady enter");
    QVNaviHomeDataManager::sharedQVNaviHomeDataManager()->notifyDeviceAPKReady(device);
    if (m_activeController)
        m_activeController->notifyDeviceAPKReady(device);
    PCLogControl::outputLog("NaviBackView notifyDeviceAPKReady exit");
}

void QVNaviBackViewController::notifyMediaRemovedFromPlayist(const OBLNotification& notification)
{
    if (m_activeController)
        m_activeController->notifyMediaRemovedFromPlayist(notification);
}

void QVNaviBackViewController::notifyMediaAddToPlayist(const OBLNotification& notification)
{
    if (m_activeController && m_activeController == m_musicController.get()
        && !m_musicController->isExistInNaviMusicControllerUnderThisComputer(notification.object()))
        m_activeController->notifyMediaAddToPlayist(notification);
}

void QVNaviBackViewController::notifyCreatedPlaylist(const OBLNotification& notification)
{
    if (m_activeController)
        m_activeController->notifyCreatedPlaylist(notification);
}

void QVNaviBackViewController::notifyRemovedPlaylist(const OBLNotification& notification)
{
    if (m_activeController)
        m_activeController->notifyRemovedPlaylist(notification);
}

void QVNaviBackViewController::notifyImportPlaylistFinished(const OBLNotification& notification)
{
    if (m_activeController)
        m_activeController->notifyImportPlaylistFinished(notification);
}

void QVNaviBackViewController::notifyGalleryAlbumCreated(const OBLNotification& notification)
{
    QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager()->notifyGalleryAlbumCreated(notification.object());
}

void QVNaviBackViewController::notifyGalleryAlbumRemoved(const OBLNotification& notification)
{
    QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager()->notifyGalleryAlbumRemoved(notification.object());
}

void QVNaviBackViewController::notifyMediaRefreshed(const OBLNotification& notification)
{
    QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager()->notifyMediaRefreshed(notification.object());
}

void QVNaviBackViewController::notifyGalleryRefreshed(const OBLNotification& notification)
{
    QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager()->notifyMediaRefreshed(notification.object());
}

void QVNaviBackViewController::disableActiveSearch()
{
    const auto split = QVNaviActionSplitViewController::sharedQVNaviActionSplitViewController();
    if (const auto back = std::dynamic_pointer_cast<QVNaviBackViewController>(split->centerVC())) {
        if (QVNaviViewController* active = back->activeController())
            active->disableSearch();
    }
}
