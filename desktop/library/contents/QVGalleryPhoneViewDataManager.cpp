#include "QVGalleryPhoneViewDataManager.h"

#include "DeviceMapMedia.h"
#include "OBLClock.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMediaKey.h"
#include "PCMime.h"
#include "PCSyncDevice.h"
#include "VLResultSet.h"

#include <QHash>
#include <QImage>

#include <algorithm>
#include <chrono>

namespace {

using namespace std::chrono_literals;

// How long terminating waits for the fetch that is running: a slow phone
// must not hold the main thread.
constexpr auto kTerminateWait = 2s;

// Every root joined to every folder, in the lists' order.
QStringList candidates(const QStringList& folders)
{
    QStringList out;
    for (const QString& folder : folders) {
        for (const QString& root : QVGalleryPhoneViewDataManager::phoneStorageRoots())
            out.append(root + folder);
    }
    return out;
}

// The start of a path folded once for the folder tests below. The folders
// are plain lower-case ASCII; a head of plain ASCII folds by lower-casing,
// anything else goes the slow, fully folding way.
struct FoldedHead
{
    explicit FoldedHead(QStringView path)
        : path(path)
    {
        size = std::min<qsizetype>(path.size(), std::size(buffer));
        for (qsizetype i = 0; i < size && ascii; ++i) {
            const char16_t c = path.at(i).unicode();
            ascii = c < 0x80;
            buffer[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        }
    }
    bool isIn(const QString& folder) const
    {
        const qsizetype n = folder.size();
        if (!ascii || n >= qsizetype(std::size(buffer)))
            return path.startsWith(folder, Qt::CaseInsensitive) && (path.size() == n || path.at(n) == u'/');
        return n <= size && std::equal(buffer, buffer + n, folder.utf16()) && (path.size() == n || path.at(n) == u'/');
    }

    QStringView path;
    char16_t buffer[64];
    qsizetype size = 0;
    bool ascii = true;
};

bool isBelowAny(const FoldedHead& head, const QStringList& folders)
{
    return std::any_of(folders.begin(), folders.end(), [&](const QString& folder) { return head.isIn(folder); });
}

// The media-type table by folded extension, first row winning as in PCMime.
// A gallery holds a handful of extensions: the last few found are tried
// first, which saves folding each item's extension.
const PCMimeEntry* mimeFor(QStringView extension)
{
    static const QHash<QString, const PCMimeEntry*> byExtension = [] {
        QHash<QString, const PCMimeEntry*> table;
        for (const PCMimeEntry& entry : PCMime::getMimeTypeList()) {
            const QString key = entry.extension.toCaseFolded();
            if (!key.isEmpty() && !table.contains(key))
                table.insert(key, &entry);
        }
        return table;
    }();
    if (extension.isEmpty())
        return nullptr;
    thread_local QList<std::pair<QString, const PCMimeEntry*>> recent;
    for (const auto& [seen, entry] : recent) {
        if (extension.compare(seen, Qt::CaseInsensitive) == 0)
            return entry;
    }
    const PCMimeEntry* entry = byExtension.value(extension.toString().toCaseFolded());
    if (recent.size() >= 8)
        recent.removeFirst();
    recent.append({extension.toString(), entry});
    return entry;
}

PCPhotoAlbumWithPhotosPtr specialAlbum(const char* nameKey, const QString& path, const char* albumID)
{
    auto album = std::make_shared<PCPhotoAlbumWithPhotos>();
    album->setAlbumName(OBLLocalization::localizedString(QString::fromLatin1(nameKey)));
    album->setAlbumPath(path);
    album->setAlbumID(QString::fromLatin1(albumID));
    return album;
}

PCDevicePtr availableDevice(PCSyncDevicePtr& phone)
{
    phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    PCDevicePtr device = phone ? phone->device() : nullptr;
    return device && device->available() ? device : nullptr;
}

QString lastComponent(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

const QStringList& QVGalleryPhoneViewDataManager::cameraShotsFolders()
{
    static const QStringList folders{QStringLiteral("/dcim")};
    return folders;
}

const QStringList& QVGalleryPhoneViewDataManager::downloadsFolders()
{
    static const QStringList folders{QStringLiteral("/download"), QStringLiteral("/downloads")};
    return folders;
}

const QStringList& QVGalleryPhoneViewDataManager::phoneStorageRoots()
{
    static const QStringList roots{QStringLiteral("/mnt/sdcard"),        QStringLiteral("/storage/sdcard0"),
                                   QStringLiteral("/storage/emulated/0"), QStringLiteral("/storage/ext_sd"),
                                   QStringLiteral("/mnt/sdcard/ext_sd"),  QStringLiteral("/storage/emmc"),
                                   QStringLiteral("/mnt/emmc")};
    return roots;
}

QVGalleryPhoneViewDataManager::QVGalleryPhoneViewDataManager()
    : m_loader(std::make_unique<OBLOperationQueue>(QStringLiteral("QVGalleryPhoneViewDataManager")))
    , m_asyncLoadThumbnailQueue(std::make_unique<OBLOperationQueue>(QStringLiteral("asyncLoadThumbnailQueue")))
    , m_dicThumb(std::make_shared<const ThumbnailRecords>())
{
    m_asyncLoadThumbnailQueue->setMaxConcurrentOperationCount(1);
}

QVGalleryPhoneViewDataManager::~QVGalleryPhoneViewDataManager()
{
    if (m_reloadObserver)
        OBLNotificationCenter::defaultCenter()->removeObserver(m_reloadObserver);
    m_isLoadThumbnailCanceled = true;
    m_asyncLoadThumbnailQueue->cancelAllOperations();
    m_asyncLoadThumbnailQueue->waitUntilAllOperationsAreFinished();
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
    m_deviceGallerys.reset();
    m_deviceAlbums.clear();
}

bool QVGalleryPhoneViewDataManager::dataAvailable() const
{
    const std::scoped_lock lock(m_mutex);
    return m_dataAvailable;
}

void QVGalleryPhoneViewDataManager::reloadData()
{
    PCLogControl::outputLog("PhoneViewDataManager reloadData");
    invalidateData();
    const quint64 generation = ++m_reloadGeneration;
    m_loader->addOperation([self = weak_from_this(), generation] {
        std::optional<Items> items = loadGallerysFromDevice();
        Albums albums = loadAlbumsFromDevice(items.value_or(Items()));
        if (const auto manager = self.lock())
            manager->m_isLoadThumbnailCanceled = false;
        OBLMainThread::async([self, generation, items = std::move(items), albums = std::move(albums)]() mutable {
            if (const auto manager = self.lock())
                manager->publish(generation, std::move(items), std::move(albums));
        });
    });
}

void QVGalleryPhoneViewDataManager::publish(quint64 generation, std::optional<Items> items, Albums albums)
{
    // A reload that a newer one overtook reads an older phone: its lists
    // would replace the newer ones.
    if (generation != m_reloadGeneration.load()) {
        PCLogControl::outputLog("PhoneViewDataManager reloadData superseded");
        return;
    }
    QStringList summary;
    for (const PCPhotoAlbumWithPhotosPtr& album : albums)
        summary.append(QStringLiteral("%1 (%2)").arg(album->albumName()).arg(album->photos().size()));
    PCLogControl::outputLog("PhoneViewDataManager %d items in albums: %s", int(items ? items->size() : 0),
                            qPrintable(summary.join(QStringLiteral(", "))));
    {
        const std::scoped_lock lock(m_mutex);
        m_deviceGallerys = std::move(items);
        m_deviceAlbums = std::move(albums);
        m_dataAvailable = true;
    }
    PCLogControl::outputLog("PhoneViewDataManager postNotificationName QV_NOTIFICATION_PHONEVIEW_GALLERY_DATA_UPDATED");
    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(QStringLiteral("QV_NOTIFICATION_PHONEVIEW_GALLERY_DATA_UPDATED"));
    cancelLoadThumbnailOperations();
    m_isLoadThumbnailCanceled = false;
    center->post(QStringLiteral("LoadThumbnail"));
}

std::optional<QVGalleryPhoneViewDataManager::Items> QVGalleryPhoneViewDataManager::fetchAllDeviceGallerys() const
{
    const std::scoped_lock lock(m_mutex);
    if (!m_dataAvailable)
        return std::nullopt;
    return m_deviceGallerys;
}

std::optional<QVGalleryPhoneViewDataManager::Albums> QVGalleryPhoneViewDataManager::fetchDevicePhotoAlbums() const
{
    const std::scoped_lock lock(m_mutex);
    if (!m_dataAvailable)
        return std::nullopt;
    return m_deviceAlbums;
}

std::optional<QVGalleryPhoneViewDataManager::Items>
QVGalleryPhoneViewDataManager::fetchDeviceGallerysWithAlbumID(const QString& albumID) const
{
    if (!dataAvailable())
        return std::nullopt;
    const PCPhotoAlbumWithPhotosPtr album = fetchPhotoAlbumWithAlbumID(albumID);
    if (!album)
        return std::nullopt;
    return album->photos();
}

PCPhotoAlbumWithPhotosPtr QVGalleryPhoneViewDataManager::fetchPhotoAlbumWithAlbumID(const QString& albumID) const
{
    const std::scoped_lock lock(m_mutex);
    for (auto it = m_deviceAlbums.crbegin(); it != m_deviceAlbums.crend(); ++it) {
        if (*it && (*it)->albumID() == albumID)
            return *it;
    }
    return nullptr;
}

std::optional<QVGalleryPhoneViewDataManager::Items> QVGalleryPhoneViewDataManager::loadGallerysFromDevice()
{
    PCSyncDevicePtr phone;
    const PCDevicePtr device = availableDevice(phone);
    if (!device) {
        PCLogControl::outputLog("PhoneViewDataManager _loadGallerysFromDevice device not available");
        return std::nullopt;
    }
    Items items;
    if (const PCMediaCollectionPtr collection = device->getMediaFileCollection(1)) {
        // At least one record per group; counting them exactly would walk
        // every group twice.
        items.reserve(collection->size());
        for (const PCMediaGroup& group : std::as_const(*collection)) {
            for (const DeviceMapMediaPtr& media : group) {
                if (media && !media->deviceMediaPath().isEmpty())
                    items.append(galleryContentFromDeviceMedia(*media));
            }
        }
    }
    return items;
}

QVPhoneViewGalleryContentPtr QVGalleryPhoneViewDataManager::galleryContentFromDeviceMedia(const DeviceMapMedia& media)
{
    auto item = std::make_shared<QVPhoneViewGalleryContent>();
    const QString& path = media.deviceMediaPath();
    item->setUuid(path);
    item->setPath(path);
    const QStringView fileName = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
    const QString& name = media.mName();
    item->setName(QVPhoneViewGalleryContent::cleanedName(name.isEmpty() ? fileName.toString() : name));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const PCMimeEntry* mime = dot < 0 ? nullptr : mimeFor(fileName.mid(dot + 1));
    item->setType(mime ? mime->mediaClass : QStringLiteral("object.item.unknown"));
    item->setSize(media.size());
    const QDateTime& modified = media.lastModifyDate();
    item->setDate(modified.isValid() ? double(modified.toMSecsSinceEpoch()) / 1000.0 : 0.0);
    return item;
}

QString QVGalleryPhoneViewDataManager::devicePathWithPath(const QString& relativePath)
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const auto storage = phone ? phone->currentDeviceStorage() : nullptr;
    return ((storage ? storage->mountPoint() : QString()) + relativePath).toLower();
}

bool QVGalleryPhoneViewDataManager::isSpecialAlbumPath(const QString& path, const QStringList& phonePaths)
{
    QStringList folders = candidates(phonePaths);
    for (QString& folder : folders)
        folder = folder.toLower();
    return isBelowAny(FoldedHead(path), folders);
}

QVGalleryPhoneViewDataManager::Albums QVGalleryPhoneViewDataManager::loadAlbumsFromDevice(const Items& items)
{
    static const QStringList cameraFolders = candidates(cameraShotsFolders());
    static const QStringList downloadFolders = candidates(downloadsFolders());
    const auto cameraShots = specialAlbum("Camera_Shots", devicePathWithPath(QStringLiteral("/dcim")),
                                          "NAVI_NODEID_CAMERASHOTS");
    const auto downloads = specialAlbum("All_Downloads", devicePathWithPath(QStringLiteral("/download")),
                                        "NAVI_NODEID_ALLDOWNLOADS");

    // A special folder's test holds for the items of its subfolders alike, so
    // it is made once per folder. Keyed as written: folders differing in case
    // are albums of their own. The keys view the items' own paths, which
    // outlive the table.
    Albums folders;
    QHash<QStringView, PCPhotoAlbumWithPhotos*> albumOfFolder;
    const auto albumFor = [&](QStringView folder) {
        const FoldedHead head(folder);
        if (isBelowAny(head, cameraFolders))
            return cameraShots.get();
        if (isBelowAny(head, downloadFolders))
            return downloads.get();
        const QString path = folder.toString();
        auto album = std::make_shared<PCPhotoAlbumWithPhotos>();
        album->setAlbumID(path);
        album->setAlbumPath(path);
        album->setAlbumName(QVPhoneViewGalleryContent::cleanedName(lastComponent(path)));
        folders.append(album);
        return album.get();
    };
    // A file whose own path is a special folder (a file ".../0/DCIM") belongs
    // to it too; only a name no longer than the longest special folder can be
    // one, so the others are left to their folder's test.
    static const qsizetype longestSpecial = [] {
        qsizetype longest = 0;
        for (const QString& folder : cameraShotsFolders() + downloadsFolders())
            longest = std::max(longest, folder.size());
        return longest;
    }();

    // The paths are the phone records' own strings, scattered in memory and
    // long out of the cache by now: reading each one when its turn comes
    // would stall this pass on every item, so they are asked for ahead.
    constexpr qsizetype kAhead = 16;
    const qsizetype count = items.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i + 2 * kAhead < count)
            __builtin_prefetch(items.at(i + 2 * kAhead).get());
        if (i + kAhead < count)
            __builtin_prefetch(items.at(i + kAhead)->path().constData());
        const QVPhoneViewGalleryContentPtr& item = items.at(i);
        const QString& path = item->path();
        const qsizetype slash = path.lastIndexOf(u'/');
        const QStringView folder = slash > 0 ? QStringView(path).left(slash)
                                   : slash == 0 ? QStringView(path).left(1) : QStringView(u".");
        if (path.size() - slash <= longestSpecial) {
            const FoldedHead head(path);
            if (isBelowAny(head, cameraFolders)) {
                cameraShots->addPhoto(item);
                continue;
            }
            if (isBelowAny(head, downloadFolders)) {
                downloads->addPhoto(item);
                continue;
            }
        }
        PCPhotoAlbumWithPhotos*& album = albumOfFolder[folder];
        if (!album)
            album = albumFor(folder);
        album->addPhoto(item);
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

void QVGalleryPhoneViewDataManager::prepareThumbnail()
{
    // Built aside and swapped in whole: a fetch on the lane may be reading
    // the old one.
    auto records = std::make_shared<ThumbnailRecords>();
    const auto publishRecords = [this, &records] {
        const std::scoped_lock lock(m_recordsLock);
        m_dicThumb = std::move(records);
    };
    publishRecords();
    records = std::make_shared<ThumbnailRecords>();
    PCSyncDevicePtr phone;
    if (!availableDevice(phone))
        return;
    const PCDeviceSyncDatabasePtr database =
        PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDB(phone->deviceUUID());
    if (!database)
        return;
    database->executeSqlIngBlock([&records](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("SELECT * FROM deviceThumbnail"));
        while (rows && rows->next()) {
            records->insert(PCMediaKey(rows->stringForColumn(QStringLiteral("deviceMediaPath"))),
                            {{QStringLiteral("Modify"), rows->stringForColumn(QStringLiteral("deviceMediaModifydate"))},
                             {QStringLiteral("Size"), rows->stringForColumn(QStringLiteral("deviceMediaSize"))},
                             {QStringLiteral("Path"), rows->stringForColumn(QStringLiteral("deviceThumbnailInPc"))}});
        }
        rows.close();
    });
    publishRecords();
}

void QVGalleryPhoneViewDataManager::loadThumbnail()
{
    Items items = fetchAllDeviceGallerys().value_or(Items());
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a->name().compare(b->name(), Qt::CaseInsensitive) < 0;
    });
    for (const QVPhoneViewGalleryContentPtr& item : items)
        fetchGalleryThumbnail(item);
}

