#include "QVGenreCVDataSource.h"

QVGenreCVDataSource::~QVGenreCVDataSource()
{
    stopQueries();
}

QVMusicGroupList QVGenreCVDataSource::queryGroupsOfType(QVMusicUniversalDataSource& universalDS, int groupType,
                                                        const QVMusicUniversalDataSource::GroupUpdateBlock& update)
{
    switch (groupType) {
    case QVMusicGroupContent::TypeGenre:
        return universalDS.queryGenre(this, update);
    case QVMusicGroupContent::TypePlaylist:
        return universalDS.queryPlaylist(this, update);
    default:
        return {};
    }
}

void QVGenreCVDataSource::reloadPlaylists(const OBLNotification* notification)
{
    if (groupType() == QVMusicGroupContent::TypePlaylist)
        reloadIfNotified(notification);
}

void QVGenreCVDataSource::notifyMediaRemovedFromPlayist(const OBLNotification* notification)
{
    reloadPlaylists(notification);
}

void QVGenreCVDataSource::notifyMediaAddToPlayist(const OBLNotification* notification)
{
    reloadPlaylists(notification);
}

void QVGenreCVDataSource::notifyCreatedPlaylist(const OBLNotification* notification)
{
    reloadPlaylists(notification);
}

void QVGenreCVDataSource::notifyImportPlaylistFinished(const OBLNotification* notification)
{
    reloadPlaylists(notification);
}

void QVGenreCVDataSource::notifyRemovedPlaylist(const OBLNotification* notification)
{
    reloadPlaylists(notification);
}
