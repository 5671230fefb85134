#pragma once
// The base of the grid pages' data sources: a data source runs its page's
// query and holds the result. The routing hands data sources to the pages
// whole; the query machinery comes with the generic collection controller.
class QVCollectionViewDataSource
{
public:
    virtual ~QVCollectionViewDataSource() = default;
};
