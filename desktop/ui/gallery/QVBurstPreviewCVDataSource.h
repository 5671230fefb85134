#pragma once
// The burst strip's list: the media IDs of a burst's shots, in burst order,
// as the page hands them over. Nothing is read: a query ends at once, on
// the calling thread. No groups.
#include "QVCollectionViewDataSource.h"

#include <QStringList>

#include <mutex>

class QVBurstPreviewCVDataSource : public QVCollectionViewDataSource
{
public:
    QVBurstPreviewCVDataSource();
    ~QVBurstPreviewCVDataSource() override;

    // Any thread.
    QStringList mediaUUIDs() const;
    void setMediaUUIDs(const QStringList& mediaUUIDs);

    void query() override;
    QVariantList queryItems() override;
    std::vector<DCCollectionGroup> queryGroups() override;
    int queryStatus() override { return status(); }
    void cancelQuery() override;

private:
    mutable std::recursive_mutex m_mutex;
    QStringList m_mediaUUIDs;
    bool m_canceled = false;
};
