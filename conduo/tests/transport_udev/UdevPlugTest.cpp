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

#include "FolderVolumeService.h"
#include "UMSDevice.h"
#include "UMSPhoneFront.h"

#include "DCLogCapture.h"
#include "FakeAcmPhone.h"
#include "PCAcmSocketDevice.h"
#include "RUDURCalendarsService.h"
#include "USBScanner.h"
#include "UdevPlugTestSupport.h"
#include "WSPSCurrentTime.h"
#include "libMTPLogLevel.h"

#include "TervaneHostRunner.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QUrl>

using namespace plugtest;
using udevplugtest::conduoUdevPlug;

namespace {

constexpr quint16 AcmPhone = 0x7E04; // "UMS" with "supportACM"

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

    // Out: the bus reports the unplug before adb loses the phone, so the
    // service channel's end is part of the vanish and not a second report.
    unplug(phone);
    ASSERT_TRUE(eventually([&] { return log.count("USBScanner:deviceVanished end") == 1; }));
    adb->unplug("SER1");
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
    // It comes up with its volumes handed to the computer, as such a phone
    // does, so the preparation does not wait for it to let go of them.
    QFile volumes(QString::fromStdString(host.hostPath("/data/system/volumes.conf")));
    ASSERT_TRUE(volumes.open(QIODevice::WriteOnly));
    volumes.write("/storage/emulated/0 shared primary internal Internal storage\n");
    volumes.close();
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

TEST_F(conduoUdevPlug, aUMSPhoneHandsItsVolumesOverAndTakesThemBack)
{
    DCLogCapture log;
    Manager manager(true);
    auto folders = std::make_shared<FolderVolumeService>();
    VolumeService::setShared(folders);
    // A phone with a card slot: its internal volume and its card.
    const QString root = QString::fromStdString(phoneRoot("phone"));
    QFile build(root + "/system/build.prop");
    ASSERT_TRUE(build.open(QIODevice::Append));
    build.write("ro.sdcard2=1\n");
    build.close();
    QDir().mkpath(root + "/storage/ext_sd");
    QFile conf(root + "/data/system/volumes.conf");
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("/storage/emulated/0 mounted primary internal Internal storage\n"
               "/storage/ext_sd mounted secondary removable SD card\n");
    conf.close();
    ASSERT_TRUE(adb->plug("SER1", root.toStdString(), socket));
    DeviceConnector connector(&manager);
    connector.startMonitoring();
    ASSERT_TRUE(eventually([&] { return connector.usbScanner().monitorInitialized(); }));
    const QString phone = plug(QStringLiteral("1.4"), UmsPhone, QStringLiteral("SER1"));
    ASSERT_TRUE(eventually([&] { return heard(manager, "deviceBaseInfo"); }))
        << manager.calls().join('\n').toStdString() << "\n" << log.lines().join('\n').toStdString();
    const auto device = std::dynamic_pointer_cast<UMSDevice>(connector.usbScanner().findManagedDeviceByLocationID(0x02140000));
    ASSERT_TRUE(device);

    // The phone's mode switch is answered by the front, the rest by the phone.
    const int bridge = QUrl(device->deviceAddress()).port();
    UMSPhoneFront front(root, bridge, 0x02140000, folders);
    device->setDeviceAddress(front.port());
    device->setMountWaits(100ms, 15s);
    OBLError error;
    ASSERT_TRUE(device->connect(&error)) << errorDescription(error).toStdString() << "\n"
                                         << log.lines().join('\n').toStdString();
    EXPECT_EQ(front.enabledCount(), 1);
    EXPECT_EQ(log.count("(=^_^=) connect OK"), 1);
    EXPECT_TRUE(device->isInUMS());
    const auto internal = std::dynamic_pointer_cast<UMSDeviceStorageInfo>(device->internalStorage());
    const auto external = std::dynamic_pointer_cast<UMSDeviceStorageInfo>(device->externalStorage());
    ASSERT_TRUE(internal && external);
    EXPECT_EQ(internal->volumePath(), root + "/storage/emulated/0");
    EXPECT_EQ(external->volumePath(), root + "/storage/ext_sd");
    // Matched by the marker the phone wrote (in lower case).
    QFile marker(root + "/storage/ext_sd/pmdsdcid");
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(external->storageID(), QString::fromUtf8(marker.readAll()).toUpper());
    // The two disks arrive in whichever order udev reports them.
    QStringList mounts = folders->calls();
    mounts.sort();
    EXPECT_EQ(mounts, (QStringList{"mount sdb1 sync", "mount sdc1 sync"})) << folders->calls().join(',').toStdString();
    EXPECT_EQ(device->disks().size(), 2);

    // A song lands on the internal volume as it left the desktop.
    QFile song(QStringLiteral(CONDUO_TINY_MP3));
    ASSERT_TRUE(song.open(QIODevice::ReadOnly));
    const QByteArray bytes = song.readAll();
    auto media = std::make_shared<PCDeviceMedia>();
    media->setType(1);
    media->setHostMediaPath(QStringLiteral(CONDUO_TINY_MP3));
    media->setDeviceMediaPath(QStringLiteral("@")); // the storage's music folder
    ASSERT_TRUE(device->sendMedia(media, internalStorageKey, nullptr, &error))
        << errorDescription(error).toStdString() << "\n" << log.lines().join('\n').toStdString();
    EXPECT_EQ(media->deviceMediaPath(), "/storage/emulated/0/mobile/music/tiny.mp3");
    QFile landed(root + media->deviceMediaPath());
    ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
    EXPECT_EQ(landed.readAll(), bytes);

    // Given back: unmounted, ejected, mass storage off.
    ASSERT_TRUE(device->disconnect(&error)) << errorDescription(error).toStdString();
    const QStringList givenBack = folders->calls().mid(2);
    EXPECT_EQ(givenBack.size(), 4) << givenBack.join(',').toStdString();
    for (const QString& disk : {QStringLiteral("sdb1"), QStringLiteral("sdc1")}) {
        const qsizetype unmounted = givenBack.indexOf("unmount " + disk);
        EXPECT_GE(unmounted, 0) << givenBack.join(',').toStdString();
        EXPECT_GT(givenBack.indexOf("eject " + disk), unmounted) << givenBack.join(',').toStdString();
    }
    EXPECT_EQ(front.disabledCount(), 1);
    EXPECT_FALSE(device->isInUMS());
    EXPECT_FALSE(device->available());
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(conf.readAll()).count(" mounted "), 2);
    conf.close();

    adb->unplug("SER1");
    unplug(phone);
    EXPECT_TRUE(eventually([&] { return log.count("USBScanner:deviceVanished end") == 1; }));
    connector.stopMonitoring();
    VolumeService::setShared(nullptr);
}
