#pragma once
// The USB side of device detection. So far it carries what the entry objects
// need: its two constructors, the notifications it observes and the error
// reports they raise, and its firmware-update delegate. Monitoring, the
// device catalogue and the device getters answer empty until the USB
// transport fills them in. The monitor helper's scanner subclass replaces
// the ADB-server operations and the targets of the plug and unplug
// operations, which are virtual for it.
//
// Reports go to the delegate (the entry object) and to the firmware-update
// delegate on the thread that raises them; nothing is hopped to the main
// thread.
#include "FOTADeviceConnector.h"
#include "LocalPortTable.h"

#include "OBLNotificationCenter.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <mutex>

class ADBScannerDelegate;
class OBLError;
class OBLNotification;

inline const QString SHOW_SC_MESSAGE = QStringLiteral("SHOW_SC_MESSAGE");
// Object: the device (a PCDevicePtr).
inline const QString SHOW_NO_STORAGE_MESSAGE = QStringLiteral("SHOW_NO_STORAGE_MESSAGE");

class USBScanner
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

    void startMonitoring(bool full);
    void stopMonitoring(bool all);
    // After the Mac wakes: the device is dropped as if unplugged.
    void deviceVanishFromWakeup(const PCDevicePtr& device);

    // The device catalogue: its version, its cache path, its entries.
    QString currentVersionOfDeviceFile() const;
    QString localPathOfDeviceFile() const;
    QVariantMap getDeviceXmlDict() const;
    PCDevicePtr getMTPDevice(quint32 locationID, const QString& serialNumber, double timestamp);

    // The adb runner (class-level, see AdbRunner) and the local port table.
    static QString executeAdbTask(const QStringList& arguments, int timeoutSeconds, OBLError* error);
    static void setDeviceRuv(bool ruv);
    static bool getDeviceRuv();
    static void killADBProcess();
    static void killProcess(const QString& name);
    static void initAdbState(const QString& key, const QVariant& value);
    static QVariant readAdbState(const QString& key);
    bool needToKillADB() const { return true; }
    LocalPortTable& portTable() { return m_portTable; }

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

protected:
    ADBScannerDelegate* delegate() const { return m_delegate; }
    // Runs send on the firmware-update delegate when there is one still
    // alive; false otherwise.
    bool sendToFOTADelegate(const std::function<void(FOTADeviceConnector&)>& send) const;

private:
    ADBScannerDelegate* const m_delegate = nullptr;
    std::shared_ptr<OBLNotificationCenter> m_center;
    QList<OBLNotificationCenter::ObserverId> m_observers;
    mutable std::mutex m_fotaLock;
    std::shared_ptr<FOTADeviceConnector::Link> m_fotaDelegate;
    LocalPortTable m_portTable;
};
