#pragma once
// Names of the media store's audio part: URIs (by storage type: 1 is the
// external storage, "external"; any other value the internal one) and column
// names.
//
//   content://media/<volume>/audio/media                     audio files
//   content://media/<volume>/audio/playlists                 playlists
//   content://media/<volume>/audio/playlists/<id>/members    members of one
//       (each row joins the member with its audio file's columns)
#include <zuza/base/String.h>
#include <zuza/net/Uri.h>

#include <cstdint>

namespace zuza::content {

class AudioStore {
public:
    static net::Uri AUDIO_URI(int storageType);
    static net::Uri PLAYLIST_URI(int storageType);
    static net::Uri getPlaylistMemberUri(int64_t playlistId, int storageType);

    static base::String AUDIO_ID() { return "_id"; }
    static base::String AUDIO_DATA() { return "_data"; }
    static base::String AUDIO_TITLE() { return "title"; }
    static base::String AUDIO_TITLE_KEY() { return "title_key"; }
    static base::String AUDIO_ALBUM() { return "album"; }
    static base::String AUDIO_ALBUM_ID() { return "album_id"; }
    static base::String AUDIO_ALBUM_KEY() { return "album_key"; }
    static base::String AUDIO_ARTIST() { return "artist"; }
    static base::String AUDIO_ARTIST_ID() { return "artist_id"; }
    static base::String AUDIO_ARTIST_KEY() { return "artist_key"; }
    static base::String AUDIO_BOOKMARK() { return "bookmark"; }
    static base::String AUDIO_COMPOSER() { return "composer"; }
    static base::String AUDIO_DURATION() { return "duration"; }
    static base::String AUDIO_IS_ALARM() { return "is_alarm"; }
    static base::String AUDIO_IS_MUSIC() { return "is_music"; }
    static base::String AUDIO_IS_NOTIFICATION() { return "is_notification"; }
    static base::String AUDIO_IS_PODCAST() { return "is_podcast"; }
    static base::String AUDIO_IS_RINGTONE() { return "is_ringtone"; }
    static base::String AUDIO_TRACK() { return "track"; }
    static base::String AUDIO_YEAR() { return "year"; }
    static base::String AUDIO_DATE_ADDED() { return "date_added"; }
    static base::String AUDIO_DATE_MODIFIED() { return "date_modified"; }
    static base::String AUDIO_DISPLAY_NAME() { return "_display_name"; }
    static base::String AUDIO_MIME_TYPE() { return "mime_type"; }
    static base::String AUDIO_SIZE() { return "_size"; }

    static base::String PLAYLISTS_ID() { return "_id"; }
    static base::String PLAYLISTS_NAME() { return "name"; }
    static base::String PLAYLISTS_DATA() { return "_data"; }
    static base::String PLAYLISTS_DATE_ADDED() { return "date_added"; }
    static base::String PLAYLISTS_DATE_MODIFIED() { return "date_modified"; }

    static base::String PLAYLISTS_MEMBER_ID() { return "_id"; }
    static base::String PLAYLISTS_MEMBER_AUDIO_ID() { return "audio_id"; }
    static base::String PLAYLISTS_MEMBER_PLAYLIST_ID() { return "playlist_id"; }
    static base::String PLAYLISTS_MEMBER_PLAY_ORDER() { return "play_order"; }
    // The same column under the name some callers use.
    static base::String PLAYLISTS_MEMBER_ORDER() { return "play_order"; }
};

} // namespace zuza::content
