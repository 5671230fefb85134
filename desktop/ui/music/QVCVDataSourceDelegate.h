#pragma once
// The object told, on the main thread, that a data source finished loading
// (the music page); both calls are optional.
class QVCollectionViewDataSource;
class QVTableViewDataSoure;

class QVCVDataSourceDelegate
{
public:
    virtual ~QVCVDataSourceDelegate() = default;
    virtual void updateDataSource(QVTableViewDataSoure* dataSource) { (void)dataSource; }
    virtual void updateDataSource(QVCollectionViewDataSource* dataSource) { (void)dataSource; }
};
