#pragma once
// The base of the list pages' data sources: a data source runs its page's
// query on a serial queue of its own and answers the rows of the table; it
// tells its observer as the query goes. Subclasses replace the query and
// the row answers; the base has no rows. The query pattern (runQuery) is
// the grid pages' one.
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class OBLOperationQueue;
class QStyleOptionViewItem;
class QVTableView;
class QVTableViewDataSoure;

// Told with the reporting data source; from whatever thread the query runs on.
class QVTableViewDataSourceObserver
{
public:
    virtual ~QVTableViewDataSourceObserver() = default;
    virtual void queryStarted(QVTableViewDataSoure*) {}
    virtual void queryResultUpdated(QVTableViewDataSoure*) {}
    virtual void queryEnded(QVTableViewDataSoure*) {}
    virtual void queryCanceled(QVTableViewDataSoure*) {}
};

class QVTableViewDataSoure
{
public:
    QVTableViewDataSoure();
    // Clears the observer, drops the queued queries and waits for the running
    // one. A subclass whose query reads its own members calls stopQueries()
    // first in its own destructor.
    virtual ~QVTableViewDataSoure();
    QVTableViewDataSoure(const QVTableViewDataSoure&) = delete;
    QVTableViewDataSoure& operator=(const QVTableViewDataSoure&) = delete;

    // Not owned. Any thread.
    QVTableViewDataSourceObserver* observer() const;
    void setObserver(QVTableViewDataSourceObserver* observer);
    // 0: not run, 1: running, 2: finished.
    int status() const { return m_status.load(); }
    void setStatus(int status) { m_status.store(status); }
    bool queryCanceled() const { return m_queryCanceled.load(); }
    // Serial: at most one query runs.
    OBLOperationQueue* queue() const { return m_queue.get(); }
    QString searchFilter() const;
    void setSearchFilter(const QString& filter);

    // The rows; columns by their identifiers.
    virtual int numberOfRowsInTableView(QVTableView*) { return 0; }
    virtual QVariant tableViewObjectValue(QVTableView*, const QString&, int) { return {}; }
    virtual void tableViewSetObjectValue(QVTableView*, const QVariant&, const QString&, int) {}
    virtual void tableViewWillDisplayCell(QVTableView*, QStyleOptionViewItem*, const QString&, int) {}
    virtual void tableViewWillReload(QVTableView*) {}
    virtual void tableViewSortDescriptorsDidChange(QVTableView*) {}

    virtual int queryStatus() { return -1; }
    virtual void query() {}
    virtual void query(const QVariant&) {}
    virtual void cancelQuery() {}
    // The song-identification results take no double click.
    virtual bool takesDoubleClick() const { return true; }

    // A null text changes nothing (false); else the filter becomes the text
    // and the query runs again.
    bool search(const QString& text);
    // The filter goes and the query runs again.
    bool cancelSearch();
    bool matchesSearchFilter(const QString& name) const;

protected:
    // build runs on the queue; it returns false when it saw queryCanceled
    // and stopped.
    void runQuery(std::function<bool()> build);
    void flagQueryCanceled();
    // Under the lock, so that clearing the observer waits for a call under way.
    void tellObserver(void (QVTableViewDataSourceObserver::*call)(QVTableViewDataSoure*));
    void stopQueries();

private:
    mutable std::recursive_mutex m_lock;
    QVTableViewDataSourceObserver* m_observer = nullptr;
    std::atomic<int> m_status{0};
    std::atomic<bool> m_queryCanceled{false};
    std::unique_ptr<OBLOperationQueue> m_queue;
    QString m_searchFilter;
};
