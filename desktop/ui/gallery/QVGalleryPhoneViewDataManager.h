#pragma once
// The phone gallery's albums, loaded from the current phone's photos and
// videos: the camera folders as "Camera Shots", the download folders as
// "All Downloads", every other folder an album of its own. Lists are
// published on the main thread; until a reload has finished there are none.
#include "PCPhotoAlbumWithPhotos.h"

#include <QList>
#include <QtGlobal>

#include <memory>
#include <mutex>
#include <optional>

class OBLOperationQueue;

class QVGalleryPhoneViewDataManager : public std::enable_shared_from_this<QVGalleryPhoneViewDataManager>
{
public:
    using Albums = QList<PCPhotoAlbumWithPhotosPtr>;

    QVGalleryPhoneViewDataManager();
    virtual ~QVGalleryPhoneViewDataManager();
    QVGalleryPhoneViewDataManager(const QVGalleryPhoneViewDataManager&) = delete;
    QVGalleryPhoneViewDataManager& operator=(const QVGalleryPhoneViewDataManager&) = delete;

    static std::shared_ptr<QVGalleryPhoneViewDataManager> sharedQVGalleryPhoneViewDataManager();
    // The shared one also reloads on QV_NOTIFICATION_PHONEVIEW_RELOADGALLERY.
    static std::shared_ptr<QVGalleryPhoneViewDataManager> makeSingleton();

    // Drops the lists and reads the phone again in the background; the
    // result is published on the main thread with
    // QV_NOTIFICATION_PHONEVIEW_GALLERY_DATA_UPDATED.
    // Tests put a recording page in the shared one's place.
    virtual void reloadData();
    void invalidateData();
    // Camera Shots, All Downloads (each only when it holds files), then the
    // folder albums by name; nothing while no reload has finished.
    std::optional<Albums> fetchDevicePhotoAlbums() const;

    // What a reload reads: the albums of the current phone's gallery files;
    // empty without an available phone.
    static Albums loadAlbumsFromDevice();
    // Whether the path is, or lies below, one of the folders under one of
    // the phone's storage roots (case ignored).
    static bool isSpecialAlbumPath(const QString& path, const QStringList& phonePaths);

private:
    mutable std::mutex m_mutex;
    bool m_dataAvailable = false;
    Albums m_deviceAlbums;
    std::unique_ptr<OBLOperationQueue> m_loader;
    quint64 m_reloadObserver = 0;
};
