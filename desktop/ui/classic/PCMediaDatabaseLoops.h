#pragma once
// The older window tree's walks over the media database's photo albums and
// playlists, in table order: the group lists and the album and playlist
// menus read them. A block sets stop to end the walk early.
#include <QString>

#include <functional>

class PCMediaDatabase;

namespace PCMediaDatabaseLoops {

// Album ID, name, date (seconds), folder path.
using PhotoAlbumBlock =
    std::function<void(const QString& albumID, const QString& name, qint64 date, const QString& path, bool& stop)>;
// Playlist ID, root ID, name, creation and change dates (seconds).
using MusicPlaylistBlock = std::function<void(const QString& playlistID, const QString& rootID, const QString& name,
                                              qint32 createDate, qint32 modifyDate, bool& stop)>;

void loopPhotoAlbum(PCMediaDatabase& database, const PhotoAlbumBlock& block);
void loopMusicPlaylist(PCMediaDatabase& database, const MusicPlaylistBlock& block);

} // namespace PCMediaDatabaseLoops
