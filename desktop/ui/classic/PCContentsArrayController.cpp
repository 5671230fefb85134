#include "PCContentsArrayController.h"

#include "NSImage_Utility.h"
#include "OBLEventMapPool.h"
#include "PCContentsArray.h"
#include "PCCoreDataMgr.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCUpdateMedia.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"

#include <algorithm>
#include <limits>

namespace {

constexpr quint32 noCountLimit = std::numeric_limits<quint32>::max();
constexpr qint64 galleryChangeKind = 3;

std::mutex thumbnailSourceLock;

PCContentsArrayController::ThumbnailSource& thumbnailSourceSlot()
{
    static PCContentsArrayController::ThumbnailSource source;
    return source;
}

PCContentsArrayController::ThumbnailSource currentThumbnailSource()
{
    const std::scoped_lock lock(thumbnailSourceLock);
    return thumbnailSourceSlot();
}

QImage cacheThumbnail(const QString& mediaID, const std::atomic<bool>&)
{
    // Nothing queued and nobody called back: the loader takes what the
    // cache has now, or its default picture.
    return QVThumbnailCache::sharedQVThumbnailCache()->queryThumbnailByMediaUUID(mediaID, 1, 0, nullptr, {});
}

// The filter's [cd]: "Cafe" finds "Café", "CAFÉ" finds "café".
QString foldedForSearch(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining
            && category != QChar::Mark_Enclosing)
            folded.append(c);
    }
    return folded.toCaseFolded();
}

// The change records of gallery items as the library's records: removed
// items are gone from the store, so only their IDs travel; the others are
// read back, or travel by ID when the store no longer has them.
QList<PCMediaFilePtr> galleryRecordsOf(const QVariantList& changes, bool readBack)
{
    QList<PCMediaFilePtr> records;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const QVariant& value : changes) {
        const auto change = value.value<PCUpdateMediaPtr>();
        if (!change || change->mediaType() != galleryChangeKind)
            continue;
        PCMediaFilePtr record;
        if (readBack) {
            const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                      VLPredicate::equal(QStringLiteral("mediaID"), change->mediaID()));
            if (!found.isEmpty())
                record = found.first();
        }
        if (!record) {
            record = std::make_shared<PCMediaFile>();
            record->setMediaID(change->mediaID());
        }
        records.append(record);
    }
    return records;
}

const PCGalleryContentList* membersOf(const PCGalleryContent& item)
{
    if (item.burstFiles())
        return &*item.burstFiles();
    if (item.quovaFiles())
        return &*item.quovaFiles();
    return nullptr;
}

} // namespace

// --- The list model ------------------------------------------------------------

int PCGalleryContentListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PCGalleryContentListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const PCGalleryContentPtr& item = m_items.at(index.row());
    if (role == Qt::DisplayRole)
        return item ? item->galleryName() : QString();
    if (role == ContentRole)
        return QVariant::fromValue(item);
    return {};
}

