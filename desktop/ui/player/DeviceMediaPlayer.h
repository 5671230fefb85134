#pragma once
// Plays songs, photos and videos of the phone on this computer. A phone
// whose storage is mounted as a volume plays in place; any other is copied
// first into the player's folder by a copy task on the application task
// queue (DeviceMediaOperation), and the first item the task reports plays at
// once while it goes on with the others: a video opens its page through the
// view path, a song starts the phone songs in the music engine, which copies
// each song itself when it starts it (DeviceMediaOp). One copy at a time: a
// request while one runs is dropped. Copies are named by the SHA-1 of the
// whole phone path, so two files of one name in different folders never
// meet; the folder is emptied when the application quits.
#include "DeviceMediaOperation.h"
#include "PCMusicContent.h"
#include "WSDevicePlayerItem.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class OBLNotification;
class PCDevice;

class DeviceMediaPlayer : public mediaOperationDelegate
{
public:
    DeviceMediaPlayer();
    ~DeviceMediaPlayer() override;
    DeviceMediaPlayer(const DeviceMediaPlayer&) = delete;
    DeviceMediaPlayer& operator=(const DeviceMediaPlayer&) = delete;

    static std::shared_ptr<DeviceMediaPlayer> sharedDeviceMediaPlayer();

    // "<application data>/Zelto_MediaPlayer", made when missing.
    QString tempFolderPath() const { return m_tempFolderPath; }
    // The phone in use: the last phone with storage of the device manager,
    // taken afresh before every decision.
    std::shared_ptr<PCDevice> device() const;
    void setDevice(std::shared_ptr<PCDevice> device);

    // True unless the phone in use is mounted as a volume.
    bool isNeedCopyFirst() const;
    // The path of this computer the phone file plays from: a copy recorded
    // with setPlayPath, the player's folder with "<SHA-1 of the phone
    // path>.<extension>" when the phone must be copied from, else its place
    // on the phone's mounted volume (empty when none holds it). Any thread.
    QString getPlayPath(const QString& phonePath) const;
    // Records where a phone file's copy is.
    void setPlayPath(const QString& phonePath, const QString& path);

    // The phone music page's songs, as songs of the player (empty unless that
    // page is the media column's centre).
    PCMusicContentList buildDeviceMusicPlayArray() const;
    static void addMusicItem2Array(WSDevicePlayerItem& item, const PCMusicContentPtr& song,
                                   QList<WSDevicePlayerItem>& list);
    // Main thread: plays the phone songs by the selection, from the song of
    // that ID; the work runs on the next pass of the main loop.
    void playMusicOnDevice(const QString& startID);
    // Plays the items from the one whose media ID is start (the first when
    // none is), copying them first when needed. Returns at once; ignored
    // while a copy runs. Any thread.
    void playMediaOnDevice(const QList<WSDevicePlayerItem>& items, const QString& start);
    // A video opens its page (view path key 1024), a song starts the phone
    // songs from it; on the main thread.
    void playMediaOnLocal(const WSDevicePlayerItem& item);
    // Stops the running copy, if any.
    void cancel();
    bool isCopying() const;
    // Tests: until the running copy (if any) has ended.
    void waitForCopy();
    std::shared_ptr<DeviceMediaOperation> copyTask() const;

    // The copy task's reports, on its worker.
    bool answers(Method method) const override;
    void mediaOperationProgress(unsigned progress, const WSDevicePlayerItem& item) override;
    bool willCopyFile(const QString& localPath, const QString& phonePath, double modifiedTime) override;
    bool isRemoveExitedDestFile(const QString& localPath, const QString& phonePath, double modifiedTime) override;

    // No wait window is shown.
    void openWaitWindow(const QString& path) { (void)path; }
    void closeWaitWindow(bool flag);
    void releaseWaitWindow();

    void notifyDeviceMounted(const OBLNotification& notification);
    // The phone went: the running copy is cancelled and the phone forgotten.
    void notifyDeviceVanished(const OBLNotification& notification);
    int vanishedCount() const { return m_vanished.load(); }
    // Deletes the player's folder and everything in it.
    void removeTmpFiles();
    void stopMusicPlaying() {}

private:
    std::shared_ptr<PCDevice> refreshDevice() const;

    const QString m_tempFolderPath;
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<PCDevice> m_device;
    QHash<QString, QString> m_localCopies;
    QHash<QString, double> m_deviceFileAttrs;
    std::shared_ptr<DeviceMediaOperation> m_op;
    std::atomic<bool> m_canStartPlay{false};
    std::atomic<int> m_vanished{0};
};
