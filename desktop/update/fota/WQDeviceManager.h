#pragma once
// The carrier device registry: every carrier phone ever connected (name,
// numbers, versions, firmware status) in wqdevices.db, the check-in values
// last read from each in deviceCheckin.plist, and the state of the phone
// connected now (mode, key, home information). It is the firmware side's
// scanner delegate (through its FOTADeviceConnector): arrivals run in order
// on one worker of its own, and the facade (its delegate) hears of phones
// plugged and gone on the main thread.
//
// Every database block holds the registry's recursive mutex and runs on its
// one connection; status changes are announced with
// "FOTA_StatusChanged_Notification" on the main thread.
//
// The registry key of a phone is its USB serial, as the scanner and adb
// name it; that is what leaves the registry (currentSerialNumber, the rows'
// "SerialNumber", the home information). Only the stored form is scrambled:
// wqdevices.db, deviceCheckin.plist, the download list and the unzip folders
// hold Basilo::encodeString of the serial, and since that output may hold
// NUL, "/" or lone surrogates it is written as the lowercase hex of its
// UTF-16 units (storedKey / serialOfStored; keyText / textKey for any
// encoded text, the device names too).
#include "ScannerDelegate.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class FOTADeviceConnector;
class OBLOperationQueue;
class WSZeltoCheckIn;
using WSZeltoCheckInPtr = std::shared_ptr<WSZeltoCheckIn>;

// The facade's side (FOTADeviceMgr); told on the main thread, except
// firstShowWq on the scanner's thread.
class WQDeviceDelegate
{
public:
    virtual ~WQDeviceDelegate() = default;
    virtual void devicePlugged(const QVariantMap& homeInfo) = 0;
    virtual void deviceUnPlugged() = 0;
    virtual void firstShowWq(const QVariantMap& firstShowInfo) = 0;
};

class WQDeviceManager : public ScannerDelegate
{
public:
    // modeType.
    enum Mode : int { ModeNone = 0, ModeNormal = 1, ModeTud = 2, ModeFastboot = 3 };
    // The product id of a phone in fastboot or Tud mode.
    static constexpr qint32 FastbootPid = 0x0FF0;

    // Opens <working folder>/wqdevices.db, resets the statuses an
    // interrupted run left (3 → 20, 22 → 4, 32 → 0), loads
    // deviceCheckin.plist and builds the support list from the catalogue.
    WQDeviceManager();
    // Stops the arrival worker (joined) before the connector goes.
    ~WQDeviceManager() override;

    // A stored text of an encoded value (lowercase hex of the UTF-16 units),
    // and back.
    static QString keyText(const QString& encoded);
    static QString textKey(const QString& stored);
    // The phone number a phone answered, as the registry keeps and the
    // windows show it: empty for none, and for the phone service's
    // placeholder "unknown PhoneNumber TBD" (a phone that knows no number).
    static QString phoneNumberOf(const QString& answered);
    // The stored form of a registry key (keyText of its encoded serial), and
    // back.
    static QString storedKey(const QString& serialNumber);
    static QString serialOfStored(const QString& stored);

    // --- stored state ---------------------------------------------------
    QVariantList getWQDeviceList();
    QVariantMap getDevice(const QString& key);
    bool addWQDevice(const QVariantMap& homeInfo, const PCDevicePtr& dcDevice);
    bool deleteWQDevice(const QString& key, bool deleteDownload);
    void setStatus(int status, const QString& forDevice);
    int getStatusForDevice(const QString& key);
    void setNewVersion(const QString& version, const QString& forDevice);
    void set2Version(const QString& version, const QString& forDevice);
    QString getPidBySerialNumber(const QString& key);
    bool saveCheckInData(const WSZeltoCheckInPtr& data, const QString& forDevice);
    WSZeltoCheckInPtr restoreCheckInDataForDevice(const QString& key);
    PCDevicePtr getPCDevice(const QString& key) const;
    void postNotification(const QVariantList& object);
    QVariantMap getSupportWQPhoneList();

