#pragma once
// The desktop's device manager: the list of connected phones and the phone
// every page and task works on. It is the device framework's delegate: each
// reported phone becomes a PCSyncDevice that is readied and mounted on
// threads the manager owns; every step the user interface hears of reaches
// its delegates on the main thread through queued hops that never wait.
#include "PCAudioDiscList.h"
#include "PCCDController.h"
#include "PCSyncDevice.h"
#include "deviceScannerDelegate.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class DeviceConnector;
class PCDeviceDelegate;
class PCFilesDelegate;
class PCMediaDelegate;

class PCDeviceMgr : public deviceScannerDelegate,
                    public PCCDControllerDelegate,
                    public std::enable_shared_from_this<PCDeviceMgr>
{
public:
    PCDeviceMgr();
    // Joins the ready and mount threads still running.
    ~PCDeviceMgr() override;
    PCDeviceMgr(const PCDeviceMgr&) = delete;
    PCDeviceMgr& operator=(const PCDeviceMgr&) = delete;

    static std::shared_ptr<PCDeviceMgr> sharedPCDeviceMgr();

    DeviceConnector& deviceConnector() const { return *m_deviceConnector; }
    void startDeivceMonitoring();
    // Closing: a start in progress gives up, phones that vanish from now on
    // leave the list silently, and the ready and mount threads are joined
    // before this returns; starts and restarts afterwards do nothing.
    void stopDeviceMonitoring(bool closing);
    void restartDeviceMonitoring();
    // Waits for the ready and mount threads, those they start included.
    // Never from one of them.
    void joinWorkers();
    void deviceVanishedFromWakeup(const PCDevicePtr& device);
    void startCDMonitoring();
    void stopCDMonitoring();
    bool isAppClosing() const { return m_isAppClosing.load(); }

    // The USB monitor program: OBLMonitor beside this program, unless the
    // setting OBLMonitorPathKey names another. This session's monitor is the
    // one holding this session's monitor lock (OBLMonitorProgram): the same
    // program running in another session, or a program of that name holding
    // no lock, is left alone.
    static inline const QString OBLMonitorPathKey = QStringLiteral("OBLMonitorPath"); // OBLMonitorProgram::pathKey
    static QString oblMonitorPath();
    static bool isOBLMonitorLaunched();
    // Forced, or when this session's is not running: ends it, then starts
    // it detached. Either way this application comes to the front 0.01 s
    // later.
    static void launchOBLMonitor(bool force);
    // Ends this session's monitor, blocking up to 3 s.
    static void terminateOBLMonitor();
    // Main thread: raises and activates the main window.
    static void showApp();

    // Not owned.
    PCDeviceDelegate* deviceDelegate() const { return m_deviceDelegate.load(); }
    void setDeviceDelegate(PCDeviceDelegate* delegate) { m_deviceDelegate.store(delegate); }
    PCFilesDelegate* filesDelegate() const { return m_filesDelegate.load(); }
    void setFilesDelegate(PCFilesDelegate* delegate) { m_filesDelegate.store(delegate); }
    PCMediaDelegate* mediaDelegate() const { return m_mediaDelegate.load(); }
    void setMediaDelegate(PCMediaDelegate* delegate) { m_mediaDelegate.store(delegate); }

    // The connected phones in the order they were detected.
    QList<PCSyncDevicePtr> phoneDeviceArray() const;
    void setPhoneDeviceArray(const QList<PCSyncDevicePtr>& phones);
    // The listed phones with a storage name (every phone: it starts empty).
    QList<PCSyncDevicePtr> storagePhoneDevice() const;
    // The first of those above state 2 (mounted or syncing); null when none.
    PCSyncDevicePtr currentConnectedDevice() const;
    // The same phone; the UUID is not consulted.
    PCSyncDevicePtr queryPhoneDevice(const QString& deviceUUID) const;
    // The UUID of the first of those above state 1 (above 0); empty when none.
    QString deviceUUID() const;
    QString deviceUUID_First() const;
    // 1 for a phone, 0 otherwise.
    int deviceType(const QString& deviceUUID) const;
    static bool canVaultra(quint32 pid);
    bool canVaultraByDeviceUUID(const QString& deviceUUID) const;
    static QString createUUID();
    bool storageDeviceExisted() const { return m_storageDeviceExisted.load(); }
    void setStorageDeviceExisted(bool value) { m_storageDeviceExisted.store(value); }

    // Main thread.
    bool disconnectPhoneDevice(const QString& deviceUUID);
    void clearInScreenLock();
    void checkStoragePhone();
    void refreshDeviceDesc(PCSyncDevice& phone) const;
    void connectFailedAlways(const PCSyncDevicePtr& phone);

    // The device framework's reports, on its threads.
    bool answers(Method method) const override;
    void deviceDetected(const PCDevicePtr& device) override;
    void deviceDetected_New(const PCDevicePtr& device, const QVariantMap& data) override;
    void deviceVanished(const PCDevicePtr& device) override;
    void deviceStatus(const PCDevicePtr& device, bool APKStatus, const OBLError& error) override;
    // The dictionary reaches the device delegate on the main thread, with no phone.
    void deviceBaseInfo(const PCDevicePtr& device, const QVariantMap& data) override;
    // The phone's own requests, answered on the framework thread.
    void deviceSyncStarted(const PCDevicePtr& device) override;
    void deviceSyncStopped(const PCDevicePtr& device) override;
    // The codes of the mount step's conflict and playlist rows, for a phone
    // made for the report alone (never listed).
    void deviceConnectMtpError(const PCDevicePtr& device, const OBLError& error) override;
    std::optional<QVariantMap> queryWifiAuth(const QString& key) override;
    void deviceSavePair(const QString& key, const QString& username, const QString& password) override;

    // The audio-disc controller's reports, on the thread it runs on.
    void audioDiscDetected(const QString& volumeName, const QString& bsdName, const QString& volumePath) override;
    void audioDisappeared(const QString& volumeName, const QString& bsdName, const QString& volumePath) override;
    QList<PCCDDevicePtr> audioCDArray() const { return m_audioDiscs.audioCDArray(); }

    // Main-thread relays of the phone's sync requests.
    void deviceTryToSyncFailed(const PCSyncDevicePtr& phone);
    void deviceTryToStopSync(const PCSyncDevicePtr& phone);
    void deviceSyncNoStorgae(const PCSyncDevicePtr& phone);

    // The device catalogue, as the connector has it.
    QString currentVersionOfDeviceFile() const;
    QString localPathOfDeviceFile() const;
    // A phone model's picture from the device-picture folder (kind 1 small).
    std::optional<QImage> getDeviceImage(int kind, quint32 pid, const QString& deviceUUID) const;
    // The phone's pictures from the device database, fetched from the phone
    // first when asked and none are stored.
    void queryDeviceImage(PCSyncDevice& phone, bool forcrQuery) const;
    // A thumbnail of a photo or video on the current phone; empty when none.
    QByteArray getThumbnail(const QString& mediaPath, qint64 mediaModifyDate, qint64 mediaSize,
                            const QVariantMap& otherData) const;

private:
    // Main-thread steps.
    void deviceConnected(const PCDevicePtr& device, const QVariantMap* data);
    // Off the main thread: the device database opened there, not on the main
    // thread at the connection's step.
    static void openDeviceDatabaseHere();
    void connectFailed(const QString& deviceUUID, const OBLError& error);
    void deviceDisconnected(const QString& deviceUUID);
    // Stops the transfer runner's task when it is this phone's (or its phone
    // is not known); a task for another phone goes on.
    static void stopTaskOf(const PCSyncDevicePtr& phone);
    // Main thread: files what the mount's worker measured.
    void mountFinished(const PCSyncDevicePtr& phone, const std::array<quint64, 7>& measured);
    // Codes 36, 37, 46: the applications that hold the phone, or none known.
    void connectConflict(const PCSyncDevicePtr& phone, PCDevice& device, bool markConflict);
    // Worker steps.
    void deviceReady(const PCDevicePtr& device);
    void deviceMount(const PCSyncDevicePtr& phone);
    void startWorker(void (PCDeviceMgr::*step)(const PCDevicePtr&), const PCDevicePtr& device);
    void startMountWorker(const PCSyncDevicePtr& phone);
    // Hops to the main thread without waiting (inline when already there).
    static void onMainThread(std::function<void()> work);
    // A main-thread step; dropped when the manager is gone by then.
    void hop(std::function<void()> step);
    void addWorker(std::function<void()> work);

    std::unique_ptr<DeviceConnector> m_deviceConnector;
    std::unique_ptr<PCCDController> m_audioDiscController;
    mutable std::recursive_mutex m_deviceCondition;
    QList<PCSyncDevicePtr> m_phoneDeviceArray;
    std::atomic<bool> m_storageDeviceExisted{false};
    std::atomic<PCDeviceDelegate*> m_deviceDelegate{nullptr};
    std::atomic<PCFilesDelegate*> m_filesDelegate{nullptr};
    std::atomic<PCMediaDelegate*> m_mediaDelegate{nullptr};
    std::atomic<bool> m_isAppClosing{false};
    std::recursive_mutex m_monitoringLock;
    PCAudioDiscList m_audioDiscs;

    // The ready and mount threads, with the flag each sets when done so that
    // finished ones are joined as new ones start.
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex m_workersLock;
    std::vector<Worker> m_workers;
};
