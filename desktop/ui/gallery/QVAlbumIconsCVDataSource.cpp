#include "QVAlbumIconsCVDataSource.h"

#include "DCCollectionViewModel.h"
#include "OBLMainThread.h"
#include "PCCoreDataMgr.h"
#include "PCGalleryContent.h"
#include "PCGalleryGroupForArray.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCPhotoAlbumIDs.h"
#include "QVPVMediaContent.h"
#include "QVThumbnailCache.h"
#include "QVTimelineIconsCVDataSource.h"
#include "VLPredicate.h"

#include <algorithm>

QVAlbumIconsCVDataSource::QVAlbumIconsCVDataSource() = default;

QVAlbumIconsCVDataSource::~QVAlbumIconsCVDataSource()
{
    stopQueries();
}

QStringList QVAlbumIconsCVDataSource::albumUUIDs() const
{
    const std::scoped_lock lock(m_mutex);
    return m_albumUUIDs;
}

void QVAlbumIconsCVDataSource::setAlbumUUIDs(QStringList value)
{
    const std::scoped_lock lock(m_mutex);
    m_albumUUIDs = std::move(value);
}

void QVAlbumIconsCVDataSource::query()
{
    if (!queue())
        return;
    PCLogControl::outputLog("QVAlbumIconsCVDataSource query start.");
    const quint64 generation = ++m_generation;
    // Dropped without waiting: the query runs on the main thread.
    QVThumbnailCache::sharedQVThumbnailCache()->cancelLoadThumbnailOperations();
    runQuery([this, generation] {
        const bool whole = readMediaContents(generation);
        PCLogControl::outputLog("QVAlbumIconsCVDataSource query end.");
        return whole && !overtaken(generation);
    });
}

QVAlbumIconsCVDataSource::Members QVAlbumIconsCVDataSource::fetchMembers(const QStringList& albumUUIDs,
                                                                         const std::function<bool()>& halted)
{
    Members members;
    QVariantList ids;
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    for (const QString& albumUUID : albumUUIDs) {
        for (const PCPhotoAlbumIDs& row : database->fetchPhotoAlbumIDsWithAlbumID(albumUUID)) {
            if (halted())
                return members;
            if (row.photoID().isEmpty())
                continue;
            // A file in two of the albums is listed under the later one, and
            // fetched once.
            if (!members.albumOf.contains(row.photoID()))
                ids.append(row.photoID());
            members.albumOf.insert(row.photoID(), albumUUID);
        }
    }
    if (halted() || ids.isEmpty())
        return members;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    members.files = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                           VLPredicate::in(QStringLiteral("mediaID"), ids));
    // The store orders by bytes; the grid lists by name, case ignored.
    std::stable_sort(members.files.begin(), members.files.end(),
                     [](const std::shared_ptr<PCMediaFile>& a, const std::shared_ptr<PCMediaFile>& b) {
                         return a->mediaName().value_or(QString()).compare(b->mediaName().value_or(QString()),
                                                                           Qt::CaseInsensitive)
                             < 0;
                     });
    return members;
}

bool QVAlbumIconsCVDataSource::readMediaContents(quint64 generation)
{
    const QStringList albums = albumUUIDs();
    if (albums.isEmpty())
        return true;
    const auto halted = [&] { return queryCanceled() || overtaken(generation); };
    bool firstLoad = false;
    {
        const std::scoped_lock lock(m_mutex);
        firstLoad = !m_loaded;
        m_loaded = true;
    }
    if (halted())
        return false;
    const Members members = fetchMembers(albums, halted);
    if (halted())
        return false;
    QHash<QString, std::shared_ptr<PCMediaFile>> filesByID;
    filesByID.reserve(members.files.size());
    for (const std::shared_ptr<PCMediaFile>& file : members.files)
        filesByID.insert(file->mediaID().value_or(QString()), file);

    QList<std::shared_ptr<QVPVMediaContent>> entries;
    int batchSize = firstBatchSize;
    int index = 0;
    for (const PCGalleryContentPtr& item : PCGalleryGroupForArray::galleryGroupWithMediaFiles(members.files)) {
        if (halted())
            return false;
        // The batch positions count the items a search leaves out too.
        if (item && matchesSearchFilter(item->galleryName())) {
            entries.append(QVTimelineIconsCVDataSource::entryForItem(*item, filesByID.value(item->gallaryID()),
                                                                     members.albumOf.value(item->gallaryID())));
        }
        if (firstLoad && index >= batchSize && index % batchSize == 0) {
            publish(entries);
            if (!halted())
                tellObserver(&QVCollectionViewDataSourceObserver::queryResultUpdated);
            batchSize *= 2;
        }
        ++index;
    }
    if (overtaken(generation))
        return false;
    publish(std::move(entries));
    return !halted();
}

void QVAlbumIconsCVDataSource::publish(QList<std::shared_ptr<QVPVMediaContent>> entries)
{
    const std::scoped_lock lock(m_mutex);
    m_pvMediaContents.swap(entries);
    // The old list goes when entries does, after the lock.
}

QList<std::shared_ptr<QVPVMediaContent>> QVAlbumIconsCVDataSource::pvMediaContents() const
{
    const std::scoped_lock lock(m_mutex);
    return m_pvMediaContents;
}

QVariantList QVAlbumIconsCVDataSource::queryItems()
{
    const QList<std::shared_ptr<QVPVMediaContent>> entries = pvMediaContents();
    const int filter = filterType();
    QVariantList items;
    items.reserve(entries.size());
    for (const std::shared_ptr<QVPVMediaContent>& entry : entries) {
        if (filter == filterAll || entry->type() == filter)
            items.append(QVariant::fromValue(entry));
    }
    return items;
}

std::vector<DCCollectionGroup> QVAlbumIconsCVDataSource::queryGroups()
{
    return {};
}

void QVAlbumIconsCVDataSource::cancelQuery()
{
    flagQueryCanceled();
}

void QVAlbumIconsCVDataSource::importMediaFileUpdated(const QVariant& object)
{
    if (!object.isValid())
        return;
    OBLMainThread::async([this, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired())
            query();
    });
}
