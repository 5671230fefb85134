#pragma once
// A playlist-synchronisation delegate for tests: records every callback as a
// line ("start 1", "syncing 2/4 b.mp3", "synced 2/4 b.mp3", "synced 1/2
// a.mp3 error 16", "finish 1 0"), answers the optional methods, and can
// cancel at a step or act on each song before it is synchronised.
#include "DevicePlaylistSyncDelegate.h"

#include <QStringList>

#include <functional>
#include <mutex>

class PlaylistSyncRecorder : public DevicePlaylistSyncDelegate
{
public:
    bool answers(Method method) const override;

    void playlistSyncingDidStart(const PCPlaylistPtr& playlist, int syncOperation, const QVariant& userData) override;
    bool syncing(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, qint64 current, qint64 total,
                 int syncOperation, const QVariant& userData) override;
    void synced(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, qint64 current, qint64 total,
                const OBLError& error, int syncOperation, const QVariant& userData) override;
    void playlistSyncingFinished(const PCPlaylistPtr& playlist, qint64 storageSizeDelta, int syncOperation,
                                 const OBLError& error, const QVariant& userData) override;
    bool syncing2(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, PCMediaSyncOperationPtr* operation,
                  const QVariant& userData) override;
    void synced2(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, const PCMediaSyncOperationPtr& operation,
                 const OBLError& error, const QVariant& userData) override;
    bool testing(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, int playlistOp,
                 const QVariant& userData) override;
    void tested(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, const PCMediaSyncOperationPtr& musicOperation,
                const QVariant& userData) override;
    bool deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>& playlists) override;

    QStringList events() const;
    // The finish's byte change and error; finishes counted.
    qint64 sizeDelta() const;
    OBLError finishError() const;
    int finishes() const;
    // Each deviceMapPlaylistsUpdated call: the playlists' names.
    QList<QStringList> mapUpdates() const;
    void clear();

    // syncing (or testing, or syncing2 at that song number) answers false.
    qint64 cancelAt = -1;
    // Runs before each song of syncing and syncing2, on the syncing thread.
    std::function<void(const PCDeviceMusicPtr&)> beforeSong;

private:
    void record(const QString& line);

    mutable std::mutex m_lock;
    QStringList m_events;
    qint64 m_sizeDelta = 0;
    OBLError m_finishError;
    int m_finishes = 0;
    qint64 m_twoPhaseSongs = 0;
    QList<QStringList> m_mapUpdates;
};
