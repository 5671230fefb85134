#pragma once
// The monitor's USB scanner: while the desktop application is closed, a
// plugged catalogue phone is switched into a state the application can use
// (adb on, or its storage mounted, by the maker's MTP vendor command or by
// adb), told whether this computer is online, and then the application is
// started when the user wants that ("kOpenOBL" in the application's own
// settings). The adb server belongs to the application: the scanner's
// server operations do nothing here.
//
// Arrivals run on the framework's device queue, side by side: one MTP
// command sequence at a time (isMtpCommanding, taken by an atomic
// exchange), every adb call bounded by adbCallLimit and every arrival by
// arrivalLimit on the desktop's clock, so that one phone cannot hold the
// queue for minutes. Steps left when the arrival's time is spent are logged
// and skipped.
#include "USBScanner.h"

#include <atomic>
#include <chrono>
#include <memory>

class MTPDevice;
class OBLError;

class MonitorUSBScanner : public USBScanner
{
public:
    static constexpr std::chrono::seconds adbCallLimit{5};
    static constexpr std::chrono::seconds arrivalLimit{60};
    // The product whose arrival never brings the application to the front.
    static constexpr quint32 noTopMostProductID = 0x0FF0;

    // The framework's scanner without a delegate.
    MonitorUSBScanner();
    ~MonitorUSBScanner() override;

    static std::shared_ptr<MonitorUSBScanner> sharedMonitorUSBScanner();

    // The desktop application's program: the environment's
    // OBLMONITOR_ORBILO, else the monitor's setting "OrbiloPath", else
    // the program "orbilo" of the monitor's layout (beside it in a build
    // folder, the installed programs' folder once installed).
    static QString orbiloPath();
    // Whether one of the user's own processes runs that exact program.
    static bool isOBLAppRunning();
    // Starts the application unless it runs.
    static void CallOBLApp();
    // Raising another program's window is the window manager's business on
    // Linux: logged only.
    static void topMost();
    // There is no Android File Transfer on Linux: logged only.
    void CallAFT();
    void CloseAFT();

    bool isMtpCommanding() const { return m_isMtpCommanding; }

    // The scanner's server management belongs to the desktop application.
    using USBScanner::executeAdbTask;
    using USBScanner::USBDeviceDetected;
    using USBScanner::USBDeviceVanished;
    bool stopADBServer() override { return true; }
    bool startADBServer() override { return true; }
    bool restartADBServer() override { return true; }
    void USBDeviceDetected(const QVariantMap& arrival) override;
    void USBDeviceVanished(const QVariantMap& unplugRecord) override;

    std::shared_ptr<MTPDevice> m_getMTPDevice(quint32 locationID, const QString& serialNumber, double timestamp);
    // adb "-s serial" and the arguments, bounded by timeoutSeconds (0 or
    // less: adbCallLimit) and never by more than adbCallLimit.
    QString executeAdbTask(const QStringList& arguments, const QString& deviceID, int timeoutSeconds,
                           OBLError* error);

private:
    class Arrival;
    // The phone told through adb to mount its storage.
    void automountByAdb(const QString& serialNumber, const Arrival& time);
    // True when this caller now holds the MTP command sequence.
    bool beginMtpCommand();
    void endMtpCommand() { m_isMtpCommanding = false; }

    std::atomic<bool> m_isMtpCommanding{false};
};
