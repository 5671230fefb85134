#pragma once
// Moves the content of an iPhone backup (read by iTunesDataReader) and the
// iTunes library's playlists onto the connected phone. The application sets
// the device, the storage choice, the reader and the categories, then calls
// restore(); the manager queues one task per chosen category on its own
// single-lane queue (contact groups, contacts and the call log, calendar
// events, messages, playlists, camera roll, wallpaper, bookmarks, the
// application list) and turns the tasks' reports into one stream of notices
// for its delegate, on the queue's worker thread.
//
// restore(), cancel(), isWorking() and the setters run on the application's
// thread; the reports arrive on the worker.
#include "iPhoneMigrationCategoryTable.h"
#include "iPhoneMigrationOperation.h"

#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <vector>

class DCDevice;
class OBLOperationQueue;
class iPhoneMigrationManagerDelegate;
class iTunesDataReader;

class iPhoneMigrationManager : public iPhoneMigrationOperationDelegate
{
public:
    // The integer every task, report and notice carries.
    enum Kind : int {
        KindAll = 0,
        KindContactGroup = 1,
        KindContact = 2,
        KindCalendar = 3,
        KindMessage = 4,
        KindPlaylist = 5,
        KindCameraRoll = 6,
        KindWallpaper = 7,
        KindBookmark = 8,
        KindCalllog = 9,
        KindApplist = 10,
    };

    // The end-of-migration sound, and the one tried when it does not load.
    static const QString soundFile;
    static const QString fallbackSoundFile;

    // The process-wide instance (OBLSingleton: tests reset it).
    static std::shared_ptr<iPhoneMigrationManager> sharediPhoneMigrationManager();

    iPhoneMigrationManager();
    // Cancels the queue and waits for it to drain.
    ~iPhoneMigrationManager() override;
    iPhoneMigrationManager(const iPhoneMigrationManager&) = delete;
    iPhoneMigrationManager& operator=(const iPhoneMigrationManager&) = delete;

    std::shared_ptr<DCDevice> device() const;
    void setDevice(std::shared_ptr<DCDevice> device);
    QString storageType() const;
    void setStorageType(const QString& storageType);
    iPhoneMigrationManagerDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(iPhoneMigrationManagerDelegate* delegate) { m_delegate = delegate; }
    // The backup reader (the property iTunesDataReader, named apart from its
    // class); not owned.
    iTunesDataReader* reader() const { return m_iTunesDataReader.load(); }
    void setITunesDataReader(iTunesDataReader* reader) { m_iTunesDataReader = reader; }

    bool needContact() const { return m_needContact; }
    void setNeedContact(bool need) { m_needContact = need; }
    bool needCalendar() const { return m_needCalendar; }
    void setNeedCalendar(bool need) { m_needCalendar = need; }
    bool needMessage() const { return m_needMessage; }
    void setNeedMessage(bool need) { m_needMessage = need; }
    bool neediTunesPlaylist() const { return m_neediTunesPlaylist; }
    void setNeediTunesPlaylist(bool need) { m_neediTunesPlaylist = need; }
    bool needCameraRoll() const { return m_needCameraRoll; }
    void setNeedCameraRoll(bool need) { m_needCameraRoll = need; }
    bool needWallpaper() const { return m_needWallpaper; }
    void setNeedWallpaper(bool need) { m_needWallpaper = need; }
    bool needBookmark() const { return m_needBookmark; }
    void setNeedBookmark(bool need) { m_needBookmark = need; }
    bool needApplist() const { return m_needApplist; }
    void setNeedApplist(bool need) { m_needApplist = need; }

    // The categories this manager builds; defaults() unless a test replaces it.
    void setCategoryTable(iPhoneMigrationCategoryTable table);

    // Starts a migration; every outcome goes to the delegate. Without a
    // device nothing happens; without the room for the playlists' and the
    // camera roll's files the delegate hears iPhoneMigrationError and
    // nothing is queued.
    void restore(bool overwrite);
    // The running task ends cancelled and the waiting ones never run.
    void cancel();
    bool isWorking() const;
    // Whether the phone offers the application-list step; false without a device.
    bool isCheckShowAppliaction();
    // Free bytes of the device's current storage; 0 without one.
    quint64 getStorageFreeSize();
    bool isContactASyncDoing() const { return false; }
    bool isCalendarASyncDoing() const { return false; }
    void CalliPhoneMigrationFailedASyncDoing();
    // Tasks queued by the last restore().
    int taskCount() const { return m_taskCount; }

    // Reports of the tasks, on the worker thread.
    void iPhoneMigrationOperationStart(int kind) override;
    void iPhoneMigrationOperationProgress(int kind, quint32 progress) override;
    void iPhoneMigrationOperationEnd(int kind, bool byCancel) override;
    void iPhoneMigrationOperationOutcome(int kind, const iPhoneMigrationOutcome& outcome) override;
    // What the task of a kind did in the last migration (any thread; read it
    // on its end notice); none when it did not run, or was cancelled first.
    std::optional<iPhoneMigrationOutcome> outcomeOf(int kind) const;

private:
    struct CategoryObjects
    {
        std::shared_ptr<BaseSyncAction> source;
        std::shared_ptr<BaseSyncAction> store;
    };

    void initObjectsBySelected(const std::shared_ptr<DCDevice>& device);
    void clearData();
    // The task, made with the manager's device and the manager as its delegate.
    std::shared_ptr<OBLOperation> addTaskBySyncPhone(const std::shared_ptr<BaseSyncAction>& phone,
                                                     const std::shared_ptr<BaseSyncAction>& syncApple, int kind,
                                                     bool isOverWrite);
    void queueTasks(const std::vector<std::shared_ptr<OBLOperation>>& tasks);
    CategoryObjects objectsOf(int kind) const;
    void playEndSound();

    mutable std::mutex m_lock;
    std::unique_ptr<OBLOperationQueue> m_queue;
    std::shared_ptr<DCDevice> m_device;
    QString m_storageType;
    iPhoneMigrationCategoryTable m_table;
    std::array<std::shared_ptr<DeviceIO>, iPhoneMigrationIOCount> m_ios;
    std::map<int, CategoryObjects> m_objects;
    std::map<int, iPhoneMigrationOutcome> m_outcomes;

    std::atomic<iPhoneMigrationManagerDelegate*> m_delegate{nullptr};
    std::atomic<iTunesDataReader*> m_iTunesDataReader{nullptr};
    std::atomic<bool> m_needContact{false};
    std::atomic<bool> m_needCalendar{false};
    std::atomic<bool> m_needMessage{false};
    std::atomic<bool> m_neediTunesPlaylist{false};
    std::atomic<bool> m_needCameraRoll{false};
    std::atomic<bool> m_needWallpaper{false};
    std::atomic<bool> m_needBookmark{false};
    std::atomic<bool> m_needApplist{false};
    std::atomic<bool> m_isCancel{false};
    std::atomic<bool> m_isDoing{false};
    std::atomic<int> m_taskCount{0};
};
