#include "QVTimelineCVDataSource.h"

#include "DCCollectionView.h"
#include "OBLEvent.h"

QVTimelineCVDataSource::QVTimelineCVDataSource() = default;
QVTimelineCVDataSource::~QVTimelineCVDataSource() = default;

void QVTimelineCVDataSource::query() {}
QVariantList QVTimelineCVDataSource::queryItems() { return {}; }
std::vector<DCCollectionGroup> QVTimelineCVDataSource::queryGroups() { return {}; }
int QVTimelineCVDataSource::queryStatus() { return -1; }
void QVTimelineCVDataSource::cancelQuery() {}
int QVTimelineCVDataSource::eventGroupType() const { return 0; }
void QVTimelineCVDataSource::setEventGroupType(int) {}
QList<std::shared_ptr<OBLEvent>> QVTimelineCVDataSource::events() const { return {}; }
void QVTimelineCVDataSource::eventUpdated(const QVariant&) {}
void QVTimelineCVDataSource::notifyRenameEvent(const QVariant&) {}
void QVTimelineCVDataSource::notifyGalleryRefreshed(const QVariant&) {}
void QVTimelineCVDataSource::importMediaFileUpdated(const QVariant&) {}
