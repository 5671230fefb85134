#pragma once
// The firmware-update side's view of the phones: the firmware mode of the
// connected phone, the carrier phones' device table with their stored
// statuses, the home information of the phone last detected, and the work
// mode (update or repair) of the whole firmware client. The delegate (the
// main view controller) is told of phones plugged, mounted and gone.
//
// Once attached to the firmware client, the carrier registry is its source:
// it hears the registry's phones plugged and gone (as the registry's
// delegate) and answers statuses, the device table, the mode, the home
// information and the current phone from the registry wherever the registry
// knows the phone. An ordinary phone mounted by the device manager is
// followed here as well (deviceMounted, deviceGone), so that the Home page
// shows it; the setters keep values of their own for phones the registry
// does not know.
#include "OBLMainThread.h"
#include "WQDeviceManager.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <mutex>

class DownloadManager;
class FlashRomManager;
class FOTAClient;
class OBLOperationQueue;
class PCSyncDevice;
using PCSyncDevicePtr = std::shared_ptr<PCSyncDevice>;

// Posted on the main thread whenever a status is stored; object: a
// QVariantList of the serial number and the status (an int).
inline constexpr char FOTA_StatusChanged_Notification[] = "FOTA_StatusChanged_Notification";

// Told on the main thread. A delegate overrides the events it follows; the
// others are dropped.
class FOTADeviceMgrDelegate
{
public:
    virtual ~FOTADeviceMgrDelegate() = default;
    virtual void devicePlugged(const QVariantMap& homeInfo) { (void)homeInfo; }
    virtual void deviceUnPlugged() {}
    virtual void deviceMounted() {}
    virtual void firstShowWq(const QVariantMap& data) { (void)data; }
};

class FOTADeviceMgr : public WQDeviceDelegate
{
public:
    // getOsModeType: no phone, its normal system, update mode, bootloader mode.
    enum OsMode : int { OsModeNone = 0, OsModeNormal = 1, OsModeUpdate = 2, OsModeBootloader = 3 };
    // setWorkMode.
    enum WorkMode : int { WorkModeRepair = 0, WorkModeUpdate = 1 };
    // The firmware statuses the windows and the Home page act on; 30 to 34
    // are the same steps of a repair as 20 to 24.
    enum Status : int {
        StatusNone = 0,
        StatusUpToDate = 1,
        StatusDownloading = 3,
        StatusDownloaded = 4,
        StatusDownloadFailed = 5,
        StatusUpgradeAvailable = 20,
        StatusUpgradeReady = 21,
        StatusUpgrading = 22,
        StatusUpgradeCompleted = 23,
        StatusUpgradeFailed = 24,
        StatusRepairAvailable = 30,
        StatusRepairReady = 31,
        StatusRepairing = 32,
        StatusRepairCompleted = 33,
        StatusRepairFailed = 34,
    };

    static std::shared_ptr<FOTADeviceMgr> sharedFOTADeviceMgr();

    // The phone the registry currently handles: the one set, else the one
    // whose home information it holds, else the UUID of the device
    // manager's current phone; empty without one.
    QString getCurrentSerialNumber() const;
    void setCurrentSerialNumber(const QString& serialNumber);

    // The home information of the phone last detected: "SerialNumber",
    // "DeviceName", "AndroidVersion", "ZeltoVeldraVersion", "SoftwareNumber",
    // "PhoneNumber", "Status" (the status as text), "Version", "WQPhone"
    // ("TRUE" or "FALSE") and "device" (the PCDevicePtr); empty when none.
    QVariantMap getHomeInfo() const;
    void setHomeInfo(const QVariantMap& homeInfo);

    void setFotaDeviceMgrDelegate(FOTADeviceMgrDelegate* delegate);
    FOTADeviceMgrDelegate* fotaDeviceMgrDelegate() const;
    int getOsModeType() const;
    void setOsModeType(int mode);

    // The stored status of that phone; StatusNone when none is stored.
    int getStatus(const QString& serialNumber) const;
    // Stores it and posts FOTA_StatusChanged_Notification on the main
    // thread (at once there, queued from another thread).
    void setStatus(const QString& serialNumber, int status);

