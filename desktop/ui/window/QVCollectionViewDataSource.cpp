#include "QVCollectionViewDataSource.h"

#include "DCCollectionViewModel.h"
#include "OBLOperationQueue.h"

QVCollectionViewDataSource::QVCollectionViewDataSource() : m_queue(std::make_unique<OBLOperationQueue>())
{
    m_queue->setMaxConcurrentOperationCount(1);
}

QVCollectionViewDataSource::~QVCollectionViewDataSource()
{
    stopQueries();
}

void QVCollectionViewDataSource::stopQueries()
{
    {
        std::lock_guard guard(m_lock);
        m_observer = nullptr;
        m_queryCanceled.store(true);
    }
    m_queue->cancelAllOperations();
    m_queue->waitUntilAllOperationsAreFinished();
}

QVCollectionViewDataSourceObserver* QVCollectionViewDataSource::observer() const
{
    std::lock_guard guard(m_lock);
    return m_observer;
}

void QVCollectionViewDataSource::setObserver(QVCollectionViewDataSourceObserver* observer)
{
    std::lock_guard guard(m_lock);
    m_observer = observer;
}

QString QVCollectionViewDataSource::searchFilter() const
{
    std::lock_guard guard(m_lock);
    return m_searchFilter;
}

void QVCollectionViewDataSource::setSearchFilter(const QString& filter)
{
    std::lock_guard guard(m_lock);
    m_searchFilter = filter;
}

std::vector<DCCollectionGroup> QVCollectionViewDataSource::queryGroups()
{
    return {};
}

bool QVCollectionViewDataSource::search(const QString& text)
{
    if (text.isNull())
        return false;
    setSearchFilter(text);
    query();
    return true;
}

bool QVCollectionViewDataSource::cancelSearch()
{
    setSearchFilter(QString());
    query();
    return true;
}

bool QVCollectionViewDataSource::matchesSearchFilter(const QString& name) const
{
    const QString filter = searchFilter();
    return filter.isEmpty() || name.contains(filter, Qt::CaseInsensitive);
}

void QVCollectionViewDataSource::flagQueryCanceled()
{
    std::lock_guard guard(m_lock);
    m_queryCanceled.store(true);
}

void QVCollectionViewDataSource::tellObserver(
    void (QVCollectionViewDataSourceObserver::*call)(QVCollectionViewDataSource*))
{
    std::lock_guard guard(m_lock);
    if (m_observer)
        (m_observer->*call)(this);
}

void QVCollectionViewDataSource::runQuery(std::function<bool()> build)
{
    std::lock_guard guard(m_lock);
    m_queue->cancelAllOperations();
    m_queryCanceled.store(false);
    m_status.store(0);
    tellObserver(&QVCollectionViewDataSourceObserver::queryStarted);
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
