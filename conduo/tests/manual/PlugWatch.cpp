// By hand, with a real phone (not run by CTest): starts monitoring as the
// desktop application does and prints every call the device manager and the
// firmware-update side receive, until Ctrl-C.
//
//   build/bin/conduo_plug_watch [adb executable]
//
// Before: `adb devices` lists the phone, `udevadm monitor --subsystem-match=usb`
// shows its arrival, and its vendor and product ids are in the catalogue
// (the product id with the maker's vendor id, "USBVendorID" in Conduo's
// Info.json).
#include "AdbRunner.h"
#include "DeviceConnector.h"
#include "FOTADeviceConnector.h"
#include "PCDevice.h"
#include "ScannerDelegate.h"
#include "USBScanner.h"
#include "deviceScannerDelegate.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

QString text(const PCDevicePtr& device)
{
    return device ? device->deviceUUID() : QStringLiteral("nil");
}

QString text(const QVariantMap& map)
{
    QStringList pairs;
    for (auto it = map.begin(); it != map.end(); ++it)
        pairs << it.key() + '=' + it.value().toString();
    return '{' + pairs.join(", ") + '}';
}

QString text(const OBLError& error)
{
    return error.domain().isEmpty() ? QStringLiteral("nil")
                                    : QStringLiteral("%1 %2 (%3)").arg(error.domain()).arg(error.code())
                                          .arg(error.localizedDescription());
}

void print(const QString& line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

class PrintingManager : public deviceScannerDelegate
{
public:
    bool answers(Method) const override { return true; }
    void deviceConnectMtpError(const PCDevicePtr& d, const OBLError& e) override
    {
        print("deviceConnectMtpError " + text(d) + ' ' + text(e));
    }
    void deviceDetected(const PCDevicePtr& d) override { print("deviceDetected " + text(d)); }
    void deviceDetected_New(const PCDevicePtr& d, const QVariantMap& data) override
    {
        print("deviceDetected_New " + text(d) + ' ' + text(data));
    }
    void deviceVanished(const PCDevicePtr& d) override { print("deviceVanished " + text(d)); }
    void deviceStatus(const PCDevicePtr& d, bool ok, const OBLError& e) override
    {
        print("deviceStatus " + text(d) + (ok ? " YES " : " NO ") + text(e));
    }
    void deviceBaseInfo(const PCDevicePtr& d, const QVariantMap& data) override
    {
        print("deviceBaseInfo " + text(d) + ' ' + text(data));
    }
    void deviceSyncStarted(const PCDevicePtr& d) override { print("deviceSyncStarted " + text(d)); }
    void deviceSyncStopped(const PCDevicePtr& d) override { print("deviceSyncStopped " + text(d)); }
};

class PrintingFirmwareSide : public ScannerDelegate
{
public:
    bool answers(Method) const override { return true; }
    void setOsModeType(bool common, const QString& serial, qint32 pid) override
    {
        print(QStringLiteral("fota setOsModeType %1 %2 0x%3").arg(common ? "YES" : "NO", serial).arg(pid, 0, 16));
    }
    void firstShowWq(const QString& serial, qint32 pid, bool common) override
    {
        print(QStringLiteral("fota firstShowWq %1 0x%2 %3").arg(serial).arg(pid, 0, 16).arg(common ? "YES" : "NO"));
    }
    void deviceDetected(const PCDevicePtr& d) override { print("fota deviceDetected " + text(d)); }
    void deviceVanished(const PCDevicePtr& d) override { print("fota deviceVanished " + text(d)); }
};

int quitPipe[2] = {-1, -1};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        AdbRunner::initAdbState(AdbRunner::adbPathAosKey, QString::fromLocal8Bit(argv[1]));
    if (::pipe(quitPipe) != 0)
        return 1;
    std::signal(SIGINT, [](int) { [[maybe_unused]] auto n = ::write(quitPipe[1], "q", 1); });

    PrintingManager manager;
    PrintingFirmwareSide firmwareSide;
    DeviceConnector connector(&manager);
    FOTADeviceConnector fota(&firmwareSide);
    print(QStringLiteral("maker vendor id 0x%1, catalogue %2 with %3 entries; Ctrl-C to stop")
              .arg(USBScanner::makerVendorID(), 4, 16, QChar('0'))
              .arg(connector.currentVersionOfDeviceFile())
              .arg(connector.getDeviceXmlDict().size()));
    connector.startMonitoring();
    char byte = 0;
    [[maybe_unused]] auto n = ::read(quitPipe[0], &byte, 1);
    print("stopping...");
    connector.stopMonitoring();
    return 0;
}
