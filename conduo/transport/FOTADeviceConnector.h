#pragma once
// The firmware-update side's entry object. Made after the DeviceConnector it
// serves, it announces itself with "PCSETFOTADELEGATE" on the default
// notification centre; every USB scanner that exists then takes it as its
// firmware-update delegate (a later connector replaces an earlier one), and
// the connector relays the scanners' firmware-update events to its own
// delegate, on the reporting thread, each only when the delegate answers it.
//
// The scanners hold the connector unretained. So that none reaches it once
// it is gone, they hold its Link instead of its address: destroying the
// connector cuts the link, and waits out any relay into it running on
// another thread, so that its delegate may go right after it.
#include "ScannerDelegate.h"

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class USBScanner;

inline const QString PCSETFOTADELEGATE = QStringLiteral("PCSETFOTADELEGATE");

class FOTADeviceConnector
{
public:
    // What a scanner keeps of its firmware-update delegate.
    class Link
    {
    public:
        // Runs send on the connector unless it has been destroyed; false then.
        bool send(const std::function<void(FOTADeviceConnector&)>& send);
        // The connector while it lives (for identity; do not call through it).
        const FOTADeviceConnector* connector() const;

        explicit Link(FOTADeviceConnector* connector) : m_connector(connector) {}

    private:
        friend class FOTADeviceConnector;
        void cut();

        mutable std::mutex m_lock;
        std::condition_variable m_idle;
        FOTADeviceConnector* m_connector;
        std::vector<std::thread::id> m_callers;
    };

    // The delegate is not owned. Posts "PCSETFOTADELEGATE" with this
    // connector as object, on the calling thread.
    explicit FOTADeviceConnector(ScannerDelegate* delegate);
    ~FOTADeviceConnector();
    FOTADeviceConnector(const FOTADeviceConnector&) = delete;
    FOTADeviceConnector& operator=(const FOTADeviceConnector&) = delete;

    ScannerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ScannerDelegate* delegate) { m_delegate = delegate; }
    std::shared_ptr<Link> link() const { return m_link; }

    void setHomeInfo(const QVariantMap& homeInfo);
    void setOsModeType(bool isCommonOs, const QString& serialNumber, qint32 pid);
    void firstShowWq(const QString& serialNumber, qint32 pid, bool isCommonOs);
    void deviceDetected(const PCDevicePtr& device);
    void deviceVanished(const PCDevicePtr& device);
    void wifiDeviceDetected(const PCDevicePtr& device);
    void wifiDeviceVanished(const PCDevicePtr& device);

private:
    std::atomic<ScannerDelegate*> m_delegate;
    // The firmware-update side's own scanner: plain, never started.
    std::unique_ptr<USBScanner> m_usbScanner;
    std::shared_ptr<Link> m_link;
};
