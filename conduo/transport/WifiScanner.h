#pragma once
// Finds Zelto phones on the local network and brings one up: observes a
// UPnP/SSDP device database, takes a root device whose description is
// served at the phone service's port, asks the delegate for the phone's
// pairing, probes and pairs a WifiDevice, and prepares it in the
// background. At most one phone is managed (key 0); a phone on USB makes
// the scanner ignore the network. Nothing in the framework starts one.
//
// Database callbacks run on the database's thread; entering OBL mode and
// the preparation run on threads the scanner starts and joins when it is
// destroyed (its delegate must outlive it).
#include "WifiDevice.h"
#include "WifiDeviceDatabase.h"

#include "FOTADeviceConnector.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class OBLNotification;
class OBLNotificationCenter;
class WifiScannerDelegate;

class WifiScanner : public WifiDeviceDatabaseObserver
{
public:
    static inline const QString userAgentProduct = QStringLiteral("Orbilo/3.1.x");
    static inline const QString userAgentOS = QStringLiteral("OSX");
    static inline const QString defaultServicePort = QStringLiteral("9088");

    // initWithDelegate: the delegate is not owned. Observes
    // "PCSETFOTADELEGATE" on the default notification centre.
    WifiScanner(WifiScannerDelegate* delegate, std::shared_ptr<WifiDeviceDatabase> database);
    ~WifiScanner() override;
    WifiScanner(const WifiScanner&) = delete;
    WifiScanner& operator=(const WifiScanner&) = delete;

    void startMonitoring(bool start);
    // Recorded only: discovery goes on.
    void stopMonitoring(bool stop);
    bool stopRequested() const { return m_stopRequested; }

    // The port whose description marks a phone ("9088"; tests serve it elsewhere).
    void setServicePort(const QString& port) { m_servicePort = port; }

    void UPnPDBWillUpdate(WifiDeviceDatabase& database) override;
    void UPnPDBUpdated(WifiDeviceDatabase& database) override;

    void WifiDevicePlug(const QString& ip, const QString& httpPort, const QString& location);
    void deviceEnteredOBL(const WifiDevicePtr& device, const QString& serialNumber, const QString& modelName);
    bool prepareDevice(const WifiDevicePtr& device);
    void wifiDeviceUnplug();
    WifiDevicePtr getWifiDevice();

    // "PCSETFOTADELEGATE": the notification's object becomes the
    // firmware-update delegate.
    void setFOTADelegate(const OBLNotification& notification);

    std::map<int, WifiDevicePtr> managedDevices() const;
    std::recursive_mutex& lock() const { return m_lock; }
    QString localAPKVersion() const;
    QString localAPKPath() const;

private:
    void runInBackground(std::function<void()> work);
    bool sendToFOTADelegate(const std::function<void(FOTADeviceConnector&)>& send) const;
    void readLocalApplication();

    WifiScannerDelegate* const m_delegate;
    const std::shared_ptr<WifiDeviceDatabase> m_database;
    std::shared_ptr<OBLNotificationCenter> m_center;
    std::vector<quint64> m_observers;
    std::atomic<bool> m_stopRequested{false};
    bool m_observing = false;
    QString m_servicePort = defaultServicePort;

    mutable std::recursive_mutex m_lock;
    std::map<int, WifiDevicePtr> m_managedDevices;

    mutable std::mutex m_fotaLock;
    std::shared_ptr<FOTADeviceConnector::Link> m_fotaDelegate;

    mutable std::mutex m_localLock;
    QString m_localAPKVersion;
    QString m_localAPKPath;

    std::mutex m_workersLock;
    std::vector<std::thread> m_workers;
};
