#include "QVMusicDetailViewController.h"

#include "QVCollectionViewDataSource.h"

QVMusicDetailViewController::QVMusicDetailViewController() = default;

QVMusicDetailViewController::~QVMusicDetailViewController() = default;

void QVMusicDetailViewController::showContent(std::shared_ptr<QVCollectionViewDataSource> dataSource,
                                              const QString& name)
{
    m_dataSource = std::move(dataSource);
    m_name = name;
}
