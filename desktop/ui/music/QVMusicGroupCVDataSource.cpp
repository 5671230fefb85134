#include "QVMusicGroupCVDataSource.h"

#include "DCCollectionViewModel.h"
#include "OBLOperationQueue.h"
#include "QVThumbnailCache.h"

QVMusicGroupCVDataSource::~QVMusicGroupCVDataSource()
{
    stopQueries();
}

void QVMusicGroupCVDataSource::setUniversalDS(std::weak_ptr<QVMusicUniversalDataSource> universalDS)
{
    m_universalDS = std::move(universalDS);
}

QVMusicGroupList QVMusicGroupCVDataSource::musicContents() const
{
    const std::scoped_lock lock(m_contentsLock);
    return m_musicContents;
}

void QVMusicGroupCVDataSource::replaceContents(const QVMusicGroupList& groups)
{
    const std::scoped_lock lock(m_contentsLock);
    m_musicContents = groups;
}

void QVMusicGroupCVDataSource::notifyMusicRefreshed(const OBLNotification* notification)
{
    reloadIfNotified(notification);
}

void QVMusicGroupCVDataSource::notifyMediaRefreshed(const OBLNotification* notification)
{
    reloadIfNotified(notification);
}

void QVMusicGroupCVDataSource::notifySyncFinished(const OBLNotification* notification)
{
    reloadIfNotified(notification);
}

void QVMusicGroupCVDataSource::reloadIfNotified(const OBLNotification* notification)
{
    if (notification)
        query();
}

void QVMusicGroupCVDataSource::query()
{
    if (!queue())
        return;
    QVThumbnailCache::sharedQVThumbnailCache()->terminateLoadThumbnailOperations();
    runQuery([this] {
        queryAllMusics(groupType());
        return true;
    });
    if (queryCanceled())
        return;
    // The lists of the other groupings, so that switching to one is quick.
    queue()->addOperation([this] {
        if (queryCanceled())
            return;
        if (const auto shared = universalDS())
            shared->fillDataWithCVDS(this, nullptr);
    });
}

void QVMusicGroupCVDataSource::queryAllMusics(int type)
{
    const auto shared = universalDS();
    if (!shared) {
        replaceContents({});
        return;
    }
    const QVMusicGroupList groups =
        queryGroupsOfType(*shared, type, [this](const QVMusicGroupList& builtSoFar) { replaceContents(builtSoFar); });
    replaceContents(groups);
}

QVariantList QVMusicGroupCVDataSource::queryItems()
{
    const QVMusicGroupList groups = musicContents();
    QVariantList items;
    items.reserve(groups.size());
    for (const QVMusicGroupContentPtr& group : groups)
        items.append(QVariant::fromValue(group));
    return items;
}

std::vector<DCCollectionGroup> QVMusicGroupCVDataSource::queryGroups()
{
    return {};
}

void QVMusicGroupCVDataSource::cancelQuery()
{
    flagQueryCanceled();
    if (const auto shared = universalDS())
        shared->setCancel(true);
}

void QVMusicGroupCVDataSource::notifyQueryResultUpdated()
{
    tellObserver(&QVCollectionViewDataSourceObserver::queryResultUpdated);
}
