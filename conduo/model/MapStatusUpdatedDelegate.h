#pragma once
// Told which device playlists an operation changed (a removed song leaves
// them). Called only when it answers; its result is not read.
#include "DevicePlaylist.h"

#include <QList>

class MapStatusUpdatedDelegate
{
public:
    enum class Method { deviceMapPlaylistsUpdated };

    virtual ~MapStatusUpdatedDelegate() = default;
    virtual bool answers(Method method) const;

    virtual bool deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>& playlists);
};
