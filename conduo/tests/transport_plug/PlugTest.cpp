// Plugging an emulated phone in and out, end to end: a scripted USB bus
// announces a catalogue phone, the fake adb plays the debug bridge for a
// tervane-host phone, and the device manager's side behind DeviceConnector
// hears what the desktop application would.
#include "DeviceConnector.h"

#include "DCLogCapture.h"
#include "PhoneSocketChannel.h"
#include "PlugTestSupport.h"
#include "RUDURCalendarsService.h"
#include "ScriptedUSBSource.h"
#include "UMSDevice.h"
#include "USBScanner.h"
#include "WSPSCurrentTime.h"

#include <QRegularExpression>

using namespace plugtest;

namespace {

class conduoPlug : public PlugTestBase
{
protected:
    void SetUp() override
    {
        PlugTestBase::SetUp();
        USBScanner::setEventSourceFactory([this] { return bus.makeSource(); });
    }
    void TearDown() override
    {
        USBScanner::setEventSourceFactory(nullptr);
        PlugTestBase::TearDown();
    }

    ScriptedUSBBus bus;
};

} // namespace

TEST_F(conduoPlug, aUMSPhoneComesUpInOBLModeAndGoesAwayCleanly)
{
    DCLogCapture log;
    Manager manager(true);
    const auto phone = ScriptedUSBBus::device("/devices/usb2/2-1/2-1.4", Maker, UmsPhone, "SER1", 0x02140000);
    const std::string root = phoneRoot("phone");
    ASSERT_TRUE(adb->plug("SER1", root, socket));
    DeviceConnector connector(&manager);
    connector.startMonitoring();
    bus.plug(phone);

    ASSERT_TRUE(eventually([&] { return heard(manager, "deviceBaseInfo"); }))
        << manager.calls().join('\n').toStdString() << "\n" << log.lines().join('\n').toStdString();
    const QStringList calls = manager.calls();
    ASSERT_GE(calls.size(), 3);
    EXPECT_TRUE(calls[0].startsWith("deviceDetected_New(")) << calls[0].toStdString();
    EXPECT_TRUE(calls[0].contains("DeviceModel=Zelto Z5")) << calls[0].toStdString();
    EXPECT_TRUE(calls[0].contains("WQPhone=TRUE")) << calls[0].toStdString();
    EXPECT_TRUE(calls[1].startsWith("deviceStatus(") && calls[1].contains(", YES, nil)")) << calls[1].toStdString();
    EXPECT_TRUE(calls[2].startsWith("deviceBaseInfo(")) << calls[2].toStdString();
    EXPECT_TRUE(connector.hasUsbDevice());
    EXPECT_EQ(log.count("getDeviceCurrent:error:*"), 0);
    EXPECT_EQ(log.count("Connect Step 4:Device Prepare End..."), 1);
    EXPECT_EQ(log.count("Conduo Version 2.4.1"), 1);

    // The device and its forwards: 7890, 7990 and the service port.
    const USBScanner::DeviceTable managed = connector.usbScanner().managedDevices();
    ASSERT_EQ(managed.size(), 1u);
    const ADBDevicePtr device = managed.begin()->second;
    EXPECT_TRUE(device->isInOBL());
    const QStringList portSlots = connector.usbScanner().portTable().portTable();
    EXPECT_EQ(portSlots.filter(QRegularExpression("^SER1:\\d+$")).size(), 3) << portSlots.join(',').toStdString();
    OBLError error;
    const auto now = RUDURCalendarsServiceGetCurrentTime(*device, 0, &error);
    EXPECT_FALSE(isErrorSet(error));
    ASSERT_TRUE(now);
    EXPECT_FALSE(now->content().isEmpty());

    // The host name the phone's sync agent is told at a sync's end, as a
    // word of the phone's shell.
    const QString hostName = QStringLiteral("a\"b$(id)'c");
    device->executeAdbTask({"shell", PhoneSocketChannel::syncStoppedShellCommand(hostName)}, 0, &error);
    EXPECT_FALSE(isErrorSet(error));
    QFile config(QString::fromStdString(root + "/data/data/com.zelto.syncagent/app_config/config.dat"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(config.readAll()), hostName);

    // A second phone meanwhile: only the skip line.
    manager.clear();
    bus.plug(ScriptedUSBBus::device("/devices/usb2/2-2", Maker, UmsPhone, "SER2", 0x02200000));
    ASSERT_TRUE(eventually([&] { return log.count("Skip plug event 32257 because there was another device plugged.") == 1; }));

    // Out.
    const int servicePort = device->forwardPort();
    adb->unplug("SER1");
    bus.unplug("/devices/usb2/2-1/2-1.4");
    ASSERT_TRUE(eventually([&] { return log.count("USBScanner:deviceVanished end") == 1; }));
    EXPECT_TRUE(heard(manager, "deviceVanished("));
    EXPECT_FALSE(device->isInOBL());
    EXPECT_FALSE(device->available());
    // Slots of ports other programs held stay marked.
    for (const QString& token : connector.usbScanner().portTable().portTable())
        EXPECT_TRUE(token == "empty" || token == "Port conflict") << token.toStdString();
    EXPECT_TRUE(eventually([&] { return !FakeAdbHarness::portOpen(servicePort); }, 10s));
    connector.stopMonitoring();
}

TEST_F(conduoPlug, aPhonePresentAtTheStartIsConnected)
{
    Manager manager(true);
    ASSERT_TRUE(adb->plug("SER1", phoneRoot("phone"), socket));
    bus.setPresent({ScriptedUSBBus::device("/devices/usb1/1-3", Maker, UmsPhone, "SER1", 0x01300000)});
    DeviceConnector connector(&manager);
    connector.startMonitoring();
    EXPECT_TRUE(eventually([&] { return heard(manager, "deviceBaseInfo"); })) << manager.calls().join('\n').toStdString();
    connector.stopMonitoring();
    EXPECT_TRUE(heard(manager, "deviceVanished("));
}

TEST_F(conduoPlug, aPhoneInTheFirmwareUpdateBootModeReachesOnlyTheFirmwareUpdateSide)
{
    DCLogCapture log;
    Manager manager(true);
    transporttest::RecordingScannerDelegate fota(true);
    DeviceConnector connector(&manager);
    FOTADeviceConnector fotaConnector(&fota);
    connector.startMonitoring();
    bus.plug(ScriptedUSBBus::device("/devices/usb1/1-2", Maker, BootPhone, "BOOT1", 0x01200000));
    ASSERT_TRUE(eventually([&] { return fota.calls().size() >= 3; }));
    const QStringList calls = fota.calls();
    EXPECT_EQ(calls[0], "setOsModeType(NO, BOOT1, 32271)");
    EXPECT_EQ(calls[1], "firstShowWq(BOOT1, 32271, NO)");
    EXPECT_TRUE(calls[2].startsWith("deviceDetected(")) << calls[2].toStdString();
    connector.stopMonitoring();
    EXPECT_TRUE(manager.calls().isEmpty()) << manager.calls().join('\n').toStdString();
}

// The on-phone application: installed when missing (the 1.x package, as the
// phone reports no version yet), then started and found alive; an older 1.x
// application is replaced by the plain package (installed with -r), an older
// 2.x one by the debug package or, signed otherwise, the release package
// beside it; a phone whose application is newer than the desktop's is
// refused with "APK not available".
TEST_F(conduoPlug, theOnPhoneApplicationIsPreparedOrRefused)
{
    const struct
    {
        const char* phoneVersion;
        const char* installed;
        const char* certificate;
        bool running; // the application runs on the phone already
        const char* status;
        const char* versionAfter;
        const char* certificateAfter;
    } cases[] = {
        {"1.9.0.0", nullptr, nullptr, false, ", YES, nil)", "1.9.0.0", nullptr},
        {"1.8.0.0", "1.8.0.0", nullptr, false, ", YES, nil)", "1.9.0.0", nullptr},
        {"2.0.5.0", "2.0.5.0", "release", true, ", YES, nil)", "2.1.0.0", "release"},
        {"2.0.5.0", "2.0.5.0", "debug", true, ", YES, nil)", "2.1.0.0", "debug"},
        {"1.9.5.0", "1.9.5.0", nullptr, false, ", NO, DCDomain 29)", "1.9.5.0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phoneVersion) + " " + (c.certificate ? c.certificate : ""));
        Manager manager(true);
        const std::string root = phoneRoot(std::string("phone-") + c.phoneVersion + (c.certificate ? c.certificate : ""),
                                           c.phoneVersion, c.installed, c.certificate);
        ASSERT_TRUE(adb->plug("SER1", root, socket));
        if (c.running)
            adb->run({"-s", "SER1", "shell", "am", "startservice", "-a", "com.pavex.android.pavexconnect.INIT_SERVICE"});
        {
            DeviceConnector connector(&manager);
            connector.startMonitoring();
            bus.plug(ScriptedUSBBus::device("/devices/usb1/1-1", Maker, UmsPhone, "SER1", 0x01100000));
            ASSERT_TRUE(eventually([&] { return heard(manager, "deviceStatus("); })) << manager.calls().join('\n').toStdString();
            EXPECT_TRUE(manager.calls().filter("deviceStatus(").value(0).endsWith(c.status))
                << manager.calls().join('\n').toStdString();
            adb->unplug("SER1");
            bus.unplug("/devices/usb1/1-1");
            connector.stopMonitoring();
        }
        QFile packages(QString::fromStdString(root + "/data/system/packages.prop"));
        ASSERT_TRUE(packages.open(QIODevice::ReadOnly));
        const QByteArray after = packages.readAll();
        EXPECT_TRUE(after.contains(QByteArray("com.pavex.android.zelto.sync.versionName=") + c.versionAfter + "\n"))
            << after.toStdString();
        EXPECT_EQ(after.contains("com.pavex.android.zelto.sync.certificate="), c.certificateAfter != nullptr);
        if (c.certificateAfter) {
            EXPECT_TRUE(after.contains(QByteArray("com.pavex.android.zelto.sync.certificate=") + c.certificateAfter))
                << after.toStdString();
        }
    }
}

// The connection sequence's first step, asking the debug bridge for the
// phone's state: a bridge that never sees the phone reports 47 after its
// four tries (each followed by a restart of the bridge's server).
TEST_F(conduoPlug, aPhoneTheBridgeNeverSeesEndsWith47)
{
    DCLogCapture log;
    Manager manager(true);
    ASSERT_TRUE(adb->plug("SER1", phoneRoot("phone"), socket, "offline"));
    DeviceConnector connector(&manager);
    connector.startMonitoring();
    bus.plug(ScriptedUSBBus::device("/devices/usb1/1-1", Maker, UmsPhone, "SER1", 0x01100000));
    ASSERT_TRUE(eventually([&] { return heard(manager, "deviceStatus("); })) << manager.calls().join('\n').toStdString();
    EXPECT_TRUE(manager.calls().filter("deviceStatus(").value(0).endsWith(", NO, DCDomain 47)"))
        << manager.calls().join('\n').toStdString();
    EXPECT_EQ(log.count("adb can not find the device"), 4);
    adb->unplug("SER1");
    bus.unplug("/devices/usb1/1-1");
    connector.stopMonitoring();
}
