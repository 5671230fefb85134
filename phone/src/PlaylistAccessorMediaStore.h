#pragma once
// The playlist store that lives in the platform media store: the audio
// playlists and their member rows. Item paths are resolved to audio ids by
// having the media scanner index them.
#include "PlayListAccessor.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace zuza::core {
class Context;
class ContentResolver;
}
namespace zuza::content {
class ContentValues;
}
namespace zuza::net {
class Uri;
}

namespace com_pavex_ruv {

class PlaylistAccessorMediaStore : public PlayListAccessor {
public:
    using PlaylistSet = std::set<PlayList*>;
    using ScanResults = std::map<std::string, zuza::net::Uri>;

    // The scan of the items' files may take this long (milliseconds).
    static const int DEFAULT_SCAN_TIMEOUT_MILLIS = 20000;

    explicit PlaylistAccessorMediaStore(zuza::core::Context& context,
                                        int scanTimeoutMillis = DEFAULT_SCAN_TIMEOUT_MILLIS)
        : context(context), scanTimeoutMillis(scanTimeoutMillis)
    {
    }
    ~PlaylistAccessorMediaStore() override = default;
    PlaylistAccessorMediaStore(const PlaylistAccessorMediaStore&) = delete;
    PlaylistAccessorMediaStore& operator=(const PlaylistAccessorMediaStore&) = delete;

    std::vector<PlayList> readPlayLists(bool deep) override;
    // Gives each target playlist the PC id that the reference holds for its id.
    void balancePlayListIDs(const std::vector<PlayList>& reference, std::vector<PlayList>& target) override;
    void readPlayList(PlayList& playlist) override;
    // New playlists get their ids, items their audio ids, in place. A
    // playlist with an existing item file that the scanner did not report
    // in time is marked write-incomplete.
    void writePlayLists(std::vector<PlayList>& playlists) override;
    void removePlayList(PlayList& playlist) override;
    void refreshPlaylistAfterSync(std::vector<PlayList>& playlists) override;

    void sortPlaylists(std::vector<PlayList>& playlists, PlaylistSet& toAdd, PlaylistSet& toDelete,
                       PlaylistSet& toUpdate);
    void collectAudios(const PlaylistSet& playlists, std::set<std::string>& paths);
    void addNewPlaylists(zuza::core::ContentResolver& resolver, const PlaylistSet& playlists,
                         const ScanResults& results);
    void updatePlaylists(zuza::core::ContentResolver& resolver, const PlaylistSet& playlists,
                         const ScanResults& results);
    void deletePlaylists(zuza::core::ContentResolver& resolver, const PlaylistSet& playlists);
    void insertMembersToPlaylists(zuza::core::ContentResolver& resolver, const PlaylistSet& playlists,
                                  const ScanResults& results);
    zuza::content::ContentValues toContentValues(const PlayList& playlist);
    zuza::content::ContentValues toContentValues(long long playlistId, long long audioId, int playOrder);

private:
    // The audio rows of the last audio query of a listing: playlists made
    // of the same songs ask for the same rows, which one listing reads once.
    struct AudioPaths {
        struct Song {
            std::string path;
            // The query gave a row for the song.
            bool found = false;
            // The mark of the last playlist that named the song: a playlist
            // of the same songs is told apart from others without sorting
            // its members.
            unsigned mark = 0;
        };
        // The songs asked for, sorted and unique: the query they make is
        // written out only when they differ from the last listing's.
        std::vector<long long> ids;
        bool read = false;
        // Every song asked for, by id, found or not.
        std::unordered_map<long long, Song> songs;
        unsigned mark = 0;
        // Room kept from playlist to playlist: the members of the playlist
        // at hand and their songs, in play order.
        std::vector<long long> members;
        std::vector<const Song*> named;
    };
    // Reads the members through the given resolver (one per pass, not one
    // per playlist: each opens its own database connection).
    void readPlayList(PlayList& playlist, zuza::core::ContentResolver* resolver, AudioPaths* lastAudio = nullptr);
    zuza::core::Context& context;
    int scanTimeoutMillis;
};

} // namespace com_pavex_ruv
