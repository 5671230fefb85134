#pragma once
// A small holder of a grid page's controller and its data source.
#include "OBLViewController.h"

#include <memory>

class QVCollectionViewController;
class QVCollectionViewDataSource;

class QVMediaViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVMediaViewController();
    // The grid's view leaves its parent.
    ~QVMediaViewController() override;

    const std::shared_ptr<QVCollectionViewController>& cvVC() const { return m_cvVC; }
    void setCvVC(std::shared_ptr<QVCollectionViewController> controller) { m_cvVC = std::move(controller); }
    const std::shared_ptr<QVCollectionViewDataSource>& dataSource() const { return m_dataSource; }
    void setDataSource(std::shared_ptr<QVCollectionViewDataSource> source) { m_dataSource = std::move(source); }

private:
    std::shared_ptr<QVCollectionViewController> m_cvVC;
    std::shared_ptr<QVCollectionViewDataSource> m_dataSource;
};
