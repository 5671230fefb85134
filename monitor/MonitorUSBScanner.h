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

#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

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
    // Whether one of the user's own processes runs that exact program in
    // this session (MonitorSession): another session's Orbilo does not count.
    static bool isOBLAppRunning();
    // Starts the application unless it runs in this session.
    static void CallOBLApp();
    // Brings this session's application to the front (MonitorWindowFront).
    static void topMost();

    // Why the monitor leaves the application unstarted (or the phone to it)
    // reaches the user: every such text is logged and handed to the notice
    // in force (the status item's message, set by the application
    // delegate), on whatever thread the arrival runs.
    static void setNotice(std::function<void(const QString&)> notice);
    static void tellUser(const QString& text);

    // The MTP viewer that may hold the phone is, on Linux, the desktop's
    // GVfs MTP backend (gvfsd-mtp), which file managers see the phone
    // through. Nothing is ended by name: CloseAFT asks GVfs ("gio mount
    // --unmount") to let go of its mounts of the phone's serial, and CallAFT
    // asks it to mount them again, so that the file managers get the phone
    // back once the monitor's MTP steps are done.
    static bool isMtpViewerRunning();
    void CloseAFT(const QString& serialNumber);
    void CallAFT();
    // The program asked ("gio"); for tests.
    static void setGioProgram(const QString& program);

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
    std::mutex m_viewerLock;
    QStringList m_releasedMounts;
};
