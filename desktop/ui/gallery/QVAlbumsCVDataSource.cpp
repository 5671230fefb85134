#include "QVAlbumsCVDataSource.h"

#include "OBLMainThread.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCPhotoAlbum.h"
#include "PCPhotoAlbumGroup.h"
#include "PCPhotoAlbumIDs.h"
#include "QVAlbumContent.h"
#include "QVDateFormateHelper.h"
#include "QVNaviGalleryDataManager.h"
#include "QVThumbnailCache.h"
#include "VLResultSet.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// The first load shows the albums up to index 8, then 16, 32, ...
constexpr int kFirstBatchSize = 8;

} // namespace

// Which members have a big-square thumbnail file, for one enumeration. A
// cache folder asked about often is listed once instead of asking for every
// member's file (the albums of a large library would otherwise cost a file
// look-up per photo); one asked about a few times is not listed, so that the
// first albums do not wait for a large cache to be read. Should the cache's
// files not lie where their documented layout puts them, each member's file
// is asked for after all.
class QVAlbumsCVDataSource::ThumbnailPresence
{
public:
    ThumbnailPresence() : m_cache(QVThumbnailCache::sharedQVThumbnailCache()) {}

    bool hasThumbnail(const QString& photoID)
    {
        if (!namesAFile(photoID))
            return false;
        const QString name = photoID + QStringLiteral("_1.jpg");
        if (!m_layoutChecked) {
            m_layoutChecked = true;
            const QString path = QVThumbnailCache::thumbnailFilePathByMediaUUID(photoID, 1);
            m_root = QFileInfo(QFileInfo(path).path()).path();
            m_layoutHolds = path == m_root + QLatin1Char('/') + photoID.left(2) + QLatin1Char('/') + name;
        }
        if (!m_layoutHolds)
            return m_cache->isThumbnailVaild(photoID);
        const QString folderName = photoID.left(2);
        Folder& folder = m_folders[folderName];
        const QString folderPath = m_root + QLatin1Char('/') + folderName;
        if (!folder.listed && folder.lookups == 0 && !QFileInfo(folderPath).isDir())
            folder.listed = true; // no thumbnail of these IDs at all
        if (folder.listed)
            return folder.names.contains(name);
        if (++folder.lookups <= kDirectLookups)
            return QFileInfo::exists(folderPath + QLatin1Char('/') + name);
        const QStringList names = QDir(folderPath).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
        folder.names = QSet<QString>(names.cbegin(), names.cend());
        folder.listed = true;
        return folder.names.contains(name);
    }

private:
    // Look-ups of one folder's files before it is listed instead.
    static constexpr int kDirectLookups = 16;

    struct Folder
    {
        int lookups = 0;
        bool listed = false;
        QSet<QString> names;
    };

    // "<caches>/ThumbnailCache/<first two characters>/<ID>_1.jpg" names a
    // file for these IDs only.
    static bool namesAFile(const QString& photoID)
    {
        return !photoID.isEmpty() && photoID != QLatin1String(".") && photoID != QLatin1String("..")
               && !photoID.contains(QLatin1Char('/')) && !photoID.contains(QChar(0));
    }

    std::shared_ptr<QVThumbnailCache> m_cache;
    QString m_root;
    bool m_layoutChecked = false;
    bool m_layoutHolds = false;
    QHash<QString, Folder> m_folders;
};

QVAlbumsCVDataSource::QVAlbumsCVDataSource() = default;

QVAlbumsCVDataSource::~QVAlbumsCVDataSource()
{
    stopQueries();
}

QVAlbumsCVDataSource::QVAlbumContentList QVAlbumsCVDataSource::albumContents() const
{
    const std::scoped_lock lock(m_contentsLock);
    return m_albumContents.value_or(QVAlbumContentList());
}

QVariantList QVAlbumsCVDataSource::queryItems()
{
    const QVAlbumContentList entries = albumContents();
    QVariantList items;
    items.reserve(entries.size());
    for (const QVAlbumContentPtr& entry : entries)
        items.append(QVariant::fromValue(entry));
    return items;
}

void QVAlbumsCVDataSource::cancelQuery()
{
    flagQueryCanceled();
}

void QVAlbumsCVDataSource::query()
{
    const std::scoped_lock lock(m_queryLock);
    if (!queue())
        return;
    PCLogControl::outputLog("QVAlbumsCVDataSource query start.");
    // From here on a read of an older query is superseded, also the one
    // running now, which the runner does not stop.
    const quint64 generation = ++m_generation;
    // The old list's pending thumbnails are dropped without waiting: the
    // query runs on the main thread.
    QVThumbnailCache::sharedQVThumbnailCache()->cancelLoadThumbnailOperations();
    runQuery([this, generation] {
        const bool ended = queryAllAlbums(generation);
        PCLogControl::outputLog("QVAlbumsCVDataSource query end.");
        return ended;
    });
}

bool QVAlbumsCVDataSource::stopped(quint64 generation) const
{
    return queryCanceled() || generation != m_generation.load();
}

bool QVAlbumsCVDataSource::publish(const QVAlbumContentList& entries, quint64 generation)
{
    const std::scoped_lock lock(m_contentsLock);
    if (generation != m_generation.load())
        return false;
    m_albumContents = entries;
    return true;
}