void PCGalleryContentListModel::setItems(PCGalleryContentList items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

void PCGalleryContentListModel::removeItemsAt(const QList<qsizetype>& rows)
{
    QList<qsizetype> ordered = rows;
    std::sort(ordered.begin(), ordered.end(), std::greater<>());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    for (const qsizetype row : ordered) {
        if (row < 0 || row >= m_items.size())
            continue;
        beginRemoveRows({}, int(row), int(row));
        m_items.removeAt(row);
        endRemoveRows();
    }
}

// --- The controller ------------------------------------------------------------

PCContentsArrayController::PCContentsArrayController(QObject* parent)
    : QSortFilterProxyModel(parent), m_selection(this)
{
    setSourceModel(&m_model);
    setDynamicSortFilter(false);
}

PCContentsArrayController::~PCContentsArrayController()
{
    // Before the object goes: a picture queued meanwhile is dropped with it.
    stopQueryThread();
    joinLoader();
    m_groupContent.reset();
    m_galleryContents.clear();
}

PCContentsArrayController::ThumbnailSource PCContentsArrayController::setThumbnailSource(ThumbnailSource source)
{
    const std::scoped_lock lock(thumbnailSourceLock);
    return std::exchange(thumbnailSourceSlot(), std::move(source));
}

void PCContentsArrayController::setContent(PCGalleryContentList items)
{
    m_model.setItems(std::move(items));
}

PCGalleryContentList PCContentsArrayController::arrangedObjects() const
{
    PCGalleryContentList arranged;
    const int rows = rowCount();
    arranged.reserve(rows);
    for (int row = 0; row < rows; ++row)
        arranged.append(data(index(row, 0), PCGalleryContentListModel::ContentRole).value<PCGalleryContentPtr>());
    return arranged;
}

std::set<qint64> PCContentsArrayController::selectionIndexes() const
{
    std::set<qint64> indexes;
    for (const QModelIndex& index : m_selection.selectedRows())
        indexes.insert(index.row());
    return indexes;
}

void PCContentsArrayController::setSelectionIndexes(const std::set<qint64>& indexes)
{
    QItemSelection selection;
    const int rows = rowCount();
    for (const qint64 row : indexes) {
        if (row < 0 || row >= rows)
            continue;
        const QModelIndex at = index(int(row), 0);
        selection.select(at, at);
    }
    m_selection.select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

PCGalleryContentList PCContentsArrayController::selectedObjects() const
{
    const PCGalleryContentList arranged = arrangedObjects();
    PCGalleryContentList selected;
    for (const qint64 row : selectionIndexes())
        selected.append(arranged.at(row));
    return selected;
}

void PCContentsArrayController::addSelectedObjects(const PCGalleryContentList& items)
{
    std::set<qint64> indexes = selectionIndexes();
    const PCGalleryContentList arranged = arrangedObjects();
    for (const PCGalleryContentPtr& item : items)
        if (const qsizetype row = arranged.indexOf(item); row >= 0)
            indexes.insert(row);
    setSelectionIndexes(indexes);
}

void PCContentsArrayController::removeSelectedObjects(const PCGalleryContentList& items)
{
    std::set<qint64> indexes = selectionIndexes();
    const PCGalleryContentList arranged = arrangedObjects();
    for (const PCGalleryContentPtr& item : items)
        if (const qsizetype row = arranged.indexOf(item); row >= 0)
            indexes.erase(row);
    setSelectionIndexes(indexes);
}

void PCContentsArrayController::setFilterPredicate(std::optional<QString> text)
{
    m_filterText = std::move(text);
    invalidateFilter();
}

bool PCContentsArrayController::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (!m_filterText)
        return true;
    const PCGalleryContentList& items = m_model.items();
    return sourceRow < items.size() && items.at(sourceRow) && !m_filterText->isEmpty()
           && foldedForSearch(items.at(sourceRow)->galleryName()).contains(foldedForSearch(*m_filterText));
}

bool PCContentsArrayController::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const PCGalleryContent& a = *m_model.items().at(left.row());
    const PCGalleryContent& b = *m_model.items().at(right.row());
    if (m_orderType == OrderByDate && a.galleryDate() != b.galleryDate())
        return a.galleryDate() > b.galleryDate();
    return QString::compare(a.galleryName(), b.galleryName(), Qt::CaseInsensitive) < 0;
}

void PCContentsArrayController::removeObjectsAtArrangedObjectIndexes(const QSet<qsizetype>& indexes)
{
    const PCGalleryContentList arranged = arrangedObjects();
    PCGalleryContentList items;
    for (const qsizetype row : indexes)
        if (row >= 0 && row < arranged.size())
            items.append(arranged.at(row));
    removeObjects(items);
}

void PCContentsArrayController::removeObjects(const PCGalleryContentList& items)
{
    if (items.isEmpty())
        return;
    QList<qsizetype> rows;
    const PCGalleryContentList& content = m_model.items();
    for (const PCGalleryContentPtr& item : items)
        if (const qsizetype row = content.indexOf(item); row >= 0)
            rows.append(row);
    m_model.removeItemsAt(rows);
    // The map-status base follows the grid, so that states are never worked
    // out for items it no longer shows.
    m_galleryContents.removeIf([&](const PCGalleryContentPtr& item) { return items.contains(item); });
}

