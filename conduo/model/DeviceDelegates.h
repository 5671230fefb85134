#pragma once
// The application's side of two device operations.
#include "DevicePlaylist.h"
#include "PCDeviceAudio.h"

#include "OBLError.h"

#include <QVariant>

// The application's tag reader (the device's `deletgate`).
class DeviceWithMainOpDelegate
{
public:
    virtual ~DeviceWithMainOpDelegate() = default;
    // A song record filled from the tags of the host file, or null.
    virtual PCDeviceAudioPtr getMp3FromTaglib(const QString& hostPath) = 0;
};

// Follows importPlaylist; only importing's answer is used (false cancels).
class DevicePlaylistImportDelegate
{
public:
    virtual ~DevicePlaylistImportDelegate() = default;
    virtual void playlistImportingDidStart(const DevicePlaylistPtr& playlist, const QVariant& userData);
    // Before song `current` of `total` (from 1); the delegate may set the
    // song's host path and isInDB.
    virtual bool importing(const PCDeviceMusicPtr& song, const DevicePlaylistPtr& from, int current, int total,
                           const QVariant& userData);
    virtual void imported(const PCDeviceMusicPtr& song, const DevicePlaylistPtr& from, int current, int total,
                          const OBLError& error, const QVariant& userData);
    virtual void playlistImportingFinished(const DevicePlaylistPtr& playlist, const OBLError& error,
                                           const QVariant& userData);
};
