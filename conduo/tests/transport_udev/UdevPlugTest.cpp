// Plugging phones in and out on the USB bus as udev reports it, with the
// bus mocked by umockdev: the libudev monitor and enumeration that run for a
// real phone, the catalogue enciphered by openssl, the fake adb and
// tervane-host behind DeviceConnector. A phone that offers a cdc_acm line
// instead of adb reaches OBL mode through the serial tunnel, its device node
// a pseudo-terminal whose other end relays to tervane-host.
//
// The program runs under umockdev-wrapper (CTest starts it so); run alone,
// its cases are skipped.
#include "DeviceConnector.h"

#include "DCLogCapture.h"
#include "FakeAcmPhone.h"
#include "PCAcmSocketDevice.h"
#include "PlugTestSupport.h"
#include "RUDURCalendarsService.h"
#include "USBScanner.h"
#include "WSPSCurrentTime.h"
#include "libMTPLogLevel.h"

#include "Basilo.h"
#include "TervaneHostRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

// GLib names a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <umockdev.h>
#pragma pop_macro("signals")

#include <cstdlib>

using namespace plugtest;

namespace {

constexpr quint16 AcmPhone = 0x7E04; // "UMS" with "supportACM"

// The catalogue the cases read, as the product would deliver it enciphered.
const QByteArray catalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<zeltosupportdevice>
  <version>2024.7</version>
  <device pid="0x7E01" vid="0x2E17">
    <model supportFOTA="yes" supportbackup="yes" supportACM="no"/>
    <mode name="UMS"/>
  </device>
  <device pid="0x7E04" vid="0x2E17">
    <model supportFOTA="no" supportbackup="yes" supportACM="yes"/>
    <mode name="UMS"/>
  </device>
  <device pid="0x7E0F" vid="0x2E17">
    <model supportFOTA="yes" supportbackup="no" supportACM="no"/>
    <mode name="Tud_Fastboot"/>
  </device>
</zeltosupportdevice>
)";

bool underUmockdev()
{
    static const bool mocked = QByteArray(std::getenv("LD_PRELOAD")).contains("umockdev-preload");
    return mocked;
}

int monitorThreads()
{
    int count = 0;
    QDirIterator tasks(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile comm(tasks.next() + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == QByteArray(USBScanner::monitorThreadName).left(15))
            ++count;
    }
    return count;
}

class conduoUdevPlug : public PlugTestBase
{
protected:
    void SetUp() override
    {
        if (!underUmockdev())
            GTEST_SKIP() << "runs under umockdev-wrapper";
        PlugTestBase::SetUp();
        // The mocked bus is this process's: the phone's programs run plain.
        qunsetenv("LD_PRELOAD");
        testbed = umockdev_testbed_new();
        makeBundle();
    }
    void TearDown() override
    {
        if (testbed)
            g_object_unref(testbed);
        setConduoBundleFolder(QString());
        PlugTestBase::TearDown();
    }

    // Conduo's bundle with its information list and packages, and the
    // catalogue enciphered by openssl from the space-filled text.
    void makeBundle()
    {
        const QDir built(conduoBundleFolder());
        const QString bundle = homePath() + QStringLiteral("/Conduo");
        QDir().mkpath(bundle + QStringLiteral("/Resources"));
        ASSERT_TRUE(QFile::copy(built.filePath(QStringLiteral("Info.json")), bundle + QStringLiteral("/Info.json")));
        const QDir resources(built.filePath(QStringLiteral("Resources")));
        for (const QString& name : resources.entryList({QStringLiteral("*.apk"), QStringLiteral("*.plist")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(resources.filePath(name), bundle + QStringLiteral("/Resources/") + name));
        QByteArray padded = catalogue;
        while (padded.size() % 16)
            padded.append(' ');
        const QString plain = homePath() + QStringLiteral("/device-plain.xml");
        QFile plainFile(plain);
        ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
        plainFile.write(padded);
        plainFile.close();
        const QByteArray key = Basilo::keyList().toUtf8().left(32).leftJustified(32, '\0');
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), {"enc", "-aes-256-ecb", "-nopad", "-K", QString::fromLatin1(key.toHex()),
                                                  "-in", plain, "-out", bundle + "/Resources/device.xml"});
        ASSERT_TRUE(openssl.waitForFinished(30000));
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        setConduoBundleFolder(bundle);
    }

