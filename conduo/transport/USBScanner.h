#pragma once
// The USB side of device detection. A monitor thread ("USB Events Monitor")
// learns of the catalogue's phones from a USBEventSource (udev): those
// present at the start, then every arrival and removal. Each becomes a small
// record handed to the process-wide DeviceQueue, whose operation runs the
// plug handling (the connection sequence) or the unplug handling, one at a
// time per scanner (its object lock). The scanner keeps the device objects
// by USB location in two tables: managed (in OBL mode; while one of them is
// still plugged, further phones are ignored) and cached (detected, not in
// OBL mode). A plug's handling runs only after every unplug queued before it.
//
// The monitor helper's scanner subclass replaces the ADB-server operations
// and the targets of the plug and unplug operations, which are virtual for
// it.
//
// Reports go to the delegate (the entry object) and to the firmware-update
// delegate on the thread that raises them; nothing is hopped to the main
// thread. The scanner starts, owns and joins every thread of its own: the
// monitor, the preparations and the re-plug waits; its queued operations are
// waited for before it goes.
#include "FOTADeviceConnector.h"
#include "LocalPortTable.h"

#include "OBLNotificationCenter.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <mutex>

// USB monitoring, the device tables and the connection sequence.
#include "ADBDevice.h"
#include "AcmSocketDelegate.h"
#include "USBEventSource.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <thread>

class ADBScannerDelegate;
class MTPDevice;
class OBLError;
class OBLOperation;
class OBLNotification;
class PCAcmSocketDevice;
class VolumeService;

inline const QString SHOW_SC_MESSAGE = QStringLiteral("SHOW_SC_MESSAGE");
// Object: the device (a PCDevicePtr).
inline const QString SHOW_NO_STORAGE_MESSAGE = QStringLiteral("SHOW_NO_STORAGE_MESSAGE");

class USBScanner : public AcmSocketDelegate
{
public:
    // A plain scanner: no delegate, observes nothing, never started.
    USBScanner();
    // The delegate is not owned and may be null (the monitor helper's
    // scanner). Observes "PCSETFOTADELEGATE", "SHOW_SC_MESSAGE" and
    // "SHOW_NO_STORAGE_MESSAGE" on the default notification centre.
    explicit USBScanner(ADBScannerDelegate* delegate);
    // Stops observing, waiting out a notification being handled on another thread.
    virtual ~USBScanner();
    USBScanner(const USBScanner&) = delete;
    USBScanner& operator=(const USBScanner&) = delete;

    // A start restarts the adb server and reads the catalogue before its
    // monitor thread runs; a stop that comes meanwhile ends it: the start
    // gives up at its next step and starts no thread. A stop waits for a
    // start in progress to give up (one adb command at most).
    void startMonitoring(bool full);
    void stopMonitoring(bool all);
    // Makes a start in progress give up at its next step, without waiting
    // for it; starts made afterwards run as usual. Any thread.
    void interruptStart();
    // After the Mac wakes: the device is dropped as if unplugged.
    void deviceVanishFromWakeup(const PCDevicePtr& device);

    // The device catalogue: its version, its cache path, its entries.
    QString currentVersionOfDeviceFile() const;
    QString localPathOfDeviceFile() const;
    QVariantMap getDeviceXmlDict() const;
    // Loads the catalogue (nothing changes when there is none).
    void initDeviceXml() const;
    // The catalogue's "HideUMSVolumes".
    bool hideUMSVolumes() const;
    // A new MTP device (the uncached kind) in the cached table at the
    // location; a cached one there lets go of its MTP session first.
    std::shared_ptr<MTPDevice> getMTPDevice(quint32 locationID, const QString& serialNumber, double timestamp);

    // The adb runner (class-level, see AdbRunner) and the local port table.
    static QString executeAdbTask(const QStringList& arguments, int timeoutSeconds, OBLError* error);
    static void setDeviceRuv(bool ruv);
    static bool getDeviceRuv();
    static void killADBProcess();
    static void killProcess(const QString& name);
    static void initAdbState(const QString& key, const QVariant& value);
    static QVariant readAdbState(const QString& key);
    // False while the server that answers is the user's (see
    // AdbRunner::keepToOwnServer): it is neither restarted nor stopped.
    bool needToKillADB() const;
    LocalPortTable& portTable() { return m_portTable; }
    // Failed MTP detections in a row (the MTP device counts them).
    std::atomic<int>& mtpNoRawDeviceFoundCount() { return m_mtpNoRawDeviceFoundCount; }

    // What the monitor helper's subclass replaces.
    virtual bool stopADBServer();
    virtual bool startADBServer();
    virtual bool restartADBServer();
    // The targets of the queued plug and unplug operations (plug and unplug records).
    virtual void USBDeviceDetected(const QVariantMap& plugRecord);
    virtual void USBDeviceVanished(const QVariantMap& unplugRecord);

