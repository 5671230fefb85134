#pragma once
// Keeps the media store's playlists and the playlist files of the volumes in
// step. syncPlaylists is the one-way core: the flags choose which playlists
// of the source store move to the target store.
#include "PThreadMutex.h"

#include <zuza/base/String.h>

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace zuza::core {
class Context;
}

namespace com_pavex_ruv {

class PlayList;
class PlayListAccessor;
class PlaylistStorageManager;
struct WrittenPlaylistFile;

class PlaylistSync {
public:
    // Both stores are read with their items.
    static const unsigned SYNC_DEEP = 1;
    // Every live source playlist is a candidate; target playlists that no
    // source playlist claims are deleted.
    static const unsigned SYNC_MIRROR = 2;
    // Candidates are written without comparing their content.
    static const unsigned SYNC_FORCE = 4;

    // The playlist folder below each volume root.
    static const zuza::base::String PLAYLISTS_FOLDER;

    explicit PlaylistSync(zuza::core::Context& context);
    virtual ~PlaylistSync();
    PlaylistSync(const PlaylistSync&) = delete;
    PlaylistSync& operator=(const PlaylistSync&) = delete;

    // The media store to playlist files pass; refused while a mountable
    // volume is not mounted.
    bool updateFiles();
    // The same; started tells whether the pass ran at all (false when it
    // refused: a volume not mounted, no primary volume).
    bool updateFiles(bool& started);
    // The playlist files to media store pass: carries the desktop's changes.
    bool updateMediaStore();

    // Creates the playlist folders missing on the mounted volumes.
    void initAllVolumes();
    // Brings the newest playlist file of each playlist found on the other
    // volumes into the primary volume's folder.
    void copyAllNewestM3UFilesToPrimaryVolume();
    // Replaces the playlist files of every other volume with copies of the
    // primary volume's.
    void distributeFilesFromPrimaryToAllOtherVolumes();

    // True when at least one playlist was chosen for writing or deletion.
    bool syncPlaylists(PlayListAccessor& source, PlayListAccessor& target, unsigned flags);

    // Whether the source playlist differs from its counterpart in the target
    // (found by id, else by PC id), or the counterpart carries the desktop's
    // change mark.
    static bool hasBeenChanged(const PlayList& playlist, const std::map<long long, PlayList*>& byId,
                               const std::map<std::string, PlayList*>& byPcId);

private:
    // distributeFilesFromPrimaryToAllOtherVolumes; the primary volume's
    // files that the pass wrote (by name, see PlayListAccessorM3u) are
    // copied from their bytes.
    void distributeFiles(const std::map<std::string, WrittenPlaylistFile>& written);

    zuza::core::Context& context;
    boost::shared_ptr<PlaylistStorageManager> storageManager;
    PThreadMutex mutex;
};

} // namespace com_pavex_ruv
