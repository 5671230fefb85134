#include "QVGalleryPhoneViewDataManager.h"

#include "DeviceMapMedia.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

const QStringList kCameraShotsFolders{QStringLiteral("/dcim")};
const QStringList kDownloadsFolders{QStringLiteral("/download"), QStringLiteral("/downloads")};
const QStringList kPhoneStorageRoots{QStringLiteral("/mnt/sdcard"),        QStringLiteral("/storage/sdcard0"),
                                     QStringLiteral("/storage/emulated/0"), QStringLiteral("/storage/ext_sd"),
                                     QStringLiteral("/mnt/sdcard/ext_sd"),  QStringLiteral("/storage/emmc"),
                                     QStringLiteral("/mnt/emmc")};

bool isInFolder(const QString& path, const QString& folder)
{
    return path.compare(folder, Qt::CaseInsensitive) == 0
        || (path.startsWith(folder, Qt::CaseInsensitive) && path.size() > folder.size()
            && path.at(folder.size()) == u'/');
}

PCPhotoAlbumWithPhotosPtr specialAlbum(const char* nameKey, const QString& path, const char* albumID)
{
    auto album = std::make_shared<PCPhotoAlbumWithPhotos>();
    album->setAlbumName(OBLLocalization::localizedString(QString::fromLatin1(nameKey)));
    album->setAlbumPath(path);
    album->setAlbumID(QString::fromLatin1(albumID));
    return album;
}

} // namespace

QVGalleryPhoneViewDataManager::QVGalleryPhoneViewDataManager()
    : m_loader(std::make_unique<OBLOperationQueue>(QStringLiteral("QVGalleryPhoneViewDataManager")))
{
}

QVGalleryPhoneViewDataManager::~QVGalleryPhoneViewDataManager()
{
    if (m_reloadObserver)
        OBLNotificationCenter::defaultCenter()->removeObserver(m_reloadObserver);
    m_loader->cancelAllOperations();
    m_loader->waitUntilAllOperationsAreFinished();
}

std::shared_ptr<QVGalleryPhoneViewDataManager> QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()
{
    return OBLSingleton<QVGalleryPhoneViewDataManager>::instance();
}

std::shared_ptr<QVGalleryPhoneViewDataManager> QVGalleryPhoneViewDataManager::makeSingleton()
{
    auto manager = std::make_shared<QVGalleryPhoneViewDataManager>();
    manager->m_reloadObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QStringLiteral("QV_NOTIFICATION_PHONEVIEW_RELOADGALLERY"),
        [weak = std::weak_ptr<QVGalleryPhoneViewDataManager>(manager)](const OBLNotification&) {
            if (const auto self = weak.lock())
                self->reloadData();
        });
    return manager;
}

void QVGalleryPhoneViewDataManager::invalidateData()
{
    const std::scoped_lock lock(m_mutex);
    m_dataAvailable = false;
    m_deviceAlbums.clear();
}

void QVGalleryPhoneViewDataManager::reloadData()
{
    PCLogControl::outputLog("PhoneViewDataManager reloadData");
    invalidateData();
    m_loader->addOperation([self = weak_from_this()] {
        Albums albums = loadAlbumsFromDevice();
        OBLMainThread::async([self, albums = std::move(albums)] {
            const auto manager = self.lock();
            if (!manager)
                return;
            {
                const std::scoped_lock lock(manager->m_mutex);
                manager->m_deviceAlbums = albums;
                manager->m_dataAvailable = true;
            }
            PCLogControl::outputLog(
                "PhoneViewDataManager postNotificationName QV_NOTIFICATION_PHONEVIEW_GALLERY_DATA_UPDATED");
            OBLNotificationCenter::defaultCenter()->post(
                QStringLiteral("QV_NOTIFICATION_PHONEVIEW_GALLERY_DATA_UPDATED"));
        });
    });
}

std::optional<QVGalleryPhoneViewDataManager::Albums> QVGalleryPhoneViewDataManager::fetchDevicePhotoAlbums() const
{
    const std::scoped_lock lock(m_mutex);
    if (!m_dataAvailable)
        return std::nullopt;
    return m_deviceAlbums;
}

bool QVGalleryPhoneViewDataManager::isSpecialAlbumPath(const QString& path, const QStringList& phonePaths)
{
    for (const QString& folder : phonePaths) {
        for (const QString& root : kPhoneStorageRoots) {
            if (isInFolder(path, root + folder))
                return true;
        }
    }
    return false;
}

QVGalleryPhoneViewDataManager::Albums QVGalleryPhoneViewDataManager::loadAlbumsFromDevice()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device || !device->available()) {
        PCLogControl::outputLog("PhoneViewDataManager _loadGallerysFromDevice device not available");
        return {};
    }
    const auto storage = phone->currentDeviceStorage();
    const QString mount = storage ? storage->mountPoint() : QString();
    const auto cameraShots =
        specialAlbum("Camera_Shots", (mount + QStringLiteral("/dcim")).toLower(), "NAVI_NODEID_CAMERASHOTS");
    const auto downloads =
        specialAlbum("All_Downloads", (mount + QStringLiteral("/download")).toLower(), "NAVI_NODEID_ALLDOWNLOADS");

    Albums folders;
    QHash<QString, PCPhotoAlbumWithPhotosPtr> byFolder;
    if (const PCMediaCollectionPtr collection = device->getMediaFileCollection(1)) {
        for (const PCMediaGroup& group : *collection) {
            for (const DeviceMapMediaPtr& media : group) {
                if (!media || media->deviceMediaPath().isEmpty())
                    continue;
                const QString path = media->deviceMediaPath();
                if (isSpecialAlbumPath(path, kCameraShotsFolders)) {
                    cameraShots->addPhoto(path);
                } else if (isSpecialAlbumPath(path, kDownloadsFolders)) {
                    downloads->addPhoto(path);
                } else {
                    const QString folder = QFileInfo(path).path();
                    PCPhotoAlbumWithPhotosPtr& album = byFolder[folder];
                    if (!album) {
                        album = std::make_shared<PCPhotoAlbumWithPhotos>();
                        album->setAlbumID(folder);
                        album->setAlbumPath(folder);
                        album->setAlbumName(QFileInfo(folder).fileName());
                        folders.append(album);
                    }
                    album->addPhoto(path);
                }
            }
        }
    }
    std::stable_sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) {
        return a->albumName().compare(b->albumName(), Qt::CaseInsensitive) < 0;
    });
    if (!downloads->photos().isEmpty())
        folders.prepend(downloads);
    if (!cameraShots->photos().isEmpty())
        folders.prepend(cameraShots);
    return folders;
}
