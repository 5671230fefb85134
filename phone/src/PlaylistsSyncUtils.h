#pragma once
// The names of playlist files: "(<id>)_<yyyyMMdd_kkmmss>_[<PC id>].u3n",
// ".u3nd" for a deleted playlist, and "00000000_000000" as time when the
// desktop changed the playlist.
#include <zuza/base/String.h>

#include <string>

namespace zuza::storage {
class File;
}

namespace com_pavex_ruv {

class PlaylistsSyncUtils {
public:
    static const zuza::base::String U3N_EXTENSION;
    static const zuza::base::String U3ND_EXTENSION;
    static const zuza::base::String FILE_DATE_CHANGED;
    static const std::string PATTERN_FILE_NAME;

    // Reads id, time and PC id from a playlist file name; false when the
    // name is none or its fields do not parse (pcId may already be set then).
    static bool parseFilename(const std::string& name, long long& id, long long& lastModified,
                              std::string& pcId);
    // Milliseconds since 1970 of a "yyyyMMdd_kkmmss" field taken as UTC, or
    // -1 (logged) when it is not one.
    static long long parseTime(const std::string& text);
    // Removes the ".u3n" and ".u3nd" files of the folder; other files and
    // sub-folders stay.
    static void deleteAllPlaylistFiles(zuza::storage::File& folder);
};

} // namespace com_pavex_ruv
