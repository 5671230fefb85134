#include "QVBurstPreviewCVDataSource.h"

#include "DCCollectionViewModel.h"
#include "OBLOperationQueue.h"

QVBurstPreviewCVDataSource::QVBurstPreviewCVDataSource() = default;

QVBurstPreviewCVDataSource::~QVBurstPreviewCVDataSource()
{
    stopQueries();
}

QStringList QVBurstPreviewCVDataSource::mediaUUIDs() const
{
    const std::scoped_lock lock(m_mutex);
    return m_mediaUUIDs;
}

void QVBurstPreviewCVDataSource::setMediaUUIDs(const QStringList& mediaUUIDs)
{
    const std::scoped_lock lock(m_mutex);
    m_mediaUUIDs = mediaUUIDs;
}

void QVBurstPreviewCVDataSource::query()
{
    // The observer (the strip's waterfall) reloads from queryItems while it
    // is told, under this lock: the lock is re-entrant for that.
    const std::scoped_lock lock(m_mutex);
    if (!queue())
        return;
    queue()->cancelAllOperations();
    m_canceled = false;
    setStatus(2);
    if (!m_canceled)
        tellObserver(&QVCollectionViewDataSourceObserver::queryEnded);
}

QVariantList QVBurstPreviewCVDataSource::queryItems()
{
    QVariantList items;
    for (const QString& shot : mediaUUIDs())
        items.append(shot);
    return items;
}

void QVBurstPreviewCVDataSource::cancelQuery()
{
    const std::scoped_lock lock(m_mutex);
    m_canceled = true;
}

std::vector<DCCollectionGroup> QVBurstPreviewCVDataSource::queryGroups()
{
    return {};
}
