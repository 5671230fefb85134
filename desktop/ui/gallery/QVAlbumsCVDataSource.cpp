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

#include <QDateTime>

namespace {

// The first load shows the albums up to index 8, then 16, 32, ...
constexpr int kFirstBatchSize = 8;

} // namespace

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
    if (!queue())
        return;
    PCLogControl::outputLog("QVAlbumsCVDataSource query start.");
    // From here on a read of an older query is superseded, also the one
    // running now, which the runner does not stop.
    const quint64 generation = ++m_generation;
    QVThumbnailCache::sharedQVThumbnailCache()->terminateLoadThumbnailOperations();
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
        for (const PCPhotoAlbumIDs& row : media->fetchPhotoAlbumIDsOrderByName(albumID))
            photoIDs.append(row.photoID());
    }
    return photoIDs;
}

QString QVAlbumsCVDataSource::posterForMembers(const QStringList& photoIDs)
{
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    QString fallback;
    for (const QString& photoID : photoIDs) {
        if (photoID.isEmpty())
            continue;
        if (fallback.isEmpty())
            fallback = photoID;
        // A cached thumbnail shows at once; another waits for its making.
        if (cache->isThumbnailVaild(photoID))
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
        entry->setPosterMediaFileUUID(posterForMembers(members));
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
