// The split itself, the Home and Files branches and the event hand-down.
// The music branch is in QVMediaSplitViewControllerMusic.cpp, the gallery
// branch in QVMediaSplitViewControllerGallery.cpp, the weekly firmware check
// in QVMediaSplitViewControllerFirmware.cpp.
#include "QVMediaSplitViewController.h"

#include "FOTADeviceMgr.h"
#include "OBLSingleton.h"
#include "PCDevice.h"
#include "PCPopupMenuButton.h"
#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"
#include "QVCentrePage.h"
#include "QVFilesViewController.h"
#include "QVMediaPlayerViewController.h"
#include "QVMediaRightOrBottomViewController.h"
#include "QVPageFactory.h"
#include "QVThumbnailCache.h"
#include "QVViewPathMgr.h"

namespace {

// A phone the sync-setting pages can work with: listed as current, with a
// device object that reports itself available.
bool hasUsablePhone()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone)
        return false;
    const PCDevicePtr device = phone->device();
    return device && device->available();
}

} // namespace

QVMediaSplitViewController::QVMediaSplitViewController() : DCSplitViewController(Vertical)
{
    // After a pop-up menu button's menu closes, the keyboard goes back to the
    // centre page, wherever the menu was opened from.
    PCPopupMenuButton::setFocusAfterMenu([]() -> QWidget* {
        const std::shared_ptr<OBLViewController> centre = sharedQVMediaSplitViewController()->centerVC();
        return centre && centre->isViewLoaded() ? centre->view() : nullptr;
    });
}

QVMediaSplitViewController::~QVMediaSplitViewController() = default;

std::shared_ptr<QVMediaSplitViewController> QVMediaSplitViewController::sharedQVMediaSplitViewController()
{
    return OBLSingleton<QVMediaSplitViewController>::instance();
}

std::shared_ptr<QVMediaSplitViewController> QVMediaSplitViewController::makeSingleton()
{
    auto split = OBLViewController::make<QVMediaSplitViewController>();
    // The views below the window reach the centre page through this.
    QVCentrePage::setSource([weak = std::weak_ptr(split)] {
        const auto alive = weak.lock();
        return alive ? alive->centerVC() : nullptr;
    });
    return split;
}

bool QVMediaSplitViewController::setViewPath()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return false;
    const auto player = QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController();
    setRightOrBottomVC(player);
    if (!player->setViewPath())
        return false;
    bool accepted = false;
    switch (paths->level0KeyCode()) {
    case 1:
        accepted = setViewPathForHome();
        break;
    case 2:
        accepted = setViewPathForMusic();
        break;
    case 4:
        accepted = setViewPathForGallery();
        break;
    case 8:
        accepted = setViewPathForFiles();
        break;
    default:
        break;
    }
    if (!accepted)
        return false;
    // No page in the centre yet (a code that changes nothing) has nothing to
    // accept the path.
    const std::shared_ptr<OBLViewController> centre = centerVC();
    return centre && centre->setViewPath();
}

void QVMediaSplitViewController::showNewPage(const QString& className, bool cancelThumbnailLoads)
{
    if (cancelThumbnailLoads)
        QVThumbnailCache::sharedQVThumbnailCache()->terminateLoadThumbnailOperations();
    setCenterVC(QVPageFactory::make(className));
}

bool QVMediaSplitViewController::centreIs(const char* className) const
{
    const std::shared_ptr<OBLViewController> centre = centerVC();
    return centre && qstrcmp(centre->metaObject()->className(), className) == 0;
}

// --- Home ----------------------------------------------------------------

bool QVMediaSplitViewController::setViewPathForHome()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return false;
    switch (paths->level1KeyCode()) {
    case 0:
    case 128:
        showHomeSummaryForMac();
        break;
    case 256:
        showHomeTransferForMac();
        break;
    case 16: {
        const qint64 subPage = paths->level2KeyCode();
        if (subPage == 0) {
            showHomeSettingForMac();
            break;
        }
        if (!hasUsablePhone()) {
            if (paths->inUndoRedo())
                return false;
            // Back to the sync-settings page itself.
            paths->resetViewPathForLevel0forKeys(paths->level0Keys(), paths->level0Values(), paths->level1Keys(),
                                                 paths->level1Values(), {}, {}, nullptr);
            return false;
        }
        if (subPage == 32)
            showBookmarkSettingForMac();
        else if (subPage == 16)
            showCalendarSettingForMac();
        else if (subPage == 8)
            showPeopleSettingForMac();
        break;
    }
    default:
        break;
    }
    if (FOTADeviceMgr::sharedFOTADeviceMgr()->getOsModeType() == FOTADeviceMgr::OsModeNone)
        weeklyCheckDeviceVersion();
    return true;
}