    // A phone on bus 2 at the port path ("1.4": 2-1.4), with a cdc_acm line
    // ("/dev/ttyACMn") below it when one is named. udev announces it.
    QString plug(const QString& ports, quint16 pid, const QString& serial, const QString& acmLine = {})
    {
        const QString name = QStringLiteral("2-") + ports;
        const QString device = QStringLiteral("/devices/pci0000:00/0000:00:14.0/usb2/") + name;
        QString record;
        if (!acmLine.isEmpty()) {
            const QString tty = acmLine.mid(5);
            const QString interface = device + '/' + name + QStringLiteral(":1.0");
            record += QStringLiteral("P: %1/tty/%2\nN: %2\nE: DEVNAME=%3\nE: SUBSYSTEM=tty\nE: MAJOR=166\nE: MINOR=%4\n"
                                     "A: dev=166:%4\n\n")
                          .arg(interface, tty, acmLine, tty.right(1));
            record += QStringLiteral("P: %1\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nE: DRIVER=cdc_acm\n"
                                     "L: driver=../../../../../../bus/usb/drivers/cdc_acm\nA: bInterfaceClass=02\n\n")
                          .arg(interface);
        }
        record += QStringLiteral("P: %1\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DEVNAME=/dev/bus/usb/002/0%2\n"
                                 "A: idVendor=%3\nA: idProduct=%4\nA: serial=%5\nA: busnum=2\n")
                      .arg(device)
                      .arg(10 + ports.size())
                      .arg(Maker, 4, 16, QLatin1Char('0'))
                      .arg(pid, 4, 16, QLatin1Char('0'))
                      .arg(serial);
        GError* error = nullptr;
        EXPECT_TRUE(umockdev_testbed_add_from_string(testbed, record.toUtf8().constData(), &error))
            << (error ? error->message : "");
        if (error)
            g_error_free(error);
        return QStringLiteral("/sys") + device;
    }
    void unplug(const QString& syspath)
    {
        const QByteArray path = syspath.toUtf8();
        umockdev_testbed_uevent(testbed, path.constData(), "remove");
        umockdev_testbed_remove_device(testbed, path.constData());
    }

    UMockdevTestbed* testbed = nullptr;
};

} // namespace