void PCContentsArrayController::reloadContents(const PCGroupContentPtr& group)
{
    if (isLoading())
        stopQueryThread();
    m_groupContent = group;
    m_filterText.reset();
    m_selection.clearSelection();
    setContent({});
    m_galleryContents.clear();
    if (group && group->groupType() == PCGroupContent::TypeGalleryEvent) {
        m_galleryContents = PCContentsArray::galleryGroupTime(group->groupUUID(), noCountLimit, false);
        setContent(m_galleryContents);
    } else if (group && group->groupType() == PCGroupContent::TypeGalleryAlbum) {
        PCGalleryContentList items = PCContentsArray::galleryGroupAlbum(group->groupUUID(), noCountLimit, false);
        std::stable_sort(items.begin(), items.end(), [](const PCGalleryContentPtr& a, const PCGalleryContentPtr& b) {
            return QString::compare(a->galleryName(), b->galleryName(), Qt::CaseInsensitive) < 0;
        });
        m_galleryContents.append(items);
        setContent(std::move(items));
    }
    invalidateFilter();
    startLoader();
}

void PCContentsArrayController::reorderContents(qint64 orderType)
{
    m_orderType = orderType;
    if (orderType != OrderByName && orderType != OrderByDate)
        return;
    invalidate();
    sort(0);
}

void PCContentsArrayController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                            const QVariantList& updated)
{
    const QList<PCMediaFilePtr> addedRecords = galleryRecordsOf(added, true);
    const QList<PCMediaFilePtr> removedRecords = galleryRecordsOf(removed, false);
    const QList<PCMediaFilePtr> updatedRecords = galleryRecordsOf(updated, true);
    if (addedRecords.isEmpty() && removedRecords.isEmpty() && updatedRecords.isEmpty())
        return;
    if (isLoading())
        stopQueryThread();
    const qint64 type = m_groupContent ? m_groupContent->groupType() : -1;
    const QString groupID = m_groupContent ? m_groupContent->groupUUID() : QString();

    if (!removedRecords.isEmpty())
        removeObjectsAtArrangedObjectIndexes(PCContentsArray::getRemovedMedia(removedRecords, arrangedObjects()));

    bool isUpdated = false;
    if (!updatedRecords.isEmpty()) {
        if (type == PCGroupContent::TypeGalleryEvent)
            removeObjectsAtArrangedObjectIndexes(PCContentsArray::updateUpdatedMediaForAlbumTime(
                updatedRecords, arrangedObjects(), groupID, true, &isUpdated));
        else if (type == PCGroupContent::TypeGalleryAlbum)
            PCContentsArray::updateUpdatedMedia(updatedRecords, arrangedObjects(), &isUpdated);
    }

    bool isAdded = false;
    if (!addedRecords.isEmpty() && (type == PCGroupContent::TypeGalleryEvent || type == PCGroupContent::TypeGalleryAlbum)) {
        PCGalleryContentList items = content();
        if (type == PCGroupContent::TypeGalleryEvent)
            PCContentsArray::updateAddedMediaForAlbumTime(addedRecords, items, groupID, &isAdded, false);
        else
            PCContentsArray::updateAddedMedia(addedRecords, items, groupID, &isAdded, false);
        if (isAdded) {
            for (const PCGalleryContentPtr& item : items)
                if (!m_galleryContents.contains(item))
                    m_galleryContents.append(item);
            const std::set<qint64> selected = selectionIndexes();
            const PCGalleryContentList arranged = arrangedObjects();
            PCGalleryContentList remembered;
            for (const qint64 row : selected)
                remembered.append(arranged.at(row));
            setContent(std::move(items));
            addSelectedObjects(remembered);
        }
    }

    if (isAdded)
        reorderContents(m_orderType);
    else if (isUpdated && m_orderType == OrderByDate)
        reorderContents(OrderByDate);
    startLoader();
}

void PCContentsArrayController::clearContents()
{
    if (isLoading())
        stopQueryThread();
    m_galleryContents.clear();
    setFilterPredicate(std::nullopt);
    setContent({});
    m_selection.clearSelection();
}

void PCContentsArrayController::deacivate()
{
    if (isLoading())
        stopQueryThread();
}

bool PCContentsArrayController::isLoading() const
{
    const std::scoped_lock lock(m_conditionLock);
    return m_isLoading;
}

void PCContentsArrayController::stopQueryThread()
{
    m_stopLoading.store(true);
    std::unique_lock lock(m_conditionLock);
    m_condition.wait(lock, [this] { return !m_isLoading; });
}

void PCContentsArrayController::joinLoader()
{
    if (m_loader.joinable())
        m_loader.join();
}

