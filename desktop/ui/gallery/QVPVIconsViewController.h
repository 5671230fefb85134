#pragma once
// The photo and video icons of one album or event.
#include "OBLViewController.h"

#include <QString>

#include <memory>

class QVCollectionViewDataSource;

class QVPVIconsViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVPVIconsViewController();
    ~QVPVIconsViewController() override;

    // Main thread: shows the icons of the album or event data source under
    // the title.
    virtual void showContent(std::shared_ptr<QVCollectionViewDataSource> dataSource, const QString& name);
    const std::shared_ptr<QVCollectionViewDataSource>& dataSource() const { return m_dataSource; }
    const QString& name() const { return m_name; }

private:
    std::shared_ptr<QVCollectionViewDataSource> m_dataSource;
    QString m_name;
};