TEST_F(conduoUdevPlug, aUMSPhoneComesUpInOBLModeAndGoesAwayCleanly)
{
    DCLogCapture log;
    Manager manager(true);
    const std::string root = phoneRoot("phone");
    ASSERT_TRUE(adb->plug("SER1", root, socket));
    DeviceConnector connector(&manager);
    connector.startMonitoring();
    ASSERT_TRUE(eventually([&] { return connector.usbScanner().monitorInitialized(); }));
    const QString phone = plug(QStringLiteral("1.4"), UmsPhone, QStringLiteral("SER1"));

    ASSERT_TRUE(eventually([&] { return heard(manager, "deviceBaseInfo"); }))
        << manager.calls().join('\n').toStdString() << "\n" << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.count("usb event:devicePlugged, pid=0x7E01, sn=SER1, locationID=34865152"), 1);
    EXPECT_EQ(log.count("Conduo Version *"), 1);
    const QStringList calls = manager.calls();
    ASSERT_GE(calls.size(), 3);
    EXPECT_TRUE(calls[0].startsWith("deviceDetected_New(")) << calls[0].toStdString();
    EXPECT_TRUE(calls[0].contains("DeviceModel=Zelto Z5")) << calls[0].toStdString();
    EXPECT_TRUE(calls[0].contains("WQPhone=TRUE")) << calls[0].toStdString();
    EXPECT_TRUE(calls[1].startsWith("deviceStatus(") && calls[1].endsWith(", YES, nil)")) << calls[1].toStdString();
    EXPECT_TRUE(calls[2].startsWith("deviceBaseInfo(")) << calls[2].toStdString();

    // The service through the forward, beside the 7890 and 7990 forwards.
    const USBScanner::DeviceTable managed = connector.usbScanner().managedDevices();
    ASSERT_EQ(managed.size(), 1u);
    const ADBDevicePtr device = managed.begin()->second;
    EXPECT_EQ(device->locationID(), 0x02140000u);
    EXPECT_TRUE(device->isInOBL());
    const QStringList portSlots = connector.usbScanner().portTable().portTable();
    EXPECT_EQ(portSlots.filter(QRegularExpression("^SER1:\\d+$")).size(), 3) << portSlots.join(',').toStdString();
    OBLError error;
    const auto now = RUDURCalendarsServiceGetCurrentTime(*device, 0, &error);
    EXPECT_FALSE(isErrorSet(error));
    ASSERT_TRUE(now);
    EXPECT_FALSE(now->content().isEmpty());
    EXPECT_TRUE(hostRunning(socket));

    // A second phone meanwhile: only the skip line.
    manager.clear();
    const QString second = plug(QStringLiteral("2"), UmsPhone, QStringLiteral("SER2"));
    ASSERT_TRUE(eventually([&] { return log.count("Skip plug event 32257 because there was another device plugged.") == 1; }));

    // Out.
    adb->unplug("SER1");
    unplug(phone);
    ASSERT_TRUE(eventually([&] { return log.count("USBScanner:deviceVanished end") == 1; }));
    EXPECT_EQ(log.count("usb event:deviceUnPlugged, locationID=34865152"), 1);
    EXPECT_EQ(manager.calls().filter("deviceVanished(").size(), 1) << manager.calls().join('\n').toStdString();
    EXPECT_FALSE(device->isInOBL());
    EXPECT_FALSE(device->available());
    // Slots of ports other programs held stay marked.
    for (const QString& token : connector.usbScanner().portTable().portTable())
        EXPECT_TRUE(token == "empty" || token == "Port conflict") << token.toStdString();
    EXPECT_TRUE(eventually([&] { return !hostRunning(socket); }, 20s));
    connector.stopMonitoring();
    EXPECT_EQ(manager.calls().filter("deviceDetected_New(").size(), 0);
}

TEST_F(conduoUdevPlug, aPhonePresentAtTheStartIsConnected)
{
    Manager manager(true);
    ASSERT_TRUE(adb->plug("SER1", phoneRoot("phone"), socket));
    plug(QStringLiteral("3"), UmsPhone, QStringLiteral("SER1"));
    DeviceConnector connector(&manager);
    connector.startMonitoring();
    EXPECT_TRUE(eventually([&] { return heard(manager, "deviceBaseInfo"); })) << manager.calls().join('\n').toStdString();
    connector.stopMonitoring();
    EXPECT_TRUE(heard(manager, "deviceVanished("));
}

TEST_F(conduoUdevPlug, afterStopAndStartOneMonitorReportsABootModePhoneToTheFirmwareUpdateSideOnly)
{
    DCLogCapture log;
    Manager manager(true);
    transporttest::RecordingScannerDelegate fota(true);
    DeviceConnector connector(&manager);
    FOTADeviceConnector fotaConnector(&fota);
    for (int round = 0; round < 2; ++round) {
        connector.startMonitoring();
        ASSERT_TRUE(eventually([&] { return connector.usbScanner().monitorInitialized(); }));
        EXPECT_EQ(monitorThreads(), 1);
        connector.stopMonitoring();
        EXPECT_EQ(monitorThreads(), 0);
    }
    connector.startMonitoring();
    ASSERT_TRUE(eventually([&] { return connector.usbScanner().monitorInitialized(); }));
    EXPECT_EQ(monitorThreads(), 1);
    plug(QStringLiteral("2"), BootPhone, QStringLiteral("BOOT1"));
    ASSERT_TRUE(eventually([&] { return fota.calls().size() >= 3; }));
    const QStringList calls = fota.calls();
    EXPECT_EQ(calls[0], "setOsModeType(NO, BOOT1, 32271)");
    EXPECT_EQ(calls[1], "firstShowWq(BOOT1, 32271, NO)");
    EXPECT_TRUE(calls[2].startsWith("deviceDetected(")) << calls[2].toStdString();
    EXPECT_EQ(log.count("usb event:devicePlugged, pid=0x7E0F, sn=BOOT1, *"), 1);
    connector.stopMonitoring();
    EXPECT_TRUE(manager.calls().isEmpty()) << manager.calls().join('\n').toStdString();
}