void PCContentsArrayController::startLoader()
{
    // A loader that has ended has only its return left to run.
    stopQueryThread();
    joinLoader();
    QList<PendingThumbnail> pending;
    for (const PCGalleryContentPtr& item : arrangedObjects())
        if (item)
            pending.append({item->gallaryID(), item});
    // Taken here: the named images are the main thread's.
    const QImage fallback = imageNamed_2(QStringLiteral("icon_video_default"));
    m_stopLoading.store(false);
    {
        const std::scoped_lock lock(m_conditionLock);
        m_isLoading = true;
    }
    m_loader = std::thread([this, pending = std::move(pending), fallback] { updateThumbnail(pending, fallback); });
}

void PCContentsArrayController::updateThumbnail(const QList<PendingThumbnail>& items, const QImage& fallback)
{
    ThumbnailSource source = currentThumbnailSource();
    if (!source)
        source = cacheThumbnail;
    for (const PendingThumbnail& pending : items) {
        if (m_stopLoading.load())
            break;
        QImage picture = source(pending.mediaID, m_stopLoading);
        if (picture.isNull())
            picture = fallback;
        // Bound to the controller: a picture still queued when the
        // controller goes is dropped with it.
        m_hops.onMainThread([this, item = pending.item, picture = std::move(picture)] {
            item->setGalleryThumbnail(picture);
            emit thumbnailUpdated(item);
        });
    }
    const std::scoped_lock lock(m_conditionLock);
    m_isLoading = false;
    m_condition.notify_all();
}

// --- On-phone states -----------------------------------------------------------

int PCContentsArrayController::combinedMapStatus(const QList<int>& memberStatuses)
{
    int combined = 1;
    for (const int status : memberStatuses)
        combined = status >= 0 ? status * combined : status;
    return combined;
}

int PCContentsArrayController::mapStatusOf(const PCGalleryContent& item, bool inEvent) const
{
    const QString eventID = m_groupContent ? m_groupContent->groupUUID() : QString();
    const auto statusOf = [&](const PCGalleryContent& one) {
        if (inEvent)
            return OBLEventMapPool::sharedOBLEventMapPool()->fetchMediaMapStatus(one.gallaryID(), eventID);
        return PCMapPool::sharedPCMapPool()->fetchGalleryMapStatus(one.gallaryID());
    };
    const PCGalleryContentList* members = membersOf(item);
    if (!members)
        return statusOf(item);
    QList<int> statuses;
    for (const PCGalleryContentPtr& member : *members) {
        if (!member)
            continue;
        const int status = statusOf(*member);
        member->setGalleryMapStatus(status);
        statuses.append(status);
    }
    return combinedMapStatus(statuses);
}

void PCContentsArrayController::recomputeMapStatus(const PCGalleryContentPtr& item, bool inEvent)
{
    if (item)
        item->setGalleryMapStatus(mapStatusOf(*item, inEvent));
}

void PCContentsArrayController::refreshGalleryMapStatus(const QList<PCMediaFilePtr>& records)
{
    for (const PCMediaFilePtr& record : records) {
        if (!record)
            continue;
        const QString mediaID = record->mediaID().value_or(QString());
        const auto found = std::find_if(m_galleryContents.cbegin(), m_galleryContents.cend(),
                                        [&](const PCGalleryContentPtr& item) { return item && item->gallaryID() == mediaID; });
        if (found != m_galleryContents.cend())
            recomputeMapStatus(*found, false);
    }
    if (m_groupContent)
        m_groupContent->refreshGroupMapStatus(m_galleryContents);
}

void PCContentsArrayController::refreshGalleryMapStatus(const PCGalleryContentList& items)
{
    for (const PCGalleryContentPtr& item : items)
        if (item && m_galleryContents.contains(item))
            recomputeMapStatus(item, false);
    if (m_groupContent)
        m_groupContent->refreshGroupMapStatus(m_galleryContents);
}

void PCContentsArrayController::refreshGalleryMapStatus()
{
    const bool inEvent = m_groupContent && m_groupContent->groupType() == PCGroupContent::TypeGalleryEvent;
    for (const PCGalleryContentPtr& item : std::as_const(m_galleryContents))
        recomputeMapStatus(item, inEvent);
    if (m_groupContent)
        m_groupContent->refreshGroupMapStatus(m_galleryContents);
}
