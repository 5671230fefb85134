#pragma once
// The playlists of the iTunes library sent to the phone as a queued
// migration task (kind 5): each song goes to the phone's music folder under
// its host folder path (/Users/a/Music/x.mp3 to <mount>/mobile/music/Users/
// a/Music/x.mp3) and each playlist is made or rewritten there through the
// device.
//
// The manager sizes the task on its own thread (calculateItemSize) before
// queueing it; the playlists built then are the ones sent.
#include "DevicePlaylist.h"
#include "OBLOperation.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class DCDevice;
class iPhoneMigrationOperationDelegate;
class iTunesDataReader;

class iTunesPlaylistOperation : public OBLOperation
{
public:
    iTunesPlaylistOperation(int kind, std::shared_ptr<DCDevice> device, bool isOverWrite);
    ~iTunesPlaylistOperation() override;

    void setiTunesDataReader(iTunesDataReader* reader) { m_iTunesDataReader = reader; }
    iPhoneMigrationOperationDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(iPhoneMigrationOperationDelegate* delegate) { m_delegate = delegate; }
    int kind() const { return m_kind; }

    // Builds the phone playlists and answers the bytes their songs need.
    // Once the sum passes freeSize every playlist stops taking songs (a
    // playlist still takes the song that passed it, and later ones their
    // first song): the manager then refuses the migration anyway.
    quint64 calculateItemSize(quint64 freeSize);

    // Where a song goes on the phone; null when the phone lists no storage.
    QString getDevicePath(const PCDeviceMusic& song);
    bool isItemExisted(const QString& devicePath);
    quint64 itemSize(const QString& devicePath);

    // The playlists built so far (empty before calculateItemSize or main).
    QList<DevicePlaylistPtr> devicePlaylists() const { return m_devicePlistArray.value_or(QList<DevicePlaylistPtr>()); }

protected:
    void main() override;

private:
    bool isStopped() const;
    void report(quint32 progress);
    // With a room limit: stops taking songs past it; without one: checks for
    // a stop before each playlist (false when stopped).
    bool buildPlaylists(std::optional<quint64> freeSize, quint64* needed);

    iTunesDataReader* m_iTunesDataReader = nullptr;
    std::shared_ptr<DCDevice> m_device;
    int m_kind;
    bool m_isOverWrite;
    std::atomic<iPhoneMigrationOperationDelegate*> m_delegate{nullptr};
    std::optional<QList<DevicePlaylistPtr>> m_devicePlistArray;
    // Read by the device while it sends a playlist.
    std::atomic<bool> m_byCancel{false};
};