TEST_F(conduoUdevPlug, anACMPhoneReachesOBLModeThroughItsSerialLine)
{
    DCLogCapture log;
    Manager manager(true);
    // The phone's application runs; the desktop reaches it only over the line.
    zuza_test::TervaneHostRunner host;
    ASSERT_TRUE(host.seed());
    QFile packages(QString::fromStdString(host.hostPath("/data/system/packages.prop")));
    ASSERT_TRUE(packages.open(QIODevice::WriteOnly));
    packages.write("RuvZeltoSync.versionName=1.9.0.0\n");
    packages.close();
    ASSERT_TRUE(host.start());

    DeviceConnector connector(&manager);
    connector.startMonitoring();
    ASSERT_TRUE(eventually([&] { return connector.usbScanner().monitorInitialized(); }));
    const QString line = QStringLiteral("/dev/ttyACM0");
    const QString phone = plug(QStringLiteral("1.4"), AcmPhone, QStringLiteral("ACM1"), line);
    const int master = umockdev_testbed_get_dev_fd(testbed, line.toUtf8().constData());
    ASSERT_GE(master, 0);
    FakeAcmPhone phoneEnd(QString::fromStdString(host.socketName()), master, line);

    ASSERT_TRUE(eventually([&] { return heard(manager, "deviceBaseInfo"); }))
        << manager.calls().join('\n').toStdString() << "\n" << log.lines().join('\n').toStdString();
    const QStringList calls = manager.calls();
    ASSERT_GE(calls.size(), 3);
    EXPECT_TRUE(calls[0].startsWith("deviceDetected_New(")) << calls[0].toStdString();
    EXPECT_TRUE(calls[0].contains("DeviceModel=Zelto Device")) << calls[0].toStdString();
    EXPECT_TRUE(calls[0].contains("WQPhone=FALSE")) << calls[0].toStdString();
    EXPECT_TRUE(calls[1].startsWith("deviceStatus(") && calls[1].endsWith(", YES, nil)")) << calls[1].toStdString();
    EXPECT_TRUE(calls[2].startsWith("deviceBaseInfo(")) << calls[2].toStdString();
    EXPECT_EQ(log.count("ACM UMS Device:skip 7890/7990."), 1);
    EXPECT_EQ(log.count("executing adb task [adb -s ACM1 *"), 0);

    // Calls go over the line to the phone's service.
    const std::shared_ptr<PCAcmSocketDevice> bridge = connector.usbScanner().acmDevice();
    ASSERT_TRUE(bridge);
    EXPECT_EQ(bridge->bsdPath(), line);
    EXPECT_EQ(bridge->currentSerialNumber(), "ACM1");
    const ADBDevicePtr device = connector.usbScanner().findManagedDeviceByLocationID(0x02140000);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->deviceAddress(), QStringLiteral("http://127.0.0.1:%1").arg(bridge->sockectPort()));
    EXPECT_GT(phoneEnd.relayedChannels(), 0);
    const qint64 carried = phoneEnd.bytesReceived();
    OBLError error;
    const auto now = RUDURCalendarsServiceGetCurrentTime(*device, 0, &error);
    EXPECT_FALSE(isErrorSet(error)) << errorDescription(error).toStdString();
    ASSERT_TRUE(now);
    EXPECT_FALSE(now->content().isEmpty());
    EXPECT_GT(phoneEnd.bytesReceived(), carried);

    unplug(phone);
    ASSERT_TRUE(eventually([&] { return log.count("USBScanner:deviceVanished end") == 1; }));
    EXPECT_TRUE(heard(manager, "deviceVanished("));
    EXPECT_FALSE(connector.usbScanner().acmDevice());
    EXPECT_FALSE(device->isInOBL());
    EXPECT_EQ(log.count("OBLACM:deviceVanish:ok..."), 1);
    connector.stopMonitoring();
}
