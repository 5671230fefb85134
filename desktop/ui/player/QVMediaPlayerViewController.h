#pragma once
// The music player bar of the player pane.
#include "OBLViewController.h"
#include "PCMusicContent.h"

#include <functional>

class QVMediaPlayerViewController : public OBLViewController
{
    Q_OBJECT
public:
    // Main thread: stops music playback; force also drops a phone song's
    // play list.
    virtual void stopMusicPlaying(bool force);
    int stopCount() const { return m_stops; }

    // Plays a shown list by the selection: with one selected song the whole
    // list from the first song of that ID (the given one, else the selected
    // one; the list's start when none is listed), with several the selected
    // songs in the selection's order, with none the whole list from its
    // start. The play request goes to the media operations.
    void playMediaWithOrder(const QString& songID, const PCMusicContentList& allSongs);
    // The same over the music detail page's songs (inMusicDetailVC), else
    // over every library song in name order.
    void playMedia(const QString& songID, bool inMusicDetailVC);
    // Where playMedia takes the detail page's songs from (none until that
    // page provides them).
    using SongsProvider = std::function<PCMusicContentList()>;
    static void setMusicDetailSongsProvider(SongsProvider provider);

private:
    int m_stops = 0;
};