void QVGalleryPhoneViewDataManager::fetchGalleryThumbnail(const QVPhoneViewGalleryContentPtr& item)
{
    if (!item)
        return;
    if (item->exchangeThumbnailState(QVPhoneViewGalleryContent::NotLoaded, QVPhoneViewGalleryContent::Loading)) {
        m_asyncLoadThumbnailQueue->addOperation([self = weak_from_this(), item] {
            const auto manager = self.lock();
            if (manager && !manager->m_isLoadThumbnailCanceled.load())
                manager->fetchGalleryThumbnailNow(item);
        });
        return;
    }
    const qint64 state = item->thumbnailState();
    if (state == QVPhoneViewGalleryContent::Loading)
        PCLogControl::outputLog("fetchGalleryThumbnail:1");
    else if (state == QVPhoneViewGalleryContent::Finished)
        PCLogControl::outputLog("fetchGalleryThumbnail:2");
}

void QVGalleryPhoneViewDataManager::fetchGalleryThumbnailNow(const QVPhoneViewGalleryContentPtr& item)
{
    {
        const std::scoped_lock lock(m_fetchLock);
        m_fetchRunning = item;
    }
    std::shared_ptr<const ThumbnailRecords> records;
    {
        const std::scoped_lock lock(m_recordsLock);
        records = m_dicThumb;
    }
    // The thumbnail cache looks its record up under the lower-cased path.
    QVariantMap dicThumb;
    const auto record = records->constFind(PCMediaKey(item->path()));
    if (record != records->cend())
        dicThumb.insert(item->path().toLower(), *record);
    const QByteArray data = PCDeviceMgr::sharedPCDeviceMgr()->getThumbnail(
        item->path(), qint64(item->date()), qint64(item->size()), {{QStringLiteral("DicThumb"), dicThumb}});
    const QImage image = data.isEmpty() ? QImage() : QImage::fromData(data);
    item->setThumbnail(image);
    if (!image.isNull())
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QStringLiteral("QV_NOTIFICATION_PHONEVIEW_THUMBNAIL_LOADED"), item));
    item->setThumbnailState(QVPhoneViewGalleryContent::Finished);
    {
        const std::scoped_lock lock(m_fetchLock);
        m_fetchRunning.reset();
    }
    m_fetchEnded.notify_all();
}

