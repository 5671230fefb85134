#pragma once
// The left column's navigation: one controller per area, made on first use
// and kept (with its tree and expansion) for the container's life. Level 0
// of the view path picks the one shown (1 Home, 2 Music, 4 Gallery or, for
// its detail pages, the photo detail pane, 8 Files); device and media
// notifications go to the shown one and to the shared navigation data.
// Main thread only.
#include "OBLNotificationCenter.h"
#include "OBLViewController.h"

#include <memory>

class QVGalleryInfoViewController;
class QVNaviFilesController;
class QVNaviGalleryController;
class QVNaviHomeController;
class QVNaviMusicController;
class QVNaviViewController;

class QVNaviBackViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVNaviBackViewController();
    ~QVNaviBackViewController() override;

    // The container adds nothing to the view path.
    QString viewPath() const override { return {}; }
    // Shows the area's controller and answers its setViewPath.
    bool setViewPath() override;
    QVNaviViewController* activeController() const { return m_activeController; }
    // Settings pages have nothing to search: the shown area's search field
    // is turned off while they show.
    static void disableActiveSearch();

    // Made on first use; null before.
    std::shared_ptr<QVNaviHomeController> homeController() const { return m_homeController; }
    std::shared_ptr<QVNaviMusicController> musicController() const { return m_musicController; }
    std::shared_ptr<QVNaviGalleryController> galleryController() const { return m_galleryController; }
    std::shared_ptr<QVNaviFilesController> filesController() const { return m_filesController; }
    std::shared_ptr<QVGalleryInfoViewController> galleryInfoController() const { return m_galleryInfoController; }

    void notifyDeviceMounted(const OBLNotification& notification) override;
    void notifyDeviceVanished(const OBLNotification& notification) override;
    // Observed by the container itself (PC_NOTIFICATION_DEVICE_APKREADY).
    void notifyDeviceAPKReady(const std::any& device) override;
    void notifyMediaRemovedFromPlayist(const OBLNotification& notification) override;
    void notifyMediaAddToPlayist(const OBLNotification& notification) override;
    void notifyCreatedPlaylist(const OBLNotification& notification) override;
    void notifyRemovedPlaylist(const OBLNotification& notification) override;
    void notifyImportPlaylistFinished(const OBLNotification& notification) override;
    // To the navigation's gallery data (the gallery-refreshed one as a media
    // refresh).
    void notifyGalleryAlbumCreated(const OBLNotification& notification) override;
    void notifyGalleryAlbumRemoved(const OBLNotification& notification) override;
    void notifyMediaRefreshed(const OBLNotification& notification) override;
    void notifyGalleryRefreshed(const OBLNotification& notification) override;

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controller for the current path's level 0 and 1, made when
    // needed; null for an unknown area.
    QVNaviViewController* controllerForViewPath();
    template<class T>
    QVNaviViewController* made(std::shared_ptr<T>& slot);

    std::shared_ptr<QVNaviHomeController> m_homeController;
    std::shared_ptr<QVNaviMusicController> m_musicController;
    std::shared_ptr<QVNaviGalleryController> m_galleryController;
    std::shared_ptr<QVNaviFilesController> m_filesController;
    std::shared_ptr<QVGalleryInfoViewController> m_galleryInfoController;
    QVNaviViewController* m_activeController = nullptr;
    OBLNotificationCenter::ObserverId m_apkReadyObserver = 0;
};
