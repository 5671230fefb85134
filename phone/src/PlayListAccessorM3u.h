#pragma once
// The playlist store kept as one file per playlist in one folder (the
// playlist folder that the desktop reads and writes). A file's name carries
// the playlist's identity (see PlaylistsSyncUtils), its content the name and
// the items:
//
//   #EXTINF:title=<name>
//   <empty line>
//   #EXTINF:mediaid=<item id>      (per item)
//   <item path>                    (per item)
//   <empty line>
#include "PlayListAccessor.h"

#include <zuza/base/String.h>
#include <zuza/storage/File.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace com_pavex_ruv {

class PlayList;

// The name (or path) ends with ".u3n" or ".u3nd".
bool isPlaylistFileName(const zuza::base::String& name);
// -1, -2, -3, ... across the process: PC ids for playlists that have none yet.
int32_t nextTemporaryPcId();

// A playlist file as the store wrote it into its folder: its bytes and the
// time the file took (milliseconds, as the platform file gives it).
struct WrittenPlaylistFile {
    std::string bytes;
    int64_t lastModified = -1;
};

class PlayListAccessorM3u : public PlayListAccessor {
public:
    static const zuza::base::String KEY_TITLE;
    static const zuza::base::String KEY_ITEM_ID;
    static const zuza::base::String DATE_FORMAT;

    explicit PlayListAccessorM3u(const zuza::storage::File& folder);
    ~PlayListAccessorM3u() override = default;

    std::vector<PlayList> readPlayLists(bool deep) override;
    void balancePlayListIDs(const std::vector<PlayList>& reference, std::vector<PlayList>& target) override;
    void readPlayList(PlayList& playlist) override;
    void writePlayLists(std::vector<PlayList>& playlists) override;
    void removePlayList(PlayList& playlist) override;
    void refreshPlaylistAfterSync(std::vector<PlayList>& playlists) override;
    // The next readPlayLists compares each file it reads with the text this
    // store would write for the expected playlist of the same id, and takes
    // an exact one without parsing its lines.
    void expectPlayLists(const std::vector<PlayList>& likely) override;

    // Appends the items of the file to the playlist and sets its name.
    void readFromFile(PlayList& playlist, zuza::storage::File& file);
    void writeToFile(const PlayList& playlist, zuza::storage::File& file);
    std::string getFileNameForPlayList(const long long& id, const long long& lastModified, const std::string& pcId,
                                       bool deleted);
    // A playlist with the identity the name carries (no name, no items);
    // null when the name does not parse.
    std::shared_ptr<PlayList> createPlaylistFromFilename(const std::string& fileName, bool deep);
    // Removes the playlist files whose id (above 0) or known PC id is listed.
    void deleteAllPlaylistFiles(const std::set<long long>& ids, const std::set<std::string>& pcIds);
    // The files of the folder that this store wrote and that are still as
    // it left them, by name: copies of them are made from these bytes
    // without reading the files back.
    const std::map<std::string, WrittenPlaylistFile>& getWrittenFiles() const { return writtenFiles; }

private:
    class ItemFiles;

    // writeToFile; into record, when given, the bytes and the time of a
    // file written completely.
    void writeToFile(const PlayList& playlist, zuza::storage::File& file, WrittenPlaylistFile* record);

    void readFromFile(PlayList& playlist, zuza::storage::File& file, const PlayList* expected);
    // Appends the expected playlist's items when the content is exactly what
    // this store writes for it; false (the playlist as it was) otherwise.
    bool takeExpectedItems(PlayList& playlist, std::string_view content, const PlayList& expected,
                           const std::string& filePath);
    bool isItemFile(std::string_view path);
    bool isItemFile(long long id, const std::string& path);

    zuza::storage::File folder;
    // While readPlayLists runs: whether each item path seen so far names a
    // regular file, and the listings of their folders. Playlists share their
    // songs, and each look-up of a phone path on its own costs several
    // system calls.
    ItemFiles* itemFiles = nullptr;
    // Set by expectPlayLists for the next readPlayLists.
    const std::vector<PlayList>* expected = nullptr;
    // See getWrittenFiles: a name leaves when its file is removed or made
    // anew by other means.
    std::map<std::string, WrittenPlaylistFile> writtenFiles;
};

} // namespace com_pavex_ruv
