#include "ScriptedScanner.h"

#include "PCDevice.h"

#include "OBLNotification.h"

namespace {
const char* const ReportNames[] = {
    "deviceConnectMtpError",  "adbDeviceDetected",  "adbDeviceDetected_New", "adbDeviceVanished",
    "adbDeviceStatus",        "adbDeviceBaseInfo",  "adbDeviceSyncStarted",  "adbDeviceSyncStopped",
    "adbDeviceSavePair",      "hasUsbDevice",       "wifiDeviceBaseInfo",    "wifiDeviceDetected",
    "wifiDeviceDetected_New", "wifiDeviceVanished", "wifiDeviceStatus",      "wifiDeviceSyncStarted",
    "wifiDeviceSyncStopped",  "queryWifiAuth",      "fotaSetHomeInfo",       "fotaSetOsModeType",
    "fotaFirstShowWq",        "fotaDeviceDetected", "fotaDeviceVanished",    "fotaWifiDeviceDetected",
    "fotaWifiDeviceVanished", "scMessage",          "noStorageMessage",
};
static_assert(std::size(ReportNames) == std::size_t(ScriptedScanner::Report::noStorageMessage) + 1);
} // namespace

const char* ScriptedScanner::nameOf(Report report)
{
    return ReportNames[std::size_t(report)];
}

ScriptedScanner::ScriptedScanner(DeviceConnector& connector) : USBScanner(&connector), m_connector(connector)
{ }

ScriptedScanner::~ScriptedScanner()
{
    {
        const std::scoped_lock lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    wait();
}

void ScriptedScanner::play(std::vector<Step> steps)
{
    wait();
    const std::scoped_lock lock(m_lock);
    m_worker = std::thread([this, steps = std::move(steps)]() mutable { run(std::move(steps)); });
    m_workerId = m_worker.get_id();
}

void ScriptedScanner::wait()
{
    std::thread worker;
    {
        const std::scoped_lock lock(m_lock);
        worker = std::move(m_worker);
    }
    if (worker.joinable())
        worker.join();
}

std::vector<ScriptedScanner::Played> ScriptedScanner::played() const
{
    const std::scoped_lock lock(m_lock);
    return m_played;
}

std::thread::id ScriptedScanner::workerId() const
{
    const std::scoped_lock lock(m_lock);
    return m_workerId;
}

void ScriptedScanner::run(std::vector<Step> steps)
{
    const auto clock = OBLClock::current();
    for (const Step& step : steps) {
        {
            std::unique_lock lock(m_lock);
            const auto stopped = [this] { return m_stop; };
            if (step.delay > OBLClock::Duration::zero() ? clock->waitFor(lock, m_wake, step.delay, stopped) : m_stop)
                return;
            if (clock->isInterrupted())
                return;
        }
        QVariant answer = deliver(step);
        const std::scoped_lock lock(m_lock);
        m_played.push_back({step.report, std::this_thread::get_id(), std::move(answer)});
    }
}

QVariant ScriptedScanner::deliver(const Step& s)
{
    DeviceConnector& c = m_connector;
    const auto fota = [this](auto send) { return QVariant(sendToFOTADelegate(send)); };
    switch (s.report) {
    case Report::deviceConnectMtpError: c.deviceConnectMtpError(s.device, s.error); break;
    case Report::adbDeviceDetected: c.adbDeviceDetected(s.device); break;
    case Report::adbDeviceDetected_New: c.adbDeviceDetected_New(s.device, s.data); break;
    case Report::adbDeviceVanished: c.adbDeviceVanished(s.device); break;
    case Report::adbDeviceStatus: c.adbDeviceStatus(s.device, s.flag, s.error); break;
    case Report::adbDeviceBaseInfo: c.adbDeviceBaseInfo(s.device, s.data); break;
    case Report::adbDeviceSyncStarted: c.adbDeviceSyncStarted(s.device); break;
    case Report::adbDeviceSyncStopped: c.adbDeviceSyncStopped(s.device); break;
    case Report::adbDeviceSavePair: c.adbDeviceSavePair(s.text, s.username, s.password); break;
    case Report::hasUsbDevice: return c.hasUsbDevice();
    case Report::wifiDeviceBaseInfo: c.wifiDeviceBaseInfo(s.device, s.data); break;
    case Report::wifiDeviceDetected: c.wifiDeviceDetected(s.device); break;
    case Report::wifiDeviceDetected_New: c.wifiDeviceDetected_New(s.device, s.data); break;
    case Report::wifiDeviceVanished: c.wifiDeviceVanished(s.device); break;
    case Report::wifiDeviceStatus: c.wifiDeviceStatus(s.device, s.flag, s.error); break;
    case Report::wifiDeviceSyncStarted: c.wifiDeviceSyncStarted(s.device); break;
    case Report::wifiDeviceSyncStopped: c.wifiDeviceSyncStopped(s.device); break;
    case Report::queryWifiAuth: {
        const auto auth = c.queryWifiAuth(s.text);
        return auth ? QVariant(*auth) : QVariant();
    }
    case Report::fotaSetHomeInfo: return fota([&](FOTADeviceConnector& f) { f.setHomeInfo(s.data); });
    case Report::fotaSetOsModeType:
        return fota([&](FOTADeviceConnector& f) { f.setOsModeType(s.flag, s.text, s.pid); });
    case Report::fotaFirstShowWq: return fota([&](FOTADeviceConnector& f) { f.firstShowWq(s.text, s.pid, s.flag); });
    case Report::fotaDeviceDetected: return fota([&](FOTADeviceConnector& f) { f.deviceDetected(s.device); });
    case Report::fotaDeviceVanished: return fota([&](FOTADeviceConnector& f) { f.deviceVanished(s.device); });
    case Report::fotaWifiDeviceDetected: return fota([&](FOTADeviceConnector& f) { f.wifiDeviceDetected(s.device); });
    case Report::fotaWifiDeviceVanished: return fota([&](FOTADeviceConnector& f) { f.wifiDeviceVanished(s.device); });
    case Report::scMessage: scMessage(); break;
    case Report::noStorageMessage: noStorageMessage(OBLNotification::make(SHOW_NO_STORAGE_MESSAGE, s.device)); break;
    }
    return {};
}
