#pragma once
// Plays phone photos and videos on this computer. A phone whose storage is
// mounted as a volume plays in place; any other is copied first, through the
// drag-out staging's copy, into the player's folder, and the first item
// plays once the copy has ended (the video page opens on it through the
// view path). One copy at a time: a request while one runs is dropped.
#include "WSDevicePlayerItem.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class OBLNotification;
class PCDevice;
class PCSyncDevice;

class DeviceMediaPlayer
{
public:
    DeviceMediaPlayer();
    // Waits for a running copy.
    ~DeviceMediaPlayer();
    DeviceMediaPlayer(const DeviceMediaPlayer&) = delete;
    DeviceMediaPlayer& operator=(const DeviceMediaPlayer&) = delete;

    static std::shared_ptr<DeviceMediaPlayer> sharedDeviceMediaPlayer();

    // "<application data>/Zelto_MediaPlayer", made when missing.
    QString tempFolderPath() const { return m_tempFolderPath; }

    // The path of this computer under which the phone file is, or will be
    // once copied, available for playing: a copy made earlier, the player's
    // folder with the file's name when the phone must be copied from, else
    // its place on the phone's mounted volume (empty when none holds it).
    // Any thread.
    QString getPlayPath(const QString& phonePath) const;
    // Records where a phone file's copy is.
    void setPlayPath(const QString& phonePath, const QString& path);
    // True unless the phone in use is mounted as a volume.
    bool isNeedCopyFirst() const;

    // Plays the items from the one whose media ID is start (the first when
    // none is), copying them first when needed. Returns at once; ignored
    // while a copy runs. Any thread.
    void playMediaOnDevice(const QList<WSDevicePlayerItem>& items, const QString& start);
    bool isCopying() const { return m_copying.load(); }
    // Tests: until the running copy (if any) has ended.
    void waitForCopy();

    // The phone went: the running copy's end plays nothing, and the phone is
    // forgotten until it is asked for again.
    void notifyDeviceVanished(const OBLNotification& notification);
    int vanishedCount() const { return m_vanished.load(); }

private:
    std::shared_ptr<PCSyncDevice> phoneInUse() const;
    void playMediaOnLocal(const WSDevicePlayerItem& item);

    const QString m_tempFolderPath;
    mutable std::mutex m_mutex;
    QHash<QString, QString> m_localCopies;
    std::thread m_copy;
    std::atomic<bool> m_copying{false};
    // A copy started before the latest vanish plays nothing.
    std::atomic<int> m_vanished{0};
};
