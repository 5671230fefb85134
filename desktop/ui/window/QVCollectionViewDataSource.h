#pragma once
// The base of the grid pages' data sources: a data source runs its page's
// query and holds the result, telling its observer as the query goes. The
// routing hands data sources to the pages whole; subclasses replace the
// query, the base does nothing.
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
{
public:
    virtual ~QVCollectionViewDataSource() = default;

    // Not owned.
    QVCollectionViewDataSourceObserver* observer() const { return m_observer; }
    void setObserver(QVCollectionViewDataSourceObserver* observer) { m_observer = observer; }

    virtual void query() {}
    virtual QVariantList queryItems() { return {}; }
    virtual std::vector<DCCollectionGroup> queryGroups();
    // 0: never queried (or running), 2: ended; -1 here.
    virtual int queryStatus() { return -1; }
    virtual void cancelQuery() {}

private:
    QVCollectionViewDataSourceObserver* m_observer = nullptr;
};
