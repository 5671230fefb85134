#include "PCMusicContent.h"

#include "PCDatabaseOperation.h"

int PCMusicContent::currentMusicMapStatus(const QString& mediaID, const QString& mediaPath) const
{
    const auto song = std::make_shared<PCMediaFile>();
    song->setMediaID(mediaID);
    song->setMediaPath(mediaPath);
    return PCDatabaseOperation::getMediaFileStatus(song, mediaID, mediaPath, PCDatabaseOperation::mapTypeMusic);
}