    // The carrier device table, one map per phone ("SerialNumber",
    // "DeviceName", "Status", ...).
    QVariantList getWQDeviceList() const;
    void setWQDeviceList(const QVariantList& rows);

    // Update (1) or repair (0); check-ins and later steps run in that mode.
    void setWorkMode(int mode);
    int workMode() const;

    // A stored status shown in the family of a window's work mode: repair
    // steps (30 to 34) read as the update steps (20 to 24) in update mode,
    // and the other way round in repair mode; every other status as it is.
    static int deviceStatusFix(int status, int workMode);

    // The registry's answers while it is attached; without it the device
    // table set here stands in where it can (a row, its version, deleting
    // it), and there is no first-show information, product id or stored
    // product id.
    QVariantMap getIsFirstShow() const;
    qint64 getCurrentPid() const;
    QString getPidBySerialNumber(const QString& serialNumber) const;
    QVariantMap getDevice(const QString& serialNumber) const;
    // The version the phone runs now (after a flash).
    void set2Version(const QString& version, const QString& serialNumber);
    // Forgets the phone, and with deleteDownload its downloaded firmware;
    // false when there is no such phone or the registry could not delete it.
    bool deleteWQDevice(const QString& serialNumber, bool deleteDownload);

    // The engine's registry and step managers the windows read (their
    // m_lastError); null while no registry is attached.
    WQDeviceManager* deviceMgr() const;
    DownloadManager* downloadMgr() const;
    FlashRomManager* flashRomMgr() const;

    // Main thread, on every mount the main view controller finishes: builds
    // the home information of the device manager's current phone, sets the
    // mode to its normal system and tells the delegate devicePlugged, then
    // deviceMounted, on the main thread. The phone's base information is
    // asked off the main thread (a phone may take long to answer), so this
    // happens once that answer is in, unless the phone went meanwhile.
    void deviceMounted();
    // Main thread, when a phone leaves: back to no phone and no home
    // information, and the delegate is told deviceUnPlugged. A serial number
    // of another phone than the one held is ignored; empty means the one held.
    void deviceGone(const QString& serialNumber = {});

    // Makes this the registry's delegate and the registry its source (the
    // application does it once the device manager's connector exists); the
    // client is not kept alive by it.
    void attachRegistry(const std::shared_ptr<FOTAClient>& client);

    // The registry's notices, relayed to the delegate on the main thread
    // (firstShowWq on the scanner's thread, as it comes).
    void devicePlugged(const QVariantMap& homeInfo) override;
    void deviceUnPlugged() override;
    void firstShowWq(const QVariantMap& firstShowInfo) override;

    FOTADeviceMgr();
    // Joins the base-information question still running; no longer the
    // registry's delegate.
    ~FOTADeviceMgr() override;

private:
    // The registry's client while it lives and is attached.
    std::shared_ptr<FOTAClient> client() const;
    WQDeviceManager* registry(const std::shared_ptr<FOTAClient>& client) const;
    QVariantMap homeInfoOf(const PCSyncDevicePtr& phone, const QVariantMap& baseInfo) const;
    void mountedWithBaseInfo(const PCSyncDevicePtr& phone, const QVariantMap& baseInfo, quint64 generation);

    mutable std::mutex m_mutex;
    std::weak_ptr<FOTAClient> m_client;
    FOTADeviceMgrDelegate* m_delegate = nullptr;
    int m_osModeType = OsModeNone;
    int m_workMode = WorkModeUpdate;
    QString m_currentSerialNumber;
    QVariantMap m_homeInfo;
    // The device UUID of the phone whose home information is shown: the
    // registry may file a phone under its encoded serial number instead.
    QString m_homeInfoPhone;
    QVariantList m_wqDevices;
    QHash<QString, int> m_statuses;
    // Counts mounts and departures: a base-information answer that comes
    // back after a newer one is dropped.
    quint64 m_generation = 0;
    QString m_pendingSerialNumber;
    // Hops before the queue: the queue goes (joined) first, so no running
    // question hops through gone hops.
    OBLMainThreadHops m_hops;
    std::unique_ptr<OBLOperationQueue> m_baseInfoQueue;
};