void QVGalleryPhoneViewDataManager::cancelLoadThumbnailOperations()
{
    const std::scoped_lock lock(m_thumbnailControl);
    m_isLoadThumbnailCanceled = true;
    m_asyncLoadThumbnailQueue->cancelAllOperations();
}

void QVGalleryPhoneViewDataManager::terminateLoadThumbnailOperations()
{
    const std::scoped_lock control(m_thumbnailControl);
    m_isLoadThumbnailCanceled = true;
    m_asyncLoadThumbnailQueue->cancelAllOperations();
    QVPhoneViewGalleryContentPtr stillRunning;
    {
        std::unique_lock lock(m_fetchLock);
        if (!OBLClock::current()->waitFor(lock, m_fetchEnded, kTerminateWait, [this] { return !m_fetchRunning; })) {
            PCLogControl::outputLog("terminateLoadThumbnailOperations: the running thumbnail fetch goes on");
            stillRunning = m_fetchRunning;
        }
    }
    // The fetch that goes on finishes its own item; queued again meanwhile
    // it would be fetched twice.
    for (const QVPhoneViewGalleryContentPtr& item : fetchAllDeviceGallerys().value_or(Items())) {
        if (item != stillRunning)
            item->exchangeThumbnailState(QVPhoneViewGalleryContent::Loading, QVPhoneViewGalleryContent::NotLoaded);
    }
}
