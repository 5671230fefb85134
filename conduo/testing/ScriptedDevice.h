#pragma once
// A device object for tests of what runs on top of the device operations.
// Every operation asks its script first (DeviceScripted): answers in call
// order (will) or by table rows (at the n-th call, from it on, for matching
// arguments), failures, a vanishing phone, delays on the clock, gates the
// test opens, and replayed callback sequences for the engine entries.
// What the script leaves is the device base's own behaviour: its
// algorithms run on this object (so their primitive calls are scripted in
// turn), and the operations the transports supply log that they are not
// implemented and answer false, null or nothing, without an error.
#include "DeviceScripted.h"

class ScriptedDevice : public DeviceScripted<PCDevice>
{
public:
    ScriptedDevice();

    // What the transports would set.
    void setIdentity(const QString& uuid, const QString& model, const QString& name);
    void setStorages(const PCDeviceStorageInfoPtr& internal, const PCDeviceStorageInfoPtr& external,
                     const PCDeviceStorageInfoPtr& defaultStorage, const QList<PCDeviceStorageInfoPtr>& list);
    void setDeviceAvailable(bool value) { setAvailable(value); }
    // Answers every needUpdateModifiedDate call.
    void setUpdatesModifiedDate(bool value);
    std::optional<DevicePlaylistList> playlistCache() const { return cachedDevicePlaylists(); }
    void setPlaylistCache(std::optional<DevicePlaylistList> playlists) { setCachedDevicePlaylists(std::move(playlists)); }
};
