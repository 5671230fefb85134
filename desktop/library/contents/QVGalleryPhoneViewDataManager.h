#pragma once
// The phone gallery: every photo and video of the current phone as an item,
// grouped into albums (the camera folders as "Camera Shots", the download
// folders as "All Downloads", every other folder an album of its own), and
// the items' thumbnails, loaded one at a time on a lane of their own. Lists
// are published on the main thread; until a reload has finished there are
// none. Of overlapping reloads only the newest publishes.
#include "PCPhotoAlbumWithPhotos.h"
#include "QVPhoneViewGalleryContent.h"

#include <QHash>
#include <QList>
#include <QVariantMap>
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

class DeviceMapMedia;
class OBLOperationQueue;

class QVGalleryPhoneViewDataManager : public std::enable_shared_from_this<QVGalleryPhoneViewDataManager>
{
public:
    using Albums = QList<PCPhotoAlbumWithPhotosPtr>;
    using Items = QList<QVPhoneViewGalleryContentPtr>;
    // By the PCMediaKey of the phone path: {"Modify", "Size", "Path"} as texts.
    using ThumbnailRecords = QHash<QString, QVariantMap>;

    QVGalleryPhoneViewDataManager();
    virtual ~QVGalleryPhoneViewDataManager();
    QVGalleryPhoneViewDataManager(const QVGalleryPhoneViewDataManager&) = delete;
    QVGalleryPhoneViewDataManager& operator=(const QVGalleryPhoneViewDataManager&) = delete;

    static std::shared_ptr<QVGalleryPhoneViewDataManager> sharedQVGalleryPhoneViewDataManager();
    // The shared one also reloads on QV_NOTIFICATION_PHONEVIEW_RELOADGALLERY.
    static std::shared_ptr<QVGalleryPhoneViewDataManager> makeSingleton();

    // Drops the lists and reads the phone again in the background; the
    // result is published on the main thread with
    // QV_NOTIFICATION_PHONEVIEW_GALLERY_DATA_UPDATED, then "LoadThumbnail".
    // Tests put a recording page in the shared one's place.
    virtual void reloadData();
    void invalidateData();
    bool dataAvailable() const;

    // Nothing while no reload has finished.
    std::optional<Items> fetchAllDeviceGallerys() const;
    // Camera Shots, All Downloads (each only when it holds files), then the
    // folder albums by name.
    std::optional<Albums> fetchDevicePhotoAlbums() const;
    // The items of the album with that ID; nothing when there is none.
    std::optional<Items> fetchDeviceGallerysWithAlbumID(const QString& albumID) const;
    // Also before a reload has finished (then from the last lists, if any).
    PCPhotoAlbumWithPhotosPtr fetchPhotoAlbumWithAlbumID(const QString& albumID) const;

    // The thumbnail pipeline: the records read from the phone's sync
    // database, then every item queued in name order.
    void prepareThumbnail();
    void loadThumbnail();
    // Queues the item's thumbnail unless it is queued or done already.
    void fetchGalleryThumbnail(const QVPhoneViewGalleryContentPtr& item);
    // Switches fetching off and drops the queued fetches (their items stay queued).
    void cancelLoadThumbnailOperations();
    // Cancels, waits (at most two seconds of the clock) for the running
    // fetch, and puts the items still queued back to "not loaded".
    void terminateLoadThumbnailOperations();
    void setIsLoadThumbnailCanceled(bool value) { m_isLoadThumbnailCanceled.store(value); }
    bool isLoadThumbnailCanceled() const { return m_isLoadThumbnailCanceled.load(); }

    // What a reload reads: every gallery item of the current phone (nothing
    // without an available phone), and their albums.
    static std::optional<Items> loadGallerysFromDevice();
    static Albums loadAlbumsFromDevice(const Items& items);
    static QVPhoneViewGalleryContentPtr galleryContentFromDeviceMedia(const DeviceMapMedia& media);
    // The current phone's storage mount point joined to the relative path, lower-cased.
    static QString devicePathWithPath(const QString& relativePath);
    // Whether the path is, or lies below, one of the folders under one of
    // the phone's storage roots (case ignored).
    static bool isSpecialAlbumPath(const QString& path, const QStringList& phonePaths);
    static const QStringList& cameraShotsFolders();
    static const QStringList& downloadsFolders();
    static const QStringList& phoneStorageRoots();

private:
    void fetchGalleryThumbnailNow(const QVPhoneViewGalleryContentPtr& item);
    void publish(quint64 generation, std::optional<Items> items, Albums albums);

    mutable std::mutex m_mutex; // the lists
    bool m_dataAvailable = false;
    std::optional<Items> m_deviceGallerys;
    Albums m_deviceAlbums;
    // Each reload takes the next number; only the newest may publish.
    std::atomic<quint64> m_reloadGeneration{0};
    std::unique_ptr<OBLOperationQueue> m_loader;

    // The loader's lock of cancelling and terminating.
    std::mutex m_thumbnailControl;
    std::unique_ptr<OBLOperationQueue> m_asyncLoadThumbnailQueue;
    std::atomic<bool> m_isLoadThumbnailCanceled{false};
    std::mutex m_fetchLock;
    std::condition_variable m_fetchEnded;
    QVPhoneViewGalleryContentPtr m_fetchRunning; // the item being fetched

    mutable std::mutex m_recordsLock;
    std::shared_ptr<const ThumbnailRecords> m_dicThumb;

    quint64 m_reloadObserver = 0;
};