    // Notification handlers.
    // "PCSETFOTADELEGATE": the notification's object becomes the
    // firmware-update delegate.
    void setFOTADelegate(const OBLNotification& notification);
    // "SHOW_SC_MESSAGE": a phone reported a locked screen.
    void scMessage();
    // "SHOW_NO_STORAGE_MESSAGE": the device reported that it has no storage.
    void noStorageMessage(const OBLNotification& notification);

    // The firmware-update delegate while it lives, else null (for identity).
    const FOTADeviceConnector* fotaDelegate() const;

    // ---- USB monitoring and the device tables
    using DeviceTable = std::map<quint32, ADBDevicePtr>;
    using EventSourceFactory = std::function<std::unique_ptr<USBEventSource>()>;
    static const char* const monitorThreadName; // "USB Events Monitor"
    // Where scanners started from now on learn of USB devices; null: udev.
    static void setEventSourceFactory(EventSourceFactory factory);
    // The phone maker's USB vendor id ("USBVendorID" in Conduo's Info.json).
    static quint16 makerVendorID();
    // The catalogue entry of a product id; empty when there is none.
    static QVariantMap catalogueEntry(const QVariantMap& catalogue, quint32 productID);

    // Process-wide: a phone is plugged (cleared by any removal), and the time
    // (seconds since 1970) of the plug being handled.
    static bool isPluggin();
    static double getCurrentPluginTimespan();

    DeviceTable managedDevices() const;
    DeviceTable cachedDevices() const;
    // Guards the two tables.
    std::recursive_mutex& lock() const { return m_lock; }
    ADBDevicePtr findDeviceByLocationID(quint32 locationID) const;
    ADBDevicePtr findManagedDeviceByLocationID(quint32 locationID) const;
    // The monitor has reported the phones present at its start.
    bool monitorInitialized() const { return m_monitorInitialized; }
    bool isInUnplugRunloop() const { return m_isInUnplugRunloop; }
    void setIsInUnplugRunloop(bool value) { m_isInUnplugRunloop = value; }

    // The on-phone application packages among Conduo's resources.
    QString localAPKVersion() const;
    QString localAPKMajorVersion() const;
    QString localAPKPath() const;
    QString localAPKVersion2() const;
    QString localAPKMajorVersion2() const;
    QString localAPKPath2() const;
    QString localPKGVersion() const;
    QString localPKGMajorVersion() const;
    QString localPKGPath() const;

    // Queue hops of the monitor: plug record {"pid", "locationID",
    // "timestamp", "serialNumber", "devnum"}, unplug record {"locationID", "timestamp"}.
    void USBDevicePlugin(const QVariantMap& plugRecord);
    void USBDeviceUnplug(const QVariantMap& unplugRecord);
    void USBDeviceVanished(quint32 locationID, double timestamp, bool closeApp);

    // ---- The connection sequence
    void USBDeviceDetected(quint32 locationID, quint32 productID, const QString& serialNumber, double timestamp);
    ADBDevicePtr getUMSDevice(quint32 locationID, const QString& serialNumber, double timestamp);
    // From the device's service channel thread.
    void deviceEnteredOBL(const ADBDevicePtr& device);
    void deviceLeftOBL(const ADBDevicePtr& device, bool notifyApp);
    bool prepareDevice(const ADBDevicePtr& device);
    void deviceSyncStarted(const PCDevicePtr& device);
    void deviceSyncStopped(const PCDevicePtr& device);
    // Error reports. A re-plug wait: the device, the plug it belongs to
    // (datePlug then) and the error to report unless another plug comes.
    struct PlugWaitRecord
    {
        ADBDevicePtr device;
        double dt = 0;
        OBLError error;
    };
    void notifyErrorToUI(const OBLError& error);
    // Runs on a thread of its own (startWaitAnotherPlug2).
    void waitAnotherPlug2(const PlugWaitRecord& record);
    void startWaitAnotherPlug2(const PlugWaitRecord& record);
    // The time (seconds since 1970) of the latest plug handling.
    double datePlug() const { return m_datePlug; }
    bool isOBLMonitorLaunched() const;
    void launchOBLMonitor(bool force);

