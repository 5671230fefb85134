#pragma once
// A USB scanner for tests of what listens to scanners: it plays a script of
// scanner reports, of every kind, into a DeviceConnector from a worker thread
// of its own, each after its delay on the clock in force (a manual clock in
// tests holds it until the test advances). The reports are those of the USB
// scanner (to the connector as its scanner delegate), of the Wi-Fi scanner
// (to the connector as its Wi-Fi delegate), to the firmware-update delegate
// that "PCSETFOTADELEGATE" gave this scanner, and the error reports of the
// scanner's own notification handlers.
#include "DeviceConnector.h"
#include "USBScanner.h"

#include "OBLClock.h"

#include <QVariant>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class ScriptedScanner : public USBScanner
{
public:
    enum class Report {
        // To the connector as the USB scanner's delegate.
        deviceConnectMtpError,
        adbDeviceDetected,
        adbDeviceDetected_New,
        adbDeviceVanished,
        adbDeviceStatus,
        adbDeviceBaseInfo,
        adbDeviceSyncStarted,
        adbDeviceSyncStopped,
        adbDeviceSavePair,
        // To the connector as the Wi-Fi scanner's delegate.
        hasUsbDevice,
        wifiDeviceBaseInfo,
        wifiDeviceDetected,
        wifiDeviceDetected_New,
        wifiDeviceVanished,
        wifiDeviceStatus,
        wifiDeviceSyncStarted,
        wifiDeviceSyncStopped,
        queryWifiAuth,
        // To the firmware-update delegate.
        fotaSetHomeInfo,
        fotaSetOsModeType,
        fotaFirstShowWq,
        fotaDeviceDetected,
        fotaDeviceVanished,
        fotaWifiDeviceDetected,
        fotaWifiDeviceVanished,
        // The scanner's own notification handlers.
        scMessage,
        noStorageMessage,
    };
    static const char* nameOf(Report report);

    // One report and its arguments; each kind reads those of its message.
    struct Step
    {
        Report report;
        OBLClock::Duration delay{};
        PCDevicePtr device{};
        QVariantMap data{}; // model dictionary, base information, home information
        bool flag = false;  // APKStatus, isCommonOs
        OBLError error{};
        QString text{};     // pairing key, UDN, serial number
        QString username{};
        QString password{};
        qint32 pid = 0;
    };

    // What a played report answered: the flag of hasUsbDevice, the map of
    // queryWifiAuth (invalid for none), whether a firmware-update report
    // found its delegate alive; invalid for the others.
    struct Played
    {
        Report report;
        std::thread::id thread;
        QVariant answer;
    };

    explicit ScriptedScanner(DeviceConnector& connector);
    // Stops the script after the report being played (a delay being waited
    // ends at once), and joins the worker.
    ~ScriptedScanner() override;

    // Starts the worker on the steps; a script still playing is finished first.
    void play(std::vector<Step> steps);
    // Blocks until the script has been played (or the clock interrupted it).
    void wait();
    std::vector<Played> played() const;
    // The worker of the latest script.
    std::thread::id workerId() const;

private:
    void run(std::vector<Step> steps);
    QVariant deliver(const Step& step);

    DeviceConnector& m_connector;
    mutable std::mutex m_lock;
    std::vector<Played> m_played;
    std::thread::id m_workerId;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_worker;
};
