// The media store: every scanned file in "files", audio as a view of it,
// playlists and their members.
#include "ProviderDefinition.h"

namespace zuza::content::detail {

namespace {

// The audio columns a playlist member row shows beside its own.
#define ORBILO_AUDIO_COLUMNS                                                                                   \
    "a._data AS _data, a._size AS _size, a.mime_type AS mime_type, a.title AS title, a.title_key AS title_key, " \
    "a._display_name AS _display_name, a.date_added AS date_added, a.date_modified AS date_modified, "          \
    "a.artist AS artist, a.artist_id AS artist_id, a.artist_key AS artist_key, a.album AS album, "               \
    "a.album_id AS album_id, a.album_key AS album_key, a.composer AS composer, a.duration AS duration, "         \
    "a.bookmark AS bookmark, a.track AS track, a.year AS year, a.is_alarm AS is_alarm, a.is_music AS is_music, "  \
    "a.is_notification AS is_notification, a.is_podcast AS is_podcast, a.is_ringtone AS is_ringtone"

} // namespace

const ProviderDefinition& mediaProviderDefinition()
{
    static const ProviderDefinition provider{
        "media",
        {
            "CREATE TABLE IF NOT EXISTS files (_id INTEGER PRIMARY KEY AUTOINCREMENT, _data TEXT UNIQUE, "
            "_size INTEGER, parent INTEGER DEFAULT 0, media_type INTEGER DEFAULT 0, mime_type TEXT, title TEXT, "
            "title_key TEXT, _display_name TEXT, date_added INTEGER, date_modified INTEGER, artist TEXT, "
            "artist_id INTEGER, artist_key TEXT, album TEXT, album_id INTEGER, album_key TEXT, composer TEXT, "
            "duration INTEGER, bookmark INTEGER, track INTEGER, year INTEGER, is_alarm INTEGER DEFAULT 0, "
            "is_music INTEGER DEFAULT 0, is_notification INTEGER DEFAULT 0, is_podcast INTEGER DEFAULT 0, "
            "is_ringtone INTEGER DEFAULT 0)",
            "CREATE INDEX IF NOT EXISTS files_media_type ON files(media_type)",
            "CREATE VIEW IF NOT EXISTS audio AS SELECT * FROM files WHERE media_type = 2",
            "CREATE TABLE IF NOT EXISTS audio_playlists (_id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, "
            "_data TEXT, date_added INTEGER, date_modified INTEGER)",
            "CREATE TABLE IF NOT EXISTS audio_playlists_map (_id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "audio_id INTEGER NOT NULL, playlist_id INTEGER NOT NULL, play_order INTEGER NOT NULL DEFAULT 0)",
            "CREATE INDEX IF NOT EXISTS audio_playlists_map_playlist ON audio_playlists_map(playlist_id)",
            // Members are read in play order: rows come sorted from here
            // instead of through a sort of whole rows, and a pass that asks
            // only for the songs' IDs finds them here too, without a visit
            // to each member's own row. It replaces the index of the first
            // two columns alone, which stores made earlier still hold.
            "DROP INDEX IF EXISTS audio_playlists_map_order",
            "CREATE INDEX IF NOT EXISTS audio_playlists_map_members ON audio_playlists_map(playlist_id, play_order, "
            "audio_id)",
            "CREATE VIEW IF NOT EXISTS audio_playlists_members AS SELECT m._id AS _id, m.audio_id AS audio_id, "
            "m.playlist_id AS playlist_id, m.play_order AS play_order, " ORBILO_AUDIO_COLUMNS
            " FROM audio_playlists_map m JOIN files a ON a._id = m.audio_id",
            "CREATE TRIGGER IF NOT EXISTS audio_playlists_cleanup AFTER DELETE ON audio_playlists BEGIN "
            "DELETE FROM audio_playlists_map WHERE playlist_id = old._id; END",
            "CREATE TRIGGER IF NOT EXISTS files_cleanup AFTER DELETE ON files BEGIN "
            "DELETE FROM audio_playlists_map WHERE audio_id = old._id; END",
        },
        {
            {{"*", "file"}, "files", "files", {"files"}, {}, {}},
            {{"*", "file", "#"}, "files", "files", {"files"}, {"_id"}, {}},
            {{"*", "audio", "media"}, "audio", "files", {"audio", "files"}, {}, {{"media_type", 2}}},
            {{"*", "audio", "media", "#"}, "audio", "files", {"audio", "files"}, {"_id"}, {{"media_type", 2}}},
            {{"*", "audio", "playlists"}, "audio_playlists", "audio_playlists", {"audio_playlists"}, {}, {}},
            {{"*", "audio", "playlists", "#"}, "audio_playlists", "audio_playlists", {"audio_playlists"}, {"_id"}, {}},
            {{"*", "audio", "playlists", "#", "members"}, "audio_playlists_members", "audio_playlists_map",
             {"audio_playlists_members", "audio_playlists_map", "files"}, {"playlist_id"}, {}},
            {{"*", "audio", "playlists", "#", "members", "#"}, "audio_playlists_members", "audio_playlists_map",
             {"audio_playlists_members", "audio_playlists_map", "files"}, {"playlist_id", "_id"}, {}},
        },
    };
    return provider;
}

} // namespace zuza::content::detail
