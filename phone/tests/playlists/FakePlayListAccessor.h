#pragma once
// A playlist store in memory that records what the synchronisation asks of it.
#include "PlayList.h"
#include "PlayListAccessor.h"

#include <string>
#include <vector>

namespace tervane_test {

class FakePlayListAccessor : public com_pavex_ruv::PlayListAccessor {
public:
    using PlayList = com_pavex_ruv::PlayList;

    std::vector<PlayList> readPlayLists(bool deep) override
    {
        readDeep.push_back(deep);
        std::vector<PlayList> lists;
        for (const PlayList& stored : playlists) {
            PlayList copy(stored.getId(), stored.getName(), stored.getLastModified(), deep, stored.getPCId(),
                          stored.isDeleted());
            if (deep)
                copy.getItems() = stored.getItems();
            lists.push_back(copy);
        }
        return lists;
    }
    void balancePlayListIDs(const std::vector<PlayList>&, std::vector<PlayList>&) override { ++balanced; }
    void readPlayList(PlayList& playlist) override
    {
        readOne.push_back(playlist.getId());
        for (const PlayList& stored : playlists) {
            if (stored.getId() == playlist.getId() && stored.getPCId() == playlist.getPCId())
                playlist.getItems() = stored.getItems();
        }
        playlist.markDeep();
    }
    void writePlayLists(std::vector<PlayList>& lists) override
    {
        ++writeCalls;
        written.insert(written.end(), lists.begin(), lists.end());
    }
    void removePlayList(PlayList& playlist) override { removed.push_back(playlist); }
    void refreshPlaylistAfterSync(std::vector<PlayList>& lists) override
    {
        ++refreshCalls;
        refreshed = lists;
    }

    std::vector<PlayList> playlists;
    std::vector<bool> readDeep;
    int balanced = 0;
    std::vector<long long> readOne;
    int writeCalls = 0;
    std::vector<PlayList> written;
    std::vector<PlayList> removed;
    int refreshCalls = 0;
    std::vector<PlayList> refreshed;
};

} // namespace tervane_test
