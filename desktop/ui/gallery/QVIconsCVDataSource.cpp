#include "QVIconsCVDataSource.h"

#include "DCCollectionViewModel.h"
#include "PCGalleryContent.h"
#include "PCGalleryGroupForArray.h"
#include "PCLogControl.h"
#include "QVPVMediaContent.h"
#include "QVThumbnailCache.h"

QVIconsCVDataSource::QVIconsCVDataSource(const char* logName)
    : m_logName(logName)
{
}

void QVIconsCVDataSource::query()
{
    if (!queue())
        return;
    PCLogControl::outputLog("%s query start.", m_logName);
    const quint64 generation = ++m_generation;
    // Dropped without waiting: the query runs on the main thread.
    QVThumbnailCache::sharedQVThumbnailCache()->cancelLoadThumbnailOperations();
    runQuery([this, generation] {
        const bool whole = readMediaContents(generation);
        PCLogControl::outputLog("%s query end.", m_logName);
        return whole && !overtaken(generation);
    });
}

bool QVIconsCVDataSource::beginRead()
{
    const std::scoped_lock lock(m_mutex);
    const bool firstLoad = !m_loaded;
    m_loaded = true;
    return firstLoad;
}

bool QVIconsCVDataSource::publishEntries(
    const QList<std::shared_ptr<PCMediaFile>>& files, bool firstLoad, quint64 generation,
    const std::function<std::shared_ptr<QVPVMediaContent>(const PCGalleryContent&)>& entryOf)
{
    QList<std::shared_ptr<QVPVMediaContent>> entries;
    int batchSize = firstBatchSize;
    int index = 0;
    for (const PCGalleryContentPtr& item : PCGalleryGroupForArray::galleryGroupWithMediaFiles(files)) {
        if (halted(generation))
            return false;
        // The batch positions count the items a search leaves out too.
        if (item && matchesSearchFilter(item->galleryName()))
            entries.append(entryOf(*item));
        if (firstLoad && index >= batchSize && index % batchSize == 0) {
            publish(entries);
            if (!halted(generation))
                tellObserver(&QVCollectionViewDataSourceObserver::queryResultUpdated);
            batchSize *= 2;
        }
        ++index;
    }
    if (overtaken(generation))
        return false;
    publish(std::move(entries));
    return !halted(generation);
}

void QVIconsCVDataSource::publish(QList<std::shared_ptr<QVPVMediaContent>> entries)
{
    const std::scoped_lock lock(m_mutex);
    m_pvMediaContents.swap(entries);
    // The old list goes when entries does, after the lock.
}

QList<std::shared_ptr<QVPVMediaContent>> QVIconsCVDataSource::pvMediaContents() const
{
    const std::scoped_lock lock(m_mutex);
    return m_pvMediaContents;
}

QVariantList QVIconsCVDataSource::queryItems()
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

std::vector<DCCollectionGroup> QVIconsCVDataSource::queryGroups()
{
    return {};
}

void QVIconsCVDataSource::cancelQuery()
{
    flagQueryCanceled();
}

void QVIconsCVDataSource::importMediaFileUpdated(const QVariant& object)
{
    if (!object.isValid())
        return;
    m_hops.later([this] { query(); });
}
