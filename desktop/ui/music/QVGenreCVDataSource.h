#pragma once
// The data source of the music page's playlists (group type 3) and genres
// (4). The playlist hooks reload only while it shows playlists.
#include "QVMusicGroupCVDataSource.h"

class QVGenreCVDataSource : public QVMusicGroupCVDataSource
{
public:
    ~QVGenreCVDataSource() override;

    void notifyMediaRemovedFromPlayist(const OBLNotification* notification);
    void notifyMediaAddToPlayist(const OBLNotification* notification);
    void notifyCreatedPlaylist(const OBLNotification* notification);
    void notifyImportPlaylistFinished(const OBLNotification* notification);
    void notifyRemovedPlaylist(const OBLNotification* notification);

protected:
    QVMusicGroupList queryGroupsOfType(QVMusicUniversalDataSource& universalDS, int groupType,
                                       const QVMusicUniversalDataSource::GroupUpdateBlock& update) override;

private:
    void reloadPlaylists(const OBLNotification* notification);
};
