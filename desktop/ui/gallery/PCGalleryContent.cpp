#include "PCGalleryContent.h"

#include "PCDatabaseOperation.h"

int PCGalleryContent::getMediaFileStatus(const QString& mediaID, const QString& mediaPath) const
{
    const auto item = std::make_shared<PCMediaFile>();
    item->setMediaID(mediaID);
    item->setMediaPath(mediaPath);
    return PCDatabaseOperation::getMediaFileStatus(item, mediaID, mediaPath, PCDatabaseOperation::mapTypeGallery);
}
