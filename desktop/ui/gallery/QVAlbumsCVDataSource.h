#pragma once
// The albums grid's data source: one album entry per album of the gallery
// navigation's album data, with its poster, published in growing batches.
#include "QVCollectionViewDataSource.h"

#include <QList>
#include <QVariant>

#include <memory>

class QVAlbumContent;

class QVAlbumsCVDataSource : public QVCollectionViewDataSource
{
public:
    QVAlbumsCVDataSource();
    ~QVAlbumsCVDataSource() override;

    void query() override;
    QVariantList queryItems() override;
    int queryStatus() override;
    void cancelQuery() override;

    // The entries on show, as the last publication left them.
    QList<std::shared_ptr<QVAlbumContent>> albumContents() const;
    // The navigation's album data had finished building for the last query.
    bool dataAvailable() const;

    // The page's notification hooks; each requeries from the main thread.
    void importGalleryUpdated(const QVariant& object);
    void importMediaFileUpdated(const QVariant& object);
    void notifyGalleryAlbumCreated(const QVariant& object);
    void notifyGalleryAlbumRemoved(const QVariant& object);
};
