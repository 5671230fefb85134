#include "zuza/content/AudioStore.h"

#include "zuza/content/FileStore.h"

#include <string>

namespace zuza::content {

namespace {

std::string volumeUri(int storageType)
{
    return std::string("content://media/") + (storageType == 1 ? "external" : "internal");
}

} // namespace

net::Uri AudioStore::AUDIO_URI(int storageType)
{
    return net::Uri::parse(volumeUri(storageType) + "/audio/media");
}

net::Uri AudioStore::PLAYLIST_URI(int storageType)
{
    return net::Uri::parse(volumeUri(storageType) + "/audio/playlists");
}

net::Uri AudioStore::getPlaylistMemberUri(int64_t playlistId, int storageType)
{
    return net::Uri::parse(volumeUri(storageType) + "/audio/playlists/" + std::to_string(playlistId) + "/members");
}

net::Uri FileStore::FILE_URI(int storageType)
{
    return net::Uri::parse(volumeUri(storageType) + "/file");
}

} // namespace zuza::content