void QVMediaSplitViewController::showHomeSummaryForMac()
{
    if (!centreIs("QVHomeSummaryViewController"))
        showNewPage(QStringLiteral("QVHomeSummaryViewController"));
}

void QVMediaSplitViewController::showHomeTransferForMac()
{
    showNewPage(QStringLiteral("QVTransferViewController"));
}

void QVMediaSplitViewController::showHomeSettingForMac()
{
    showNewPage(QStringLiteral("QVHomeSettingViewController"));
}

void QVMediaSplitViewController::showPeopleSettingForMac()
{
    showNewPage(QStringLiteral("QVSyncSettingContactViewController"));
}

void QVMediaSplitViewController::showCalendarSettingForMac()
{
    showNewPage(QStringLiteral("QVSyncSettingCalendarViewController"));
}

void QVMediaSplitViewController::showBookmarkSettingForMac()
{
    showNewPage(QStringLiteral("QVSyncSettingBookmarkViewController"));
}

// --- Files ---------------------------------------------------------------

bool QVMediaSplitViewController::setViewPathForFiles()
{
    showFilesView();
    return true;
}

void QVMediaSplitViewController::showFilesView()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return;
    switch (paths->level1KeyCode()) {
    case 0:
    case 0x2000:
        showFilesForMac(QVFilesViewController::InternalStorage);
        break;
    case 0x4000:
        showFilesForMac(QVFilesViewController::ExternalStorage);
        break;
    case 16:
        showFilesSyncSettingForMac();
        break;
    default:
        break;
    }
}

void QVMediaSplitViewController::showFiles(int)
{
    if (centreIs("QVFilesViewController"))
        return;
    QVThumbnailCache::sharedQVThumbnailCache()->terminateLoadThumbnailOperations();
    setCenterVC(QVFilesViewController::sharedQVFilesViewController());
}

void QVMediaSplitViewController::showFilesForMac(int storageType)
{
    showFiles(storageType);
    QVFilesViewController::sharedQVFilesViewController()->setStorageType(storageType);
}

void QVMediaSplitViewController::showFilesSyncSettingForMac()
{
    showNewPage(QStringLiteral("QVFilesSettingsViewController"));
}

// --- Player and events ---------------------------------------------------

void QVMediaSplitViewController::stopMusicPlaying()
{
    const auto player = std::dynamic_pointer_cast<QVMediaRightOrBottomViewController>(rightOrBottomVC());
    if (player && player->mediaPlayerVC())
        player->mediaPlayerVC()->stopMusicPlaying(false);
}

#define QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(name)                                                                    \
    void QVMediaSplitViewController::name(const OBLNotification& notification)                                   \
    {                                                                                                              \
        if (const auto centre = centerVC())                                                                       \
            centre->name(notification);                                                                           \
        if (const auto bottom = rightOrBottomVC())                                                                \
            bottom->name(notification);                                                                           \
    }
#define QV_MEDIA_SPLIT_TOP_THEN_CENTRE(name)                                                                       \
    void QVMediaSplitViewController::name(const OBLNotification& notification)                                   \
    {                                                                                                              \
        if (const auto top = leftOrTopVC())                                                                       \
            top->name(notification);                                                                              \
        if (const auto centre = centerVC())                                                                       \
            centre->name(notification);                                                                           \
    }
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyDeviceMounted)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyDeviceVanished)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyMakeAutoEventDone)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyAutoEventNameUpdated)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyMakeAutoEventCanceld)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyAutoEventStored)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyGetMCPEventDone)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyGetMCPEventCanceld)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyMakeEventDone)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyGalleryRefreshed)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyMusicRefreshed)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyMediaRefreshed)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyNaviMediaRefreshed)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifySyncStarted)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifySyncFinished)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyMediaRemovedFromPlayist)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyMediaAddToPlayist)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyCreatedPlaylist)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyRemovedPlaylist)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyImportPlaylistFinished)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyGalleryAlbumCreated)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyGalleryAlbumRemoved)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyAddGalleryToAlbum)
QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM(notifyWatchedFolderUpdated)
QV_MEDIA_SPLIT_TOP_THEN_CENTRE(notifyRenameEvent)
QV_MEDIA_SPLIT_TOP_THEN_CENTRE(notifyUpdateAllMediasMapStatus)
QV_MEDIA_SPLIT_TOP_THEN_CENTRE(notifyUpdatePartialMapStatus)
QV_MEDIA_SPLIT_TOP_THEN_CENTRE(notifyUpdatePlaylistMapStatus)
QV_MEDIA_SPLIT_TOP_THEN_CENTRE(notifyUpdateAllEventMapStatus)
#undef QV_MEDIA_SPLIT_CENTRE_THEN_BOTTOM
#undef QV_MEDIA_SPLIT_TOP_THEN_CENTRE