    // --- the connected phone ----------------------------------------------
    int getOsModeType() const { return m_modeType.load(); }
    void setOsModeType(int mode) { m_modeType.store(mode); }
    QVariantMap getHomeInfo() const;
    QVariantMap getIsFirstShow() const;
    QString currentSerialNumber() const;
    void setCurrentSerialNumber(const QString& key);
    qint32 currentPid() const { return m_currentPid.load(); }
    void setCurrentPid(qint32 pid) { m_currentPid.store(pid); }
    QString currentMid() const;
    QString currentCid() const;
    QString currentBootloader() const;
    bool isWqPhone() const { return m_isWqPhone.load(); }
    bool isDetectOK() const { return m_isDetectOK.load(); }
    bool isAcmDevice() const { return m_isAcmDevice.load(); }
    void setPCDevice(const QString& key, const PCDevicePtr& device);
    QVariantMap supportFOTAList() const;
    FOTADeviceConnector* deviceConnector() const { return m_deviceConnector.get(); }
    WQDeviceDelegate* wqDeviceDelegate() const { return m_delegate.load(); }
    void setWqDeviceDelegate(WQDeviceDelegate* delegate) { m_delegate.store(delegate); }
    // Whether the last phone detected in its normal system runs RUV (picks
    // the adb build).
    static bool getIsRuv();

    // --- identification and detection (ScannerDelegate) -------------------
    bool answers(Method method) const override;
    void setHomeInfo(const QVariantMap& homeInfo) override;
    void setOsModeType(bool isCommonOs, const QString& serialNumber, qint32 pid) override;
    void firstShowWq(const QString& serialNumber, qint32 pid, bool isCommonOs) override;
    // Queues the arrival on the registry's worker and returns.
    void deviceDetected(const PCDevicePtr& device) override;
    void deviceVanished(const PCDevicePtr& device) override;
    void wifiDeviceDetected(const PCDevicePtr& device) override;
    void wifiDeviceVanished(const PCDevicePtr& device) override;
    // Blocks until the arrivals queued so far are done (tests, quit).
    void waitForArrivals();
    // How many "FIRST_SUCCESS_CHECKIN" reports detection has sent (tests).
    int firstCheckinReports() const { return m_firstCheckinReports.load(); }

    void getIsWqPhone(qint32 pid, const QString& serialNumber);
    bool isWQPhone(int decisionMode, qint32 pid, const QString& mid, const QString& cid);
    WSZeltoCheckInPtr getCheckinDataForDevice(const QString& key, bool upgrade);
    QString getPropertyByFastbootCommand(const QString& serialNumber, const QString& property);
    QString getPropertyByAdbCommand(const QString& serialNumber, const QString& property);
    QString getMIDForDevice(const QString& key);
    QString getCIDForDevice(const QString& key);
    QString getBootloaderVersionForDevice(const QString& key);

private:
    // One arrival, on the registry's worker; generation is the count of
    // departures when it was queued.
    void deviceDetectedThread(quint64 generation, const PCDevicePtr& device);
    // setOsModeType's work.
    void modeOfPhone(bool isCommonOs, const QString& serialNumber, qint32 pid);
    // At once on the main thread, queued from any other.
    void onMainThread(std::function<void()> work);
    void fotaDevicePlugged(const QVariantMap& homeInfo);
    void fotaDeviceUnPlugged();
    // MID and CID of a phone in its normal system.
    void normalModeIds(QString* mid, QString* cid);
    // One command through the flash manager's runner; its output lines when
    // it ran to its end.
    bool runCommand(const QString& tool, const QStringList& params, int timeoutSeconds, QStringList* lines);
    // The first adb property (of those tried in turn) that gives a line.
    QString adbIdentity(const QStringList& properties);
    // The first fastboot line holding the variable, from that position.
    QString fastbootIdentity(const QString& property, int from);

    struct Private;
    std::unique_ptr<Private> d;
    std::atomic<int> m_modeType{ModeNone};
    std::atomic<qint32> m_currentPid{0};
    std::atomic<bool> m_isWqPhone{false};
    std::atomic<bool> m_isDetectOK{false};
    std::atomic<bool> m_isAcmDevice{false};
    std::atomic<WQDeviceDelegate*> m_delegate{nullptr};
    std::atomic<int> m_firstCheckinReports{0};
    std::unique_ptr<FOTADeviceConnector> m_deviceConnector;
};
