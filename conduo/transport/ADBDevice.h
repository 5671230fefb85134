#pragma once
// A phone reached over USB through adb: its identity by USB serial and
// location, adb commands addressed to that serial, local port forwards to
// the phone, and the on-phone application's check, installation and start
// (preparation). The USB device kinds (mass storage, MTP) derive from it and
// supply the forwarding, the service channel and the release, which the base
// only names.
//
// Every operation runs on its caller's thread and blocks for its adb
// commands and service calls. lock() guards the availability and the
// connection steps that depend on it; the flags read across threads are
// atomics.
#include "DCDevice.h"

#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <mutex>
#include <optional>

class USBScanner;

class ADBDevice : public DCDevice
{
public:
    // On-phone names.
    static const QString AndroidPackage;       // "com.pavex.android.zelto.sync"
    static const QString RuvPackage;           // "RuvZeltoSync"
    static const QString AndroidServiceAction; // "com.pavex.android.pavexconnect.INIT_SERVICE"
    static const QString RuvServiceAction;     // "com.pavex.ruv.pavexconnect.START_SERVER"
    static const QString SyncToolAction;       // "com.zelto.intent.action.START_PAVEXSYNCTOOL"
    static const QString AndroidServiceSocket; // "localabstract:pavexsyncupserver"
    static const QString RuvServiceSocket;     // "localabstract:pavex_sync_ruv_server"
    static constexpr int serviceRemotePort = 9088;
    // Local forwards stay below this port.
    static constexpr int localPortLimit = 20000;

    // What the desktop's system reports of itself where the phone's handling
    // depends on it: newer than 10.6, older than 10.11.
    static constexpr int gestaltSystemVersion = 0x1090; // "sysv"
    static constexpr int gestaltSystemVersionMinor = 9; // "sys2"

    // initWithDeviceID:locationID:andTimestamp:
    ADBDevice(const QString& deviceID, quint32 locationID, double timestamp);
    ~ADBDevice() override;

    std::recursive_mutex& lock() const { return m_lock; }
    QString deviceID() const { return m_deviceID; }
    quint32 locationID() const { return m_locationID; }
    int forwardPort() const { return m_forwardPort; }
    quint32 pid() const override { return m_pid; }
    void setPid(quint32 pid) { m_pid = pid; }
    // During mode detection the whole catalogue, afterwards the phone's own entry.
    QVariantMap deviceDict() const;
    void setDeviceDict(const QVariantMap& dict);
    // Not owned; outlives the device's use by the connection sequence.
    USBScanner* scanner() const { return m_scanner; }
    void setScanner(USBScanner* scanner) { m_scanner = scanner; }
    QString serialNumber() const;
    void setSerialNumber(const QString& serial);
    bool isAcmDevice() const { return m_isAcmDevice; }
    bool isRealAcmDevice() const { return m_isRealAcmDevice; }
    bool isRUVDevice() const { return m_isRUVDevice; }
    bool isScreenLock() const { return m_isScreenLock; }
    bool isSpecialVersion() const { return m_isSpecialVersion; }
    bool bIsOdmDevice() const { return m_bIsOdmDevice; }
    void setBIsOdmDevice(bool odm) { m_bIsOdmDevice = odm; }
    bool isAPKPrepared() const { return m_isAPKPrepared; }
    QString getUUID() const { return m_deviceID; }

    // adb with "-s", deviceID() in front of the arguments (as the
    // scanner's runner: null output and error 3, 4 or 5 on failure).
    QString executeAdbTask(const QStringList& args, int timeout, OBLError* error) const;

    // Forwards a local port (claimed in the scanner's port table, moved on
    // past busy ones) to the phone's TCP port, or to the service's abstract
    // socket for 9088; local is updated in place.
    bool forwardPort(int* local, int remote);
    bool forward9088(int* local);

