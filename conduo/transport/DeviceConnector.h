#pragma once
// The desktop's entry object for phones: the device manager makes one with
// itself as delegate and starts monitoring. It owns the USB scanner, hands
// out the device catalogue and relays every scanner event to its delegate
// under the delegate's own names, each only when the delegate answers it.
// A relay holds no lock and switches no thread: the delegate runs on the
// scanner's reporting thread. The two flags change even when the delegate
// answers nothing, and may be read from any thread.
#include "ADBScannerDelegate.h"
#include "WifiScannerDelegate.h"

#include <atomic>
#include <memory>

class USBScanner;
class deviceScannerDelegate;

class DeviceConnector : public ADBScannerDelegate, public WifiScannerDelegate
{
public:
    // Without a delegate until one is set.
    DeviceConnector();
    // The delegate is not owned.
    explicit DeviceConnector(deviceScannerDelegate* delegate);
    // Releases the scanner, which then reports nothing more.
    ~DeviceConnector() override;
    DeviceConnector(const DeviceConnector&) = delete;
    DeviceConnector& operator=(const DeviceConnector&) = delete;

    void startMonitoring();
    // Ends a start in progress on another thread (waiting for it to give up)
    // and the monitoring.
    void stopMonitoring();
    // Makes a start in progress give up at its next step, without waiting.
    void interruptStart();
    // After the Mac wakes from sleep.
    void deviceVanishedFromWakeup(const PCDevicePtr& device);
    QString currentVersionOfDeviceFile() const;
    QString localPathOfDeviceFile() const;
    QVariantMap getDeviceXmlDict() const;
    PCDevicePtr getMTPDevice(quint32 locationID, const QString& serialNumber, double timestamp);

    // The USB scanner it owns (its tables, its port table).
    USBScanner& usbScanner() const { return *m_usbScanner; }
    deviceScannerDelegate* delegate() const { return m_delegate; }
    void setDelegate(deviceScannerDelegate* delegate) { m_delegate = delegate; }
    // A USB phone (a Wi-Fi phone) is in OBL mode.
    bool hasUsbDevice() const override { return m_bHasUsbDevice; }
    bool hasWifiDevice() const { return m_bHasWifiDevice; }

    // The USB scanner's reports.
    void deviceConnectMtpError(const PCDevicePtr& device, const OBLError& error) override;
    void adbDeviceDetected(const PCDevicePtr& device) override;
    void adbDeviceDetected_New(const PCDevicePtr& device, const QVariantMap& data) override;
    void adbDeviceVanished(const PCDevicePtr& device) override;
    void adbDeviceStatus(const PCDevicePtr& device, bool APKStatus, const OBLError& error) override;
    void adbDeviceBaseInfo(const PCDevicePtr& device, const QVariantMap& data) override;
    void adbDeviceSyncStarted(const PCDevicePtr& device) override;
    void adbDeviceSyncStopped(const PCDevicePtr& device) override;
    void adbDeviceSavePair(const QString& key, const QString& username, const QString& password) override;

    // The Wi-Fi scanner's reports.
    void wifiDeviceBaseInfo(const PCDevicePtr& device, const QVariantMap& data) override;
    void wifiDeviceDetected(const PCDevicePtr& device) override;
    void wifiDeviceDetected_New(const PCDevicePtr& device, const QVariantMap& data) override;
    void wifiDeviceVanished(const PCDevicePtr& device) override;
    void wifiDeviceStatus(const PCDevicePtr& device, bool APKStatus, const OBLError& error) override;
    void wifiDeviceSyncStarted(const PCDevicePtr& device) override;
    void wifiDeviceSyncStopped(const PCDevicePtr& device) override;
    // The delegate's answer, none when it does not answer.
    std::optional<QVariantMap> queryWifiAuth(const QString& key) override;

private:
    std::atomic<deviceScannerDelegate*> m_delegate{nullptr};
    std::atomic<bool> m_bHasUsbDevice{false};
    std::atomic<bool> m_bHasWifiDevice{false};
    // Last: its reports may come as soon as it exists. The Wi-Fi scanner is
    // not started by this object, so the Wi-Fi side's messages (stop,
    // unplug) have no receiver here.
    std::unique_ptr<USBScanner> m_usbScanner;
};
