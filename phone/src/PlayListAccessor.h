#pragma once
// One playlist store, as the synchronisation sees it. No operation reports
// failure: a store logs what went wrong and goes on or returns.
#include <vector>

namespace com_pavex_ruv {

class PlayList;

class PlayListAccessor {
public:
    virtual ~PlayListAccessor() = default;

    // Every playlist of the store; deep ones carry their items.
    virtual std::vector<PlayList> readPlayLists(bool deep) = 0;
    // Brings the PC ids of target in line with reference, where the store
    // keeps PC ids of its own.
    virtual void balancePlayListIDs(const std::vector<PlayList>& reference, std::vector<PlayList>& target) = 0;
    // Fills the playlist's items and marks it deep.
    virtual void readPlayList(PlayList& playlist) = 0;
    virtual void writePlayLists(std::vector<PlayList>& playlists) = 0;
    virtual void removePlayList(PlayList& playlist) = 0;
    virtual void refreshPlaylistAfterSync(std::vector<PlayList>& playlists) = 0;
    // Before readPlayLists: the playlists this store is likely to hold (the
    // other store's, just read), which must stay in place until it returns.
    // A store may take a playlist that it holds exactly as it would write
    // one of them without working through it; what it reads stays the same.
    virtual void expectPlayLists(const std::vector<PlayList>& likely) { static_cast<void>(likely); }
};

} // namespace com_pavex_ruv
