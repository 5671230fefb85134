#pragma once
// Operations that touch several stores at once (the media store, the media
// database, the playlist collection, the phones' sync databases). The only
// state is the stop-reading flag, set at quit so that a running collection
// of playlist songs ends early.
#include "PCMediaFile.h"

#include <QList>

#include <atomic>
#include <memory>

class PCDatabaseOperation
{
public:
    static std::shared_ptr<PCDatabaseOperation> sharedPCDatabaseOperation();

    void setStopReadPlaylistState(bool stop) { m_stopReadPlaylist.store(stop); }
    bool stopReadPlaylistState() const { return m_stopReadPlaylist.load(); }
    // Appends the media-store record of every playlist member, in membership
    // row order (a song in two playlists twice); returns as soon as the
    // stop-reading flag is set.
    void getAllIDsInPlaylist(QList<PCMediaFilePtr>& array);

private:
    std::atomic<bool> m_stopReadPlaylist{false};
};
