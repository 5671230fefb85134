#include "QVPVIconsViewController.h"

#include "QVCollectionViewDataSource.h"

QVPVIconsViewController::QVPVIconsViewController() = default;

QVPVIconsViewController::~QVPVIconsViewController() = default;

void QVPVIconsViewController::showContent(std::shared_ptr<QVCollectionViewDataSource> dataSource,
                                              const QString& name)
{
    m_dataSource = std::move(dataSource);
    m_name = name;
}
