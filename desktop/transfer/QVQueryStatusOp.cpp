#include "QVQueryStatusOp.h"

#include "OBLEventMapPool.h"
#include "PCGalleryContent.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "QVViewPathMgr.h"

void QVQueryStatusOp::main()
{
    if (isCancelled() || uuid.isEmpty())
        return;
    const auto pool = PCMapPool::sharedPCMapPool();
    switch (type) {
    case 2:
        status = pool->fetchPlaylistMapStatus(uuid);
        PCLogControl::outputLog("send or remove phone music mediaID:(%s) map:(%i)", qPrintable(uuid), status);
        break;
    case 1:
        status = pool->fetchMusicMapStatus(uuid);
        PCLogControl::outputLog("send or remove phone music meidaID:(%s) map:(%i)", qPrintable(uuid), status);
        break;
    case 0:
        if (galleryMediaContent && !isCancelled())
            status = fetchGalleryMapStatusForUUID(uuid, mediaType, galleryMediaContent);
        break;
    default:
        break;
    }
}

int QVQueryStatusOp::fetchGalleryMapStatusForUUID(const QString&, int type,
                                                  const std::shared_ptr<PCGalleryContent>& content)
{
    const QStringList mediaIDs = content ? content->contentUUIDsAry() : QStringList();
    if (mediaIDs.isEmpty())
        return -1;
    const QStringList level1 = QVViewPathMgr::sharedQVViewPathMgr()->level1Values();
    const QString eventID = level1.isEmpty() ? QString() : level1.last();
    const auto pool = PCMapPool::sharedPCMapPool();
    const auto events = OBLEventMapPool::sharedOBLEventMapPool();
    int combined = 1;
    for (const QString& mediaID : mediaIDs) {
        const int status =
            type != 0 ? pool->fetchGalleryMapStatus(mediaID) : events->fetchMediaMapStatus(mediaID, eventID);
        combined = status >= 0 ? combined * status : status;
    }
    return combined;
}
