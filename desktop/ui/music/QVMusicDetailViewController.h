#pragma once
// The music detail page: the songs of one artist, album, genre or playlist,
// under the group's title.
#include "OBLViewController.h"

#include <QString>

#include <memory>

class QVCollectionViewDataSource;

class QVMusicDetailViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVMusicDetailViewController();
    ~QVMusicDetailViewController() override;

    // Main thread: shows the group the data source holds under the title.
    virtual void showContent(std::shared_ptr<QVCollectionViewDataSource> dataSource, const QString& name);
    const std::shared_ptr<QVCollectionViewDataSource>& dataSource() const { return m_dataSource; }
    const QString& name() const { return m_name; }

private:
    std::shared_ptr<QVCollectionViewDataSource> m_dataSource;
    QString m_name;
};
