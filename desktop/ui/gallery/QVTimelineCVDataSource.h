#pragma once
// The timeline grid's data source: the event manager's events, or its days,
// months or years; by month in sections by year.
#include "QVCollectionViewDataSource.h"

#include <QList>
#include <QVariant>

#include <memory>

class OBLEvent;

class QVTimelineCVDataSource : public QVCollectionViewDataSource
{
public:
    QVTimelineCVDataSource();
    ~QVTimelineCVDataSource() override;

    void query() override;
    QVariantList queryItems() override;
    std::vector<DCCollectionGroup> queryGroups() override;
    int queryStatus() override;
    void cancelQuery() override;

    // 0 event, 1 day, 2 month, 3 year; set before the first query.
    int eventGroupType() const;
    void setEventGroupType(int value);
    // The events on show, as the last publication left them.
    QList<std::shared_ptr<OBLEvent>> events() const;

    // The page's notification hooks.
    void eventUpdated(const QVariant& object);
    void notifyRenameEvent(const QVariant& object);
    void notifyGalleryRefreshed(const QVariant& object);
    void importMediaFileUpdated(const QVariant& object);
};
