#pragma once
// The drag task's side of the drag and transfer operations. isOpCancel is
// always asked; the others only when the delegate answers them, and the
// results of the three record calls are not read.
#include "PCDeviceMedia.h"

#include <QString>

class DeviceDragDelegate
{
public:
    enum class Method { setProcess, recordInLocalDevice, recordInPhotoAlbum, recordInPlaylist };

    virtual ~DeviceDragDelegate() = default;
    virtual bool answers(Method method) const;

    // True: stop.
    virtual bool isOpCancel() = 0;
    // Percent done.
    virtual void setProcess(double percent);
    // A copied item, for the phone's sync database, the host album and the
    // host playlist.
    virtual bool recordInLocalDevice(const PCDeviceMediaPtr& media);
    virtual bool recordInPhotoAlbum(const QString& albumID, const PCDeviceMediaPtr& deviceMedia);
    virtual bool recordInPlaylist(const QString& playlistID, const PCDeviceMediaPtr& deviceMedia, int dragMediaType);
};
