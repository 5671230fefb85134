#pragma once
// A song: the element of a playlist's song list.
#include "PCDeviceMedia.h"

class PCDeviceMusic : public PCDeviceMedia
{
    // The song's id in the phone's media store; 0 when it has none, -1 for a
    // song whose file was replaced.
    PC_FIELD(qint64, musicID, setMusicID)

public:
    PCDeviceMusic();

    // Another song with the same device path and size whose device times
    // differ by at most one second. A plain media record is never equal to a
    // song by this rule, though the song may be equal to it by the media
    // record's rule.
    bool isEqual(const PCRecord& other) const override;
    // The device path's hash, as for any media record: equal songs share
    // their path, whatever their library ids.
    std::size_t hash() const override;
    QString description() const override;
};

using PCDeviceMusicPtr = std::shared_ptr<PCDeviceMusic>;
