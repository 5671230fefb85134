#include "QVAlbumsCVDataSource.h"

#include "QVAlbumContent.h"

QVAlbumsCVDataSource::QVAlbumsCVDataSource() = default;
QVAlbumsCVDataSource::~QVAlbumsCVDataSource() = default;

void QVAlbumsCVDataSource::query() {}
QVariantList QVAlbumsCVDataSource::queryItems() { return {}; }
int QVAlbumsCVDataSource::queryStatus() { return -1; }
void QVAlbumsCVDataSource::cancelQuery() {}
QList<std::shared_ptr<QVAlbumContent>> QVAlbumsCVDataSource::albumContents() const { return {}; }
bool QVAlbumsCVDataSource::dataAvailable() const { return false; }
void QVAlbumsCVDataSource::importGalleryUpdated(const QVariant&) {}
void QVAlbumsCVDataSource::importMediaFileUpdated(const QVariant&) {}
void QVAlbumsCVDataSource::notifyGalleryAlbumCreated(const QVariant&) {}
void QVAlbumsCVDataSource::notifyGalleryAlbumRemoved(const QVariant&) {}