    // ---- The ACM bridge: the serial tunnel of the phone served over its
    // cdc_acm line (one at a time), made when such a phone is detected and
    // shut down when it goes.
    std::shared_ptr<PCAcmSocketDevice> acmDevice() const;
    // The last channel id given out per phone serial, so that a new tunnel
    // for the phone goes on from there.
    void _setSocketId(const QString& serialNumber, int sockedId) override;
    // Whether a phone is plugged (isPluggin()).
    bool _IsDeviceInOBL() override;

protected:
    ADBScannerDelegate* delegate() const { return m_delegate; }
    // Runs send on the firmware-update delegate when there is one still
    // alive; false otherwise.
    bool sendToFOTADelegate(const std::function<void(FOTADeviceConnector&)>& send) const;

private:
    // ---- USB monitoring
    // Ends the monitor thread (waiting for it).
    void cancelMonitor();
    void monitorBody(USBEventSource& source);
    // Disks of the managed mass-storage phone: each new one is mounted on a
    // worker; one that goes leaves the device's lists.
    void watchDisks();
    void peekDisk(const QString& bsdName, quint32 locationID);
    void diskDisappears(const QString& bsdName);
    void devicePlugged(const USBDeviceEvent& event);
    void deviceUnplugged(const USBDeviceEvent& event);
    void readLocalApplications();
    // A plug's operation waits for every unplug's still unfinished.
    enum class QueuedHandling { Plug, Unplug };
    void queue(void (USBScanner::*action)(const QVariantMap&), const QVariantMap& record, QueuedHandling handling);
    // A thread of the scanner's own, joined at the latest when it stops.
    void startWorker(std::function<void()> body);
    void joinWorkers();
    void waitForOperations();
    // Ends every pause and makes a running connection sequence give up.
    void requestStop();
    // Sleeps on the clock; false when the scanner is being torn down.
    bool pause(std::chrono::milliseconds duration);
    bool isStopping() const { return m_stopping; }
    void putDevice(quint32 locationID, const ADBDevicePtr& device);
    void reportStatus(const PCDevicePtr& device, bool ok, const OBLError& error);
    void endSequence();
    // Opens the phone's serial line through the bridge and points the
    // device's service address at the tunnel; false ends the sequence.
    bool connectAcmBridge(const ADBDevicePtr& device, quint32 locationID, const QString& serialNumber);
    // The MTP road and the locked-screen road of the sequence. The MTP road
    // gives the device for the common part, or null when the sequence ends
    // (atOnce: without its closing log lines); pending is the re-plug wait
    // to start later.
    std::shared_ptr<MTPDevice> connectMtpPhone(const QVariantMap& catalogue, const QVariantMap& entry,
                                               quint32 locationID, quint32 productID, const QString& serialNumber,
                                               double timestamp, std::optional<PlugWaitRecord>* pending,
                                               bool* atOnce);
    void screenLockedPhone(quint32 locationID, quint32 productID, const QString& serialNumber, double timestamp);
    // Shuts the bridge down (outside every lock of the scanner: its threads
    // call back into the scanner) and forgets it.
    void dropAcmDevice(const std::shared_ptr<PCAcmSocketDevice>& bridge);

    mutable std::mutex m_catalogueLock;
    mutable std::optional<QVariantMap> m_supportedDeviceDict;
    mutable QString m_deviceFileVersion;
    mutable bool m_hideUMSVolumes = false;

    mutable std::recursive_mutex m_lock;
    DeviceTable m_managedDevices;
    DeviceTable m_cachedDevices;
    std::recursive_mutex m_objectLock;
    // The monitor thread and its source; the starts in progress and the stops
    // requested so far, which a start compares between its steps.
    std::mutex m_monitorLock;
    std::condition_variable m_startsChanged;
    int m_startsRunning = 0;
    quint64 m_stopRequests = 0;
    std::thread m_monitor;
    std::unique_ptr<USBEventSource> m_source;
    std::shared_ptr<VolumeService> m_volumes;
    quint64 m_volumesListener = 0;
    std::atomic<bool> m_monitorInitialized{false};
    // Locations of the catalogue's devices by device path, for their removal.
    std::map<QString, quint32> m_locations;
    QVariantMap m_supportedDevices;
    // Workers and queued operations.
    std::mutex m_workersLock;
    std::condition_variable m_workersChanged;
    std::list<std::thread> m_workers;
    std::list<std::thread::id> m_finishedWorkers;
    std::vector<std::shared_ptr<OBLOperation>> m_operations;
    // The unplug operations among them, until they have finished.
    std::vector<std::shared_ptr<OBLOperation>> m_pendingVanishes;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_isInUnplugRunloop{false};
    std::atomic<bool> m_mtpConnected{false};
    std::atomic<double> m_datePlug{0};
    // The USB device number of the plug being handled (0: unknown), so that
    // the MTP device opens that phone and no other.
    std::atomic<quint8> m_plugDevnum{0};
    mutable std::mutex m_localLock;
    QVariantMap m_localApplications;

    ADBScannerDelegate* const m_delegate = nullptr;
    std::shared_ptr<OBLNotificationCenter> m_center;
    QList<OBLNotificationCenter::ObserverId> m_observers;
    mutable std::mutex m_fotaLock;
    std::shared_ptr<FOTADeviceConnector::Link> m_fotaDelegate;
    LocalPortTable m_portTable;
    std::atomic<int> m_mtpNoRawDeviceFoundCount{0};
    // The bridge and the channel ids by serial; never held while the
    // bridge is shut down.
    mutable std::mutex m_acmLock;
    std::shared_ptr<PCAcmSocketDevice> m_acmDevice;
    std::map<QString, int> m_dicSocketId;
};
