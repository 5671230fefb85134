#pragma once
// A collection data source of every library photo, read in one step on the
// calling thread. Nothing in the application makes one: it is a grid's
// simplest data source, kept for trying a grid out. No groups; cancelling
// changes nothing.
#include "QVCollectionViewDataSource.h"

#include <QVariantList>

#include <mutex>

class TestCVDataSource : public QVCollectionViewDataSource
{
public:
    TestCVDataSource();
    ~TestCVDataSource() override;

    void query() override;
    // The photos' media records (PCMediaFilePtr).
    QVariantList queryItems() override;
    std::vector<DCCollectionGroup> queryGroups() override;
    int queryStatus() override { return status(); }
    void cancelQuery() override {}

private:
    mutable std::recursive_mutex m_mutex;
    QVariantList m_items;
};
