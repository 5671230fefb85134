#include "QVQueryGropuStatusOp.h"

#include "OBLEventMapPool.h"
#include "PCCoreDataMgr.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaDatabase.h"
#include "VLPredicate.h"

void QVQueryGropuStatusOp::main()
{
    if (isCancelled() || uuid.isEmpty())
        return;
    switch (type) {
    case 2:
        status = PCMapPool::sharedPCMapPool()->fetchPlaylistMapStatus(uuid);
        PCLogControl::outputLog("send or remove phone music groupUUUID:(%s) map:(%i)", qPrintable(uuid), status);
        break;
    case 1:
        status = loadGroupMapStatusWithType(groupType);
        PCLogControl::outputLog("send or remove phone music groupUUUID:(%s) map:(%i)", qPrintable(uuid), status);
        break;
    case 0:
        status = loadGroupMapStatusWithType(groupType);
        PCLogControl::outputLog("+++++send or remove phone gallery groupUUUID:(%s) map:(%i)", qPrintable(uuid), status);
        break;
    default:
        break;
    }
}

int QVQueryGropuStatusOp::loadGroupMapStatusWithType(int type) const
{
    // The storage in use is not looked at here.
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device || !device->available() || !phone->deviceOperation()->deviceSyncDatabase())
        return -1;

    const auto pool = PCMapPool::sharedPCMapPool();
    int groupStatus = 0;
    if (type == 0)
        return OBLEventMapPool::sharedOBLEventMapPool()->fetchEventMapStatus(uuid);
    if (type == 1) {
        const auto database = PCMediaDatabase::sharedPCMediaDatabase();
            for (const QString& albumID : contentIds) {
            for (const PCPhotoAlbumIDs& member : database->fetchPhotoAlbumIDsWithAlbumID(albumID)) {
                const PCMediaFilePtr item = PCMapPool::mediaFromCollection(member.photoID(), 1);
                const QString mediaID = item ? item->mediaID().value_or(QString()) : QString();
                if (mediaID.isEmpty())
                    continue;
                groupStatus = pool->fetchGalleryMapStatus(mediaID);
                if (groupStatus < 1)
                    return groupStatus;
            }
        }
        return groupStatus;
    }

    const VLPredicate song =
        VLPredicate::equal(QStringLiteral("mediaClass"), QStringLiteral("object.item.audioItem.musicTrack"));
    VLPredicate predicate;
    if (type == 2)
        predicate = rootId.isEmpty() ? (song && VLPredicate::equal(QStringLiteral("mediaArtist"), uuid))
                                     : (song && VLPredicate::equal(QStringLiteral("mediaArtist"), rootId) &&
                                        VLPredicate::equal(QStringLiteral("mediaAlbum"), uuid));
    else if (type == 3)
        predicate = song && VLPredicate::equal(QStringLiteral("mediaAlbum"), uuid);
    else if (type == 4)
        predicate = rootId.isEmpty() ? (song && VLPredicate::equal(QStringLiteral("mediaGenre"), uuid))
                                     : (song && VLPredicate::equal(QStringLiteral("mediaGenre"), rootId) &&
                                        VLPredicate::equal(QStringLiteral("mediaAlbum"), uuid));
    else
        return 0;

    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const PCMediaFilePtr& item : store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(), predicate)) {
        const QString mediaID = item->mediaID().value_or(QString());
        if (mediaID.isEmpty())
            continue;
        groupStatus = pool->fetchMusicMapStatus(mediaID);
        if (groupStatus < 1)
            break;
    }
    return groupStatus;
}