    bool getOsType() override;
    bool deviceIsRuv() override;
    bool deviceIsRuv(OBLError* error) override;
    bool deviceIsAcm() override { return m_isAcmDevice; }
    void judgeACM(bool judge);
    std::optional<QStringList> getMid_Cid() override;

    // The on-phone application.
    QString getApkVersion(OBLError* error);
    bool getIsDeviceOwner(OBLError* error);
    // 1 installed with the system, 2 installed, 0 not installed, -1 failed.
    int isApkInstalled(OBLError* error);
    bool startAndroidZeltoSync(OBLError* error);
    bool installAndroidZeltoSyncWithDashR(bool dashR, OBLError* error);
    bool isApkAlive(OBLError* error);
    bool waitApkToLive(int count, OBLError* error);
    bool prepareApkForConnection(OBLError* error);
    bool judgeScreenLock();
    bool sendApkByAcm(const QString& path, OBLError* error);
    void doSpecialAction();

    bool fixup(OBLError* error) override;
    bool fixup2(OBLError* error) override;

    static qint64 getVersionNumberByString(const QString& version);
    // 1: local newer within the same main version; 0: the same; -1: the
    // phone's newer; -2: the local main version is higher.
    static int isDeviceNewest(const QString& local, const QString& device);
    static QStringList normaliseValuesFromArray(const QStringList& parts);

    bool setupDevice() override;
    void enableDevice(double timestamp);
    virtual void disableDevice(double timestamp, bool closeApp);
    // {"WQPhone": "TRUE"/"FALSE", "DeviceModel": the model}.
    std::optional<QVariantMap> getDeviceModel() override;
    bool isWQPhone(quint32 pid, const QString& mid, const QString& cid) const;
    void setDeviceAddress(int port);
    virtual int deviceOwnSocket(int socket) const;

    // What the device kinds supply.
    virtual bool doForwarding();
    virtual void startFDHandler();
    virtual void stopFDHandler();
    virtual void readyToSync();
    virtual void releaseDevicePorts();
    virtual void releaseDeviceHandler();
    virtual void releaseLibmtp();
    virtual void releaseOnlyLibmtp();
    // Closes the service channel's sockets (before a repair).
    virtual void cleanUp();
    // The upgrade over the serial bridge: the kinds with a phone volume to
    // upload to answer initApkUpgrade (the mount point, empty when there is
    // none; entered: an upgrade mode was switched on for it).
    virtual bool answersInitApkUpgrade() const { return false; }
    virtual QString initApkUpgrade(bool* entered);
    virtual void initApkUpgradeEnd();

    bool isEqual(const ADBDevice& other) const { return m_deviceID == other.m_deviceID; }
    size_t hash() const;

protected:
    // What a phone socket channel asks of the device that runs it (the MTP and
    // mass-storage devices), and through it of the scanner.
    class ChannelOwner;

private:
    QString runUntil(const QStringList& args, const QStringList& accepted, OBLError* error);
    QString packageName() const;
    QString packagePath(bool dashR) const;
    bool installPackage(const QString& path, OBLError* error);

    mutable std::recursive_mutex m_lock;
    const QString m_deviceID;
    const quint32 m_locationID;
    std::atomic<int> m_forwardPort{0};
    std::atomic<quint32> m_pid{0};
    std::atomic<USBScanner*> m_scanner{nullptr};
    mutable std::mutex m_fieldsLock;
    QVariantMap m_deviceDict;
    QString m_serialNumber;
    std::atomic<bool> m_isAPKPrepared{false};
    std::atomic<bool> m_isDeviceSetup{false};
    std::atomic<bool> m_isRUVDevice{false};
    std::atomic<bool> m_isAcmDevice{false};
    std::atomic<bool> m_isRealAcmDevice{false};
    std::atomic<bool> m_isScreenLock{false};
    std::atomic<bool> m_isSpecialVersion{false};
    std::atomic<bool> m_bIsOdmDevice{false};
};

using ADBDevicePtr = std::shared_ptr<ADBDevice>;
