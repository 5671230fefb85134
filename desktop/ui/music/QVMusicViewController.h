#pragma once
// The music browser of the library: artists, albums, songs, playlists and genres.
// The page's contents come with its own subsystem; the window routes to it
// by its view path.
#include "OBLViewController.h"

class QVMusicViewController : public OBLViewController
{
    Q_OBJECT
public:
    // What the browser lists now.
    enum GroupType : int { GroupArtists = 0, GroupAlbums = 1, GroupSongs = 2, GroupPlaylists = 3, GroupGenres = 4 };

    int currentGroupType() const { return m_currentGroupType; }
    void setCurrentGroupType(int type) { m_currentGroupType = type; }

private:
    int m_currentGroupType = GroupSongs;
};
