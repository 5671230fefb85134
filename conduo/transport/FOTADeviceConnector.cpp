#include "FOTADeviceConnector.h"

#include "USBScanner.h"

#include "OBLNotificationCenter.h"

#include <algorithm>

bool FOTADeviceConnector::Link::send(const std::function<void(FOTADeviceConnector&)>& send)
{
    const auto self = std::this_thread::get_id();
    FOTADeviceConnector* connector;
    {
        const std::scoped_lock lock(m_lock);
        connector = m_connector;
        if (!connector)
            return false;
        m_callers.push_back(self);
    }
    // No lock held while the delegate runs: it may destroy the connector.
    send(*connector);
    {
        const std::scoped_lock lock(m_lock);
        m_callers.erase(std::find(m_callers.begin(), m_callers.end(), self));
    }
    m_idle.notify_all();
    return true;
}

const FOTADeviceConnector* FOTADeviceConnector::Link::connector() const
{
    const std::scoped_lock lock(m_lock);
    return m_connector;
}

void FOTADeviceConnector::Link::cut()
{
    const auto self = std::this_thread::get_id();
    std::unique_lock lock(m_lock);
    m_connector = nullptr;
    // A relay on this thread is the one destroying the connector from its
    // delegate: it is not waited for (it touches nothing of the connector
    // after the delegate returns).
    m_idle.wait(lock,
                [&] { return std::all_of(m_callers.begin(), m_callers.end(), [&](auto id) { return id == self; }); });
}

FOTADeviceConnector::FOTADeviceConnector(ScannerDelegate* delegate)
    : m_delegate(delegate), m_usbScanner(std::make_unique<USBScanner>()), m_link(std::make_shared<Link>(this))
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(PCSETFOTADELEGATE, this));
}

FOTADeviceConnector::~FOTADeviceConnector()
{
    m_link->cut();
}

// Each relay reads the delegate once, so a concurrent setDelegate gives the
// old or the new one whole.
#define FOTA_RELAY(method, ...)                                                                                        \
    do {                                                                                                               \
        ScannerDelegate* const d = m_delegate;                                                                         \
        if (d && d->answers(ScannerDelegate::Method::method))                                                          \
            d->method(__VA_ARGS__);                                                                                    \
    } while (false)

void FOTADeviceConnector::setHomeInfo(const QVariantMap& homeInfo)
{
    FOTA_RELAY(setHomeInfo, homeInfo);
}

void FOTADeviceConnector::setOsModeType(bool isCommonOs, const QString& serialNumber, qint32 pid)
{
    FOTA_RELAY(setOsModeType, isCommonOs, serialNumber, pid);
}

void FOTADeviceConnector::firstShowWq(const QString& serialNumber, qint32 pid, bool isCommonOs)
{
    FOTA_RELAY(firstShowWq, serialNumber, pid, isCommonOs);
}

void FOTADeviceConnector::deviceDetected(const PCDevicePtr& device)
{
    FOTA_RELAY(deviceDetected, device);
}

void FOTADeviceConnector::deviceVanished(const PCDevicePtr& device)
{
    FOTA_RELAY(deviceVanished, device);
}

void FOTADeviceConnector::wifiDeviceDetected(const PCDevicePtr& device)
{
    FOTA_RELAY(wifiDeviceDetected, device);
}

void FOTADeviceConnector::wifiDeviceVanished(const PCDevicePtr& device)
{
    FOTA_RELAY(wifiDeviceVanished, device);
}
