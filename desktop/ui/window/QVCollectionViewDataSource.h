#pragma once
// The base of the grid pages' data sources: a data source runs its page's
// query on a serial queue of its own and holds the result, telling its
// observer as the query goes. The routing hands data sources to the pages
// whole; subclasses replace the query, the base does nothing.
//
// A subclass's query follows one pattern, which runQuery gives: queued
// queries are dropped and the running one flagged, queryStarted is told, then
// on the queue the status goes 1, the result is built (checking
// queryCanceled between items, keeping only names matching the search
// filter), the status goes 2 and, unless cancelled meanwhile, queryEnded is
// told on the queue's thread.
#include <QString>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct DCCollectionGroup;
class OBLOperationQueue;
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
    QVCollectionViewDataSource();
    // Clears the observer, drops the queued queries and waits for the running
    // one. A subclass whose query reads its own members calls
    // stopQueries() first in its own destructor.
    virtual ~QVCollectionViewDataSource();
    QVCollectionViewDataSource(const QVCollectionViewDataSource&) = delete;
    QVCollectionViewDataSource& operator=(const QVCollectionViewDataSource&) = delete;

    // Not owned. Any thread.
    QVCollectionViewDataSourceObserver* observer() const;
    void setObserver(QVCollectionViewDataSourceObserver* observer);

    // 0: not run (also as a query starts), 1: running, 2: finished.
    int status() const { return m_status.load(); }
    bool queryCanceled() const { return m_queryCanceled.load(); }
    // Serial: at most one query runs.
    OBLOperationQueue* queue() const { return m_queue.get(); }
    // Empty when not searching.
    QString searchFilter() const;

    virtual void query() {}
    virtual QVariantList queryItems() { return {}; }
    virtual std::vector<DCCollectionGroup> queryGroups();
    // The base answers -1; a concrete source its status.
    virtual int queryStatus() { return -1; }
    virtual void cancelQuery() {}

    // A null text changes nothing (false); else the filter becomes the text
    // and the query runs again.
    bool search(const QString& text);
    // The filter goes and the query runs again.
    bool cancelSearch();

    // True when a name is kept under the current filter (case-insensitive
    // containment; everything without a filter).
    bool matchesSearchFilter(const QString& name) const;

protected:
    // The query pattern. build runs on the queue; it returns false when it
    // saw queryCanceled and stopped.
    void runQuery(std::function<bool()> build);
    // Flags the running query.
    void flagQueryCanceled();
    void setStatus(int status) { m_status.store(status); }
    void setSearchFilter(const QString& filter);
    // The observer is told under the lock, so that clearing it waits for a
    // call under way.
    void tellObserver(void (QVCollectionViewDataSourceObserver::*call)(QVCollectionViewDataSource*));
    void stopQueries();

private:
    mutable std::recursive_mutex m_lock;
    QVCollectionViewDataSourceObserver* m_observer = nullptr;
    std::atomic<int> m_status{0};
    std::atomic<bool> m_queryCanceled{false};
    std::unique_ptr<OBLOperationQueue> m_queue;
    QString m_searchFilter;
};
