#include "QVTimelineIconsCVDataSource.h"

#include "DCCollectionViewModel.h"
#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "OBLMainThread.h"
#include "PCGalleryContent.h"
#include "PCGalleryGroupForArray.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "QVDateFormateHelper.h"
#include "QVPVMediaContent.h"
#include "QVThumbnailCache.h"

#include <QHash>

namespace {

constexpr int slowMotionGalleryType = 16;
constexpr int videoGalleryType = 2;

} // namespace

QVTimelineIconsCVDataSource::QVTimelineIconsCVDataSource() = default;

QVTimelineIconsCVDataSource::~QVTimelineIconsCVDataSource()
{
    stopQueries();
}

QString QVTimelineIconsCVDataSource::eventUUID() const
{
    const std::scoped_lock lock(m_mutex);
    return m_eventUUID;
}

void QVTimelineIconsCVDataSource::setEventUUID(QString value)
{
    const std::scoped_lock lock(m_mutex);
    m_eventUUID = std::move(value);
}

void QVTimelineIconsCVDataSource::query()
{
    if (!queue())
        return;
    PCLogControl::outputLog("QVTimelineIconsCVDataSource query start.");
    const quint64 generation = ++m_generation;
    // Dropped without waiting: the query runs on the main thread.
    QVThumbnailCache::sharedQVThumbnailCache()->cancelLoadThumbnailOperations();
    runQuery([this, generation] {
        const bool whole = readMediaContents(generation);
        PCLogControl::outputLog("QVTimelineIconsCVDataSource query end.");
        return whole && !overtaken(generation);
    });
}

bool QVTimelineIconsCVDataSource::readMediaContents(quint64 generation)
{
    const QString uuid = eventUUID();
    if (uuid.isEmpty())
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
    const std::shared_ptr<OBLEvent> event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(uuid);
    if (!event) {
        // Deleted meanwhile: nothing to show.
        publish({});
        return true;
    }
    PCGalleryGroupForArray::MediaFiles files;
    QHash<QString, std::shared_ptr<PCMediaFile>> filesByID;
    event->enumerateItemsWithOrder(0, [&](const std::shared_ptr<PCMediaFile>& file, bool& stop) {
        if (halted()) {
            stop = true;
            return;
        }
        if (!file)
            return;
        files.append(file);
        filesByID.insert(file->mediaID().value_or(QString()), file);
    });
    if (halted())
        return false;

    QList<std::shared_ptr<QVPVMediaContent>> entries;
    int batchSize = firstBatchSize;
    int index = 0;
    for (const PCGalleryContentPtr& item : PCGalleryGroupForArray::galleryGroupWithMediaFiles(files)) {
        if (halted())
            return false;
        // The batch positions count the items a search leaves out too.
        if (item && matchesSearchFilter(item->galleryName()))
            entries.append(entryForItem(*item, filesByID.value(item->gallaryID()), uuid));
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

std::shared_ptr<QVPVMediaContent> QVTimelineIconsCVDataSource::entryForItem(const PCGalleryContent& item,
                                                                            const std::shared_ptr<PCMediaFile>& portrait,
                                                                            const QString& eventUUID)
{
    auto entry = std::make_shared<QVPVMediaContent>();
    entry->setPortrait(portrait);
    if (portrait)
        entry->setDateStr(QVDateFormateHelper::sharedQVDateFormateHelper()->defaultDateStr(
            portrait->mediaOriginalDate().value_or(QDateTime())));
    entry->setGroupUUID(eventUUID);
    const std::optional<PCGalleryContentList>& members =
        item.burstFiles() ? item.burstFiles() : item.quovaFiles();
    int type = QVPVMediaContent::Photo;
    if (item.burstFiles())
        type = QVPVMediaContent::BurstGroup;
    else if (item.quovaFiles())
        type = QVPVMediaContent::HighlightVideoGroup;
    else if (portrait && portrait->mediaGalleryType().value_or(0) == slowMotionGalleryType)
        type = QVPVMediaContent::SlowMotionVideo;
    else if (item.galleryType() == videoGalleryType)
        type = QVPVMediaContent::Video;
    entry->setType(type);
    QStringList ids;
    if (members) {
        for (const PCGalleryContentPtr& member : *members) {
            if (member)
                ids.append(member->gallaryID());
        }
    } else {
        ids.append(item.gallaryID());
    }
    entry->setContentUUIDsAry(std::move(ids));
    return entry;
}

void QVTimelineIconsCVDataSource::publish(QList<std::shared_ptr<QVPVMediaContent>> entries)
{
    const std::scoped_lock lock(m_mutex);
    m_pvMediaContents.swap(entries);
    // The old list goes when entries does, after the lock.
}

QList<std::shared_ptr<QVPVMediaContent>> QVTimelineIconsCVDataSource::pvMediaContents() const
{
    const std::scoped_lock lock(m_mutex);
    return m_pvMediaContents;
}

QVariantList QVTimelineIconsCVDataSource::queryItems()
{
    const QList<std::shared_ptr<QVPVMediaContent>> entries = pvMediaContents();
    const int filter = filterType();
    if (filter != filterAll)
        PCLogControl::outputLog("QVTimelineIconsCVDataSource start filter action type:%d.", filter);
    QVariantList items;
    items.reserve(entries.size());
    for (const std::shared_ptr<QVPVMediaContent>& entry : entries) {
        if (filter == filterAll || entry->type() == filter)
            items.append(QVariant::fromValue(entry));
    }
    if (filter != filterAll)
        PCLogControl::outputLog("QVTimelineIconsCVDataSource end filter action type:%d.", filter);
    return items;
}

std::vector<DCCollectionGroup> QVTimelineIconsCVDataSource::queryGroups()
{
    return {};
}

void QVTimelineIconsCVDataSource::cancelQuery()
{
    flagQueryCanceled();
}

void QVTimelineIconsCVDataSource::queryFromMainQueue(const QVariant& object)
{
    if (!object.isValid())
        return;
    OBLMainThread::async([this, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired())
            query();
    });
}

void QVTimelineIconsCVDataSource::importMediaFileUpdated(const QVariant& object)
{
    queryFromMainQueue(object);
}

void QVTimelineIconsCVDataSource::eventUpdated(const QVariant& object)
{
    queryFromMainQueue(object);
}
