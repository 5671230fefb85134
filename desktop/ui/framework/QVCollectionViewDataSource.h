#pragma once
// The base of the grid pages' data sources: a data source runs its page's
// query on a serial queue of its own (the query pattern of QVQueryRunner)
// and holds the result, telling its observer as the query goes. The routing
// hands data sources to the pages whole; subclasses replace the query, the
// base does nothing.
#include "QVQueryRunner.h"

#include <QString>
#include <QVariantList>

#include <vector>

struct DCCollectionGroup;
class QVCollectionViewDataSource;

// Told with the reporting data source; from whatever thread the query runs on.
class QVCollectionViewDataSourceObserver
{
public:
    virtual ~QVCollectionViewDataSourceObserver() = default;
    virtual void queryStarted(QVCollectionViewDataSource*) {}
    virtual void queryResultUpdated(QVCollectionViewDataSource*) {}
    virtual void queryEnded(QVCollectionViewDataSource*) {}
    virtual void queryCanceled(QVCollectionViewDataSource*) {}
};

class QVCollectionViewDataSource
    : public QVQueryRunner<QVCollectionViewDataSource, QVCollectionViewDataSourceObserver>
{
public:
    virtual void query() {}
    virtual QVariantList queryItems() { return {}; }
    virtual std::vector<DCCollectionGroup> queryGroups();
    // The base answers -1; a concrete source its status.
    virtual int queryStatus() { return -1; }
    virtual void cancelQuery() {}
};
