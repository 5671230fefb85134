#include "QVTableViewDataSoure.h"

#include "OBLOperationQueue.h"

QVTableViewDataSoure::QVTableViewDataSoure() : m_queue(std::make_unique<OBLOperationQueue>())
{
    m_queue->setMaxConcurrentOperationCount(1);
}

QVTableViewDataSoure::~QVTableViewDataSoure()
{
    stopQueries();
}

void QVTableViewDataSoure::stopQueries()
{
    {
        std::lock_guard guard(m_lock);
        m_observer = nullptr;
        m_queryCanceled.store(true);
    }
    m_queue->cancelAllOperations();
    m_queue->waitUntilAllOperationsAreFinished();
}

QVTableViewDataSourceObserver* QVTableViewDataSoure::observer() const
{
    std::lock_guard guard(m_lock);
    return m_observer;
}

void QVTableViewDataSoure::setObserver(QVTableViewDataSourceObserver* observer)
{
    std::lock_guard guard(m_lock);
    m_observer = observer;
}

QString QVTableViewDataSoure::searchFilter() const
{
    std::lock_guard guard(m_lock);
    return m_searchFilter;
}

void QVTableViewDataSoure::setSearchFilter(const QString& filter)
{
    std::lock_guard guard(m_lock);
    m_searchFilter = filter;
}

bool QVTableViewDataSoure::search(const QString& text)
{
    if (text.isNull())
        return false;
    setSearchFilter(text);
    query();
    return true;
}

bool QVTableViewDataSoure::cancelSearch()
{
    setSearchFilter(QString());
    query();
    return true;
}

bool QVTableViewDataSoure::matchesSearchFilter(const QString& name) const
{
    const QString filter = searchFilter();
    return filter.isEmpty() || name.contains(filter, Qt::CaseInsensitive);
}

void QVTableViewDataSoure::flagQueryCanceled()
{
    std::lock_guard guard(m_lock);
    m_queryCanceled.store(true);
}

void QVTableViewDataSoure::tellObserver(
    void (QVTableViewDataSourceObserver::*call)(QVTableViewDataSoure*))
{
    std::lock_guard guard(m_lock);
    if (m_observer)
        (m_observer->*call)(this);
}

void QVTableViewDataSoure::runQuery(std::function<bool()> build)
{
    std::lock_guard guard(m_lock);
    m_queue->cancelAllOperations();
    m_queryCanceled.store(false);
    m_status.store(0);
    tellObserver(&QVTableViewDataSourceObserver::queryStarted);
    m_queue->addOperation([this, build = std::move(build)] {
        if (m_queryCanceled.load())
            return;
        m_status.store(1);
        const bool whole = build();
        m_status.store(2);
        std::lock_guard ending(m_lock);
        if (whole && !m_queryCanceled.load() && m_observer)
            m_observer->queryEnded(this);
    });
}
