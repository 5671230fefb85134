// The gallery side of the media operations: the burst or highlight-video
// group of an item, thumbnails of items, and the names of new phone albums.
#include "PCMediaOperation.h"

#include "OBLLocalization.h"
#include "PCBurst.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCGalleryContent.h"
#include "PCGalleryGroupForArray.h"
#include "PCMediaFile.h"
#include "PCQuova.h"
#include "PCSyncDevice.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVThumbnailCache.h"
#include "VLPredicate.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

std::shared_ptr<PCGalleryContent> PCMediaOperation::fetchGalleryContentWithID(const QString& mediaID) const
{
    const PCMediaFilePtr mediaFile = fetchGalleryMediaFileWithID(mediaID);
    if (!mediaFile)
        return nullptr;
    const QString name = mediaFile->mediaName().value_or(QString()).toUpper();
    QString groupName;
    if (PCQuova::isQuovaFile(name))
        groupName = PCQuova::quovaName(name);
    else if (PCQuova::isNewQuovaFile(name))
        groupName = PCQuova::getNewQuovaName(name);
    else if (PCBurst::isBurstImage(name))
        groupName = PCBurst::burstName(name);
    else
        return nullptr;
    // The store compares paths by their case-folded key, so the members are
    // found whatever the case of their names.
    const QString folder = QFileInfo(mediaFile->mediaPath().value_or(QString())).path();
    const QString pattern = QDir(folder).filePath(groupName.toLower()) + u'*';
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto members = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                VLPredicate::like(QStringLiteral("mediaPath"), pattern),
                                                {{QStringLiteral("mediaName"), true}});
    // The name prefix also finds other files (IMAG0001.jpg beside the burst
    // IMAG0001_BURST..., or the burst IMAG00010_...), which may sort first:
    // the answer is the group that holds the item.
    for (const PCGalleryContentPtr& group : PCGalleryGroupForArray::galleryGroupWithMediaFiles(members)) {
        if (group->contentUUIDsAry().contains(mediaID))
            return group->quovaFiles() || group->burstFiles() ? group : nullptr;
    }
    return nullptr;
}

void PCMediaOperation::setExistThumbnail(const QString& mediaUUID, QList<QImage>& thumbnailArray)
{
    // The cache reads its file at once, so there is no loading to stand
    // in for: a thumbnail not made yet adds nothing.
    const QImage image = QVThumbnailCache::sharedQVThumbnailCache()->thumbnailForMediaUUID(mediaUUID, 1);
    if (!image.isNull())
        thumbnailArray.append(image);
}

bool PCMediaOperation::isNewDeviceAlbumNameExist(const QString& name)
{
    const PhonePtr phone = namingDevice();
    if (!phone)
        return false;
    const auto storage = phone->currentDeviceStorage();
    const QString albumPath =
        QDir(storage ? storage->mountPoint() : QString()).filePath(QStringLiteral("Pictures/%1").arg(name));
    const auto albums = QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()->fetchDevicePhotoAlbums();
    for (const PCPhotoAlbumWithPhotosPtr& album : albums.value_or(QVGalleryPhoneViewDataManager::Albums())) {
        if (album && QDir::cleanPath(album->albumPath()).compare(QDir::cleanPath(albumPath), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString PCMediaOperation::getNewDeviceAlbumName()
{
    if (!namingDevice())
        return QLatin1String("");
    for (int n = 1;; ++n) {
        const QString candidate = albumProposal(n);
        if (!isNewDeviceAlbumNameExist(candidate))
            return candidate;
    }
}
