#include "TestCVDataSource.h"

#include "DCCollectionViewModel.h"
#include "PCCoreDataMgr.h"
#include "PCMediaFile.h"

TestCVDataSource::TestCVDataSource() = default;

TestCVDataSource::~TestCVDataSource()
{
    stopQueries();
}

void TestCVDataSource::query()
{
    const std::scoped_lock lock(m_mutex);
    tellObserver(&QVCollectionViewDataSourceObserver::queryStarted);
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const QList<PCMediaFilePtr> photos = store->fetchMediaFiles(
        nullptr, VLPredicate::equal(QStringLiteral("mediaClass"), QStringLiteral("object.item.imageItem.photo")));
    m_items.clear();
    for (const PCMediaFilePtr& photo : photos)
        m_items.append(QVariant::fromValue(photo));
    setStatus(2);
    tellObserver(&QVCollectionViewDataSourceObserver::queryEnded);
}

QVariantList TestCVDataSource::queryItems()
{
    const std::scoped_lock lock(m_mutex);
    return m_items;
}

std::vector<DCCollectionGroup> TestCVDataSource::queryGroups()
{
    return {};
}
