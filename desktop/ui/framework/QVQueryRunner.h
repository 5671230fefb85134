#pragma once
// What the grid and list pages' data sources share: the page's query runs
// on a serial queue of the data source's own, and its observer hears of it
// as it goes. Source is the data source (passed to the observer's calls),
// Observer its observer interface.
//
// The query pattern, runQuery: queued queries are dropped and the running
// one flagged, queryStarted is told, then on the queue the status goes 1,
// the result is built (checking queryCanceled between items, keeping only
// names matching the search filter), the status goes 2 and, unless
// cancelled meanwhile, queryEnded is told on the queue's thread.
#include "OBLOperationQueue.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

template<class Source, class Observer>
class QVQueryRunner
{
public:
    QVQueryRunner() : m_queue(std::make_unique<OBLOperationQueue>()) { m_queue->setMaxConcurrentOperationCount(1); }
    // Clears the observer, drops the queued queries and waits for the running
    // one. A subclass whose query reads its own members, or which is itself
    // the query's parameter, calls stopQueries() first in its own destructor.
    virtual ~QVQueryRunner() { stopQueries(); }
    QVQueryRunner(const QVQueryRunner&) = delete;
    QVQueryRunner& operator=(const QVQueryRunner&) = delete;

    // Not owned. Any thread.
    Observer* observer() const
    {
        std::lock_guard guard(m_lock);
        return m_observer;
    }
    void setObserver(Observer* observer)
    {
        std::lock_guard guard(m_lock);
        m_observer = observer;
    }
    // 0: not run (also as a query starts), 1: running, 2: finished.
    int status() const { return m_status.load(); }
    void setStatus(int status) { m_status.store(status); }
    bool queryCanceled() const { return m_queryCanceled.load(); }
    // Serial: at most one query runs. Null once stopQueries() ran.
    OBLOperationQueue* queue() const { return m_queue.get(); }
    // Empty when not searching.
    QString searchFilter() const
    {
        std::lock_guard guard(m_lock);
        return m_searchFilter;
    }
    void setSearchFilter(const QString& filter)
    {
        std::lock_guard guard(m_lock);
        m_searchFilter = filter;
    }

    // A null text changes nothing (false); else the filter becomes the text
    // and the query runs again.
    bool search(const QString& text)
    {
        if (text.isNull())
            return false;
        setSearchFilter(text);
        source()->query();
        return true;
    }
    // The filter goes and the query runs again.
    bool cancelSearch()
    {
        setSearchFilter(QString());
        source()->query();
        return true;
    }
    // True when a name is kept under the current filter (case-insensitive
    // containment; everything without a filter).
    bool matchesSearchFilter(const QString& name) const
    {
        const QString filter = searchFilter();
        return filter.isEmpty() || name.contains(filter, Qt::CaseInsensitive);
    }

protected:
    // build runs on the queue; it returns false when it saw queryCanceled
    // and stopped.
    void runQuery(std::function<bool()> build)
    {
        std::lock_guard guard(m_lock);
        if (!m_queue)
            return; // stopped for good
        m_queue->cancelAllOperations();
        m_queryCanceled.store(false);
        m_status.store(0);
        tellObserver(&Observer::queryStarted);
        m_queue->addOperation([this, build = std::move(build)] {
            if (m_queryCanceled.load())
                return;
            m_status.store(1);
            const bool whole = build();
            m_status.store(2);
            std::lock_guard ending(m_lock);
            if (whole && !m_queryCanceled.load() && m_observer)
                m_observer->queryEnded(source());
        });
    }
    // Flags the running query.
    void flagQueryCanceled()
    {
        std::lock_guard guard(m_lock);
        m_queryCanceled.store(true);
    }
    // The observer is told under the lock, so that clearing it waits for a
    // call under way.
    void tellObserver(void (Observer::*call)(Source*))
    {
        std::lock_guard guard(m_lock);
        if (m_observer)
            (m_observer->*call)(source());
    }
    // For destructors: afterwards no operation of this source runs, nor can
    // one be added (queue() is null and runQuery does nothing). The queue is
    // ended rather than waited for: a wait on the queue ends early once
    // quitting has interrupted the clock, and the running query would then
    // call into a half-destroyed source; ending the queue joins its threads
    // whatever the clock says (the query ends soon, being flagged).
    void stopQueries()
    {
        std::unique_ptr<OBLOperationQueue> ending;
        {
            std::lock_guard guard(m_lock);
            m_observer = nullptr;
            m_queryCanceled.store(true);
            ending = std::move(m_queue);
        }
        // Outside the lock: the running query takes it as it ends.
        ending.reset();
    }

private:
    Source* source() { return static_cast<Source*>(this); }

    mutable std::recursive_mutex m_lock;
    Observer* m_observer = nullptr;
    std::atomic<int> m_status{0};
    std::atomic<bool> m_queryCanceled{false};
    std::unique_ptr<OBLOperationQueue> m_queue;
    QString m_searchFilter;
};
