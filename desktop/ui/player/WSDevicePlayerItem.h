#pragma once
// One phone file to play: its phone path, the path of this computer it
// plays from, and its kind (0 song, 1 photo or video). A phone item's media
// ID is its phone path. dirty would mark a disposable copy that may be
// deleted to make room; nothing sets it.
#include <QString>

struct WSDevicePlayerItem
{
    static constexpr int KindSong = 0;
    static constexpr int KindVideo = 1;

    QString mediaID;
    QString pathOnDevice;
    QString playPath;
    int kind = KindSong;
    bool dirty = false;
};
