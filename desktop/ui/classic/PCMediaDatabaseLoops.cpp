#include "PCMediaDatabaseLoops.h"

#include "PCMediaDatabase.h"
#include "PCMusicPlaylist.h"
#include "PCPhotoAlbum.h"

namespace PCMediaDatabaseLoops {

void loopPhotoAlbum(PCMediaDatabase& database, const PhotoAlbumBlock& block)
{
    if (!block)
        return;
    bool stop = false;
    for (const PCPhotoAlbum& album : database.fetchAllPhotoAlbums()) {
        block(album.albumID(), album.albumName(), album.albumDate(), album.albumPath(), stop);
        if (stop)
            return;
    }
}

void loopMusicPlaylist(PCMediaDatabase& database, const MusicPlaylistBlock& block)
{
    if (!block)
        return;
    bool stop = false;
    for (const PCMusicPlaylist& playlist : database.fetchMusicPlaylists()) {
        block(playlist.playlistID(), playlist.rootid(), playlist.playlistName(), playlist.createDate(),
              playlist.modifyDate(), stop);
        if (stop)
            return;
    }
}

} // namespace PCMediaDatabaseLoops