QVAlbumsCVDataSource::QVAlbumContentPtr QVAlbumsCVDataSource::entryForAlbum(const PCPhotoAlbum& album)
{
    auto entry = std::make_shared<QVAlbumContent>();
    entry->setGroupType(0);
    entry->setNaviTreeUUID(album.albumID());
    if (const auto* group = dynamic_cast<const PCPhotoAlbumGroup*>(&album)) {
        entry->setUuids(group->albumIDs());
        entry->setContentType(1);
    } else {
        entry->setUuids({album.albumID()});
        entry->setContentType(0);
    }
    if (!album.parentID().isEmpty()) {
        entry->setType(QVAlbumContent::PhoneAlbum);
        entry->setPhoneSN(album.parentID());
    } else {
        entry->setType(QVAlbumContent::LibraryAlbum);
    }
    entry->setName(album.albumName());
    const QDateTime date = QDateTime::fromSecsSinceEpoch(album.albumDate());
    entry->setDate(date);
    entry->setDateStr(QVDateFormateHelper::sharedQVDateFormateHelper()->defaultDateStr(date));
    return entry;
}

QStringList QVAlbumsCVDataSource::memberPhotoIDs(const QStringList& albumIDs)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    QStringList photoIDs;
    for (const QString& albumID : albumIDs) {
        // The members' rows as fetchPhotoAlbumIDsOrderByName gives them, the
        // ID alone read by position: the grid reads a few hundred per album.
        auto rows = media->executeQuery(
            QStringLiteral("SELECT photoID FROM photoAlbumIDs WHERE albumID = ? ORDER BY photoName ASC"), {albumID});
        while (rows && rows->next())
            photoIDs.append(rows->stringForColumnIndex(0));
    }
    return photoIDs;
}

QString QVAlbumsCVDataSource::posterForMembers(const QStringList& photoIDs)
{
    ThumbnailPresence thumbnails;
    return posterForMembers(photoIDs, thumbnails);
}

QString QVAlbumsCVDataSource::posterForMembers(const QStringList& photoIDs, ThumbnailPresence& thumbnails)
{
    QString fallback;
    for (const QString& photoID : photoIDs) {
        if (photoID.isEmpty())
            continue;
        if (fallback.isEmpty())
            fallback = photoID;
        // A cached thumbnail shows at once; another waits for its making.
        if (thumbnails.hasThumbnail(photoID))
            return photoID;
    }
    return fallback;
}

bool QVAlbumsCVDataSource::queryAllAlbums(quint64 generation)
{
    bool firstLoad = false;
    {
        const std::scoped_lock lock(m_contentsLock);
        if (!m_albumContents) {
            m_albumContents.emplace();
            firstLoad = true;
        }
    }
    const auto navigation = QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager();
    const std::optional<QVNaviGalleryDataManager::PCPhotoAlbumList> albums = navigation->fetchFlatPhotoAlbums();
    // The lists come only from a finished build: having them is having the
    // data.
    const bool available = navigation->dataAvailable() || albums.has_value();
    m_dataAvailable.store(available);

    ThumbnailPresence thumbnails;
    QVAlbumContentList found;
    int batchSize = kFirstBatchSize;
    int index = -1;
    bool whole = true;
    for (const std::shared_ptr<PCPhotoAlbum>& album : albums.value_or(QVNaviGalleryDataManager::PCPhotoAlbumList())) {
        ++index;
        if (stopped(generation)) {
            whole = false;
            break;
        }
        if (!album || !matchesSearchFilter(album->albumName()))
            continue;
        const QVAlbumContentPtr entry = entryForAlbum(*album);
        const QStringList members = memberPhotoIDs(entry->uuids());
        if (stopped(generation)) {
            whole = false;
            break;
        }
        entry->setPosterMediaFileUUID(posterForMembers(members, thumbnails));
        if (stopped(generation)) {
            whole = false;
            break;
        }
        found.append(entry);
        if (firstLoad && index >= batchSize && index % batchSize == 0) {
            batchSize *= 2;
            // Told outside the contents' mutex: the grid reads the list
            // while it reloads.
            if (publish(found, generation) && !queryCanceled() && available)
                tellObserver(&QVCollectionViewDataSourceObserver::queryResultUpdated);
        }
    }
    // A cancelled read still leaves what it found; a superseded one leaves
    // nothing.
    publish(found, generation);
    return whole && available && generation == m_generation.load();
}

void QVAlbumsCVDataSource::requeryLater(const QVariant& object)
{
    if (!object.isValid() || object.isNull())
        return;
    OBLMainThread::async([this, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired())
            query();
    });
}

void QVAlbumsCVDataSource::importGalleryUpdated(const QVariant& object)
{
    requeryLater(object);
}

void QVAlbumsCVDataSource::importMediaFileUpdated(const QVariant& object)
{
    requeryLater(object);
}

void QVAlbumsCVDataSource::notifyGalleryAlbumCreated(const QVariant& object)
{
    requeryLater(object);
}

void QVAlbumsCVDataSource::notifyGalleryAlbumRemoved(const QVariant& object)
{
    requeryLater(object);
}
