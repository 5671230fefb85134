#pragma once
// Follows the synchronisation of one host playlist with its device playlist.
// The playlist is always the host PCPlaylist, the song a PCDeviceMusic;
// `syncOperation` is the playlist operation below. Every call is made on the
// synchronising thread; userData comes back untouched.
#include "DevicePlaylist.h"
#include "PCDeviceMusic.h"
#include "PCMediaSyncOperation.h"
#include "PCPlaylist.h"

#include "OBLError.h"

#include <QList>
#include <QVariant>

// What a synchronisation does with one playlist.
enum PlaylistSyncingOperation : qint32 {
    PlaylistSyncingOperationNone = 0,
    // The device playlist becomes the host playlist (songs copied as needed).
    PlaylistSyncingOperationSyncToDevice = 1,
    // The host playlist becomes the device playlist (songs fetched as needed).
    PlaylistSyncingOperationSyncToHost = 2,
    PlaylistSyncingOperationAddMusics = 3,
    PlaylistSyncingOperationRemoveMusics = 4,
    PlaylistSyncingOperationDeleteOnHost = 5,
    PlaylistSyncingOperationDeleteOnDevice = 6,
};

class DevicePlaylistSyncDelegate
{
public:
    // The optional methods, which the engine calls only when answered.
    enum class Method { syncing2, synced2, testing, tested, deviceMapPlaylistsUpdated };

    virtual ~DevicePlaylistSyncDelegate() = default;
    virtual bool answers(Method method) const;

    // Once, before any work.
    virtual void playlistSyncingDidStart(const PCPlaylistPtr& playlist, int syncOperation,
                                         const QVariant& userData) = 0;
    // Before each song; false cancels the playlist operation.
    virtual bool syncing(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, qint64 current,
                         qint64 total, int syncOperation, const QVariant& userData) = 0;
    // After each song, skipped ones too.
    virtual void synced(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, qint64 current, qint64 total,
                        const OBLError& error, int syncOperation, const QVariant& userData) = 0;
    // Once, at the end of every path after the start: the bytes the storage
    // gained (negative when it lost some).
    virtual void playlistSyncingFinished(const PCPlaylistPtr& playlist, qint64 storageSizeDelta, int syncOperation,
                                         const OBLError& error, const QVariant& userData) = 0;

    // Two-phase variant: before each song the delegate may store the song's
    // plan in *operation (left null, the engine plans it); false cancels.
    virtual bool syncing2(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist,
                          PCMediaSyncOperationPtr* operation, const QVariant& userData);
    virtual void synced2(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist,
                         const PCMediaSyncOperationPtr& operation, const OBLError& error, const QVariant& userData);
    // Test pass: before each song with its plan code (false cancels), after
    // it with its plan.
    virtual bool testing(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, int playlistOp,
                         const QVariant& userData);
    virtual void tested(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist,
                        const PCMediaSyncOperationPtr& musicOperation, const QVariant& userData);
    // After songs were deleted from the phone: the other device playlists
    // that lost them, once each. The result is not read.
    virtual bool deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>& playlists);
};
