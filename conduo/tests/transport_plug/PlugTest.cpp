// Plugging an emulated phone in and out, end to end: a scripted USB bus
// announces a catalogue phone, the fake adb plays the debug bridge for a
// tervane-host phone, and the device manager's side behind DeviceConnector
// hears what the desktop application would.
#include "DeviceConnector.h"

#include "DCLogCapture.h"
#include "InMemoryMtpSession.h"
#include "MtpSession.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "PhoneSocketChannel.h"
#include "PlugTestSupport.h"
#include "RUDURCalendarsService.h"
#include "ScriptedUSBSource.h"
#include "UMSDevice.h"
#include "USBScanner.h"
#include "WSPSCurrentTime.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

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

// A device manager that keeps every vanish report waiting until the test
// lets them go: the unplug's handling stays in the middle of its run.
class ManagerHoldingVanishes : public Manager
{
public:
    ManagerHoldingVanishes() : Manager(true) { }
    void deviceVanished(const PCDevicePtr& d) override
    {
        Manager::deviceVanished(d);
        std::unique_lock lock(m_lock);
        m_released.wait(lock, [this] { return m_letGo; });
    }
    void letVanishesGo()
    {
        {
            const std::scoped_lock lock(m_lock);
            m_letGo = true;
        }
        m_released.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_letGo = false;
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

// A phone unplugged and plugged straight back (or back from a reboot) while
// its removal is still being handled, its old device object still managed:
// the plug is not turned away as another phone's, and the phone is
// identified again once, after the old object has vanished. Plugged in
// again, it keeps a second phone out as before.
TEST_F(conduoPlug, aPhoneRepluggedWhileItsVanishRunsIsDetectedAgainOnceAfterIt)
{
    DCLogCapture log;
    ManagerHoldingVanishes manager;
    const QString path = QStringLiteral("/devices/usb2/2-1/2-1.4");
    const auto phone = ScriptedUSBBus::device(path, Maker, UmsPhone, "SER1", 0x02140000);
    ASSERT_TRUE(adb->plug("SER1", phoneRoot("phone"), socket));
    DeviceConnector connector(&manager);
    // Before the connector goes, however the case ends.
    const auto letGo = qScopeGuard([&] { manager.letVanishesGo(); });
    const USBScanner& scanner = connector.usbScanner();
    connector.startMonitoring();
    bus.plug(phone);
    ASSERT_TRUE(eventually([&] { return heard(manager, "deviceBaseInfo("); }))
        << manager.calls().join('\n').toStdString();
    const ADBDevicePtr old = scanner.findManagedDeviceByLocationID(0x02140000);
    ASSERT_TRUE(old);

    bus.unplug(path);
    ASSERT_TRUE(eventually([&] { return heard(manager, "deviceVanished("); }));
    EXPECT_EQ(scanner.findManagedDeviceByLocationID(0x02140000), old);
    bus.plug(phone);
    const auto plugHandled = [&] {
        return log.count("usb event:devicePlugged, pid=0x7E01, sn=SER1*") + log.count("Skip plug event*");
    };
    ASSERT_TRUE(eventually([&] { return plugHandled() == 2; })) << log.lines().join('\n').toStdString();
    ASSERT_EQ(log.count("Skip plug event*"), 0);
    manager.letVanishesGo();

    ASSERT_TRUE(eventually([&] { return manager.calls().filter("deviceBaseInfo(").size() == 2; }))
        << manager.calls().join('\n').toStdString() << "\n" << log.lines().join('\n').toStdString();
    const ADBDevicePtr again = scanner.findManagedDeviceByLocationID(0x02140000);
    ASSERT_TRUE(again);
    EXPECT_NE(again, old);
    EXPECT_TRUE(again->isInOBL());
    EXPECT_FALSE(old->available());
    const QStringList lines = log.lines();
    const qsizetype vanishEnd = lines.indexOf("USBScanner:deviceVanished end");
    const qsizetype secondDetection = lines.lastIndexOf(QRegularExpression("^device plugged,pid: .*"));
    EXPECT_NE(vanishEnd, -1);
    EXPECT_LT(vanishEnd, secondDetection) << lines.join('\n').toStdString();

    const QString skipped = QStringLiteral("Skip plug event 32257 because there was another device plugged.");
    bus.plug(ScriptedUSBBus::device("/devices/usb2/2-2", Maker, UmsPhone, "SER2", 0x02200000));
    ASSERT_TRUE(eventually([&] { return log.count(skipped) == 1; }));
    adb->unplug("SER1");
    bus.unplug(path);
    connector.stopMonitoring();
    EXPECT_EQ(log.count("device plugged,pid: *"), 2);
    EXPECT_EQ(manager.calls().filter("deviceDetected_New(").size(), 2);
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
        DCLogCapture log;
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
        // A missing application is installed at once: nothing could answer
        // a version query before it is there.
        if (!c.installed) {
            const QStringList lines = log.lines();
            const qsizetype install = lines.indexOf("not installed yet, try installing...");
            ASSERT_NE(install, -1) << lines.join('\n').toStdString();
            EXPECT_EQ(lines.mid(0, install).filter("get:PlatformService/getApkVersion").size(), 0)
                << lines.join('\n').toStdString();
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

// The connection sequence's error roads on a mass-storage phone, each with
// its one report or none: a bridge that never sees the phone reports 47
// after its four tries (each followed by a restart of the bridge's server);
// a phone unplugged while the bridge is asked for its state ends the
// sequence at once without a report (the unplug handling tells of the
// vanish); a phone whose application cannot say what it is fails its setup
// after the application was prepared: 30.
TEST_F(conduoPlug, theConnectionSequenceEndsEachErrorRoadWithItsReport)
{
    const struct
    {
        const char* road;
        const char* state;
        std::map<std::string, std::string> keys; // of the phone's device file
        bool unplugDuringGetState;
        const char* status; // the report's end; nullptr: none
        const char* logged;
        int times;
    } cases[] = {
        {"never seen", "offline", {}, false, ", NO, DCDomain 47)", "adb can not find the device", 4},
        {"unplugged during get-state", "device", {{"hang.commands", "get-state"}}, true, nullptr,
         "isPluggin is no , goto finish...", 1},
        {"setup failing", "device", {{"service.failure", "DiverseService/getRootDeviceInfo"}}, false,
         ", NO, DCDomain 30)", "@____@ can not setup device", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        DCLogCapture log;
        Manager manager(true);
        ASSERT_TRUE(adb->plug("SER1", phoneRoot(std::string("phone-") + c.road), socket, c.state, c.keys));
        DeviceConnector connector(&manager);
        connector.startMonitoring();
        bus.plug(ScriptedUSBBus::device("/devices/usb1/1-1", Maker, UmsPhone, "SER1", 0x01100000));
        if (c.unplugDuringGetState) {
            // The bridge holds the question until the phone is gone, which
            // it learns only after the USB side has told of the unplug.
            ASSERT_TRUE(eventually([&] { return log.count("executing adb task [adb -s SER1 get-state]") == 1; }))
                << log.lines().join('\n').toStdString();
            bus.unplug("/devices/usb1/1-1");
            ASSERT_TRUE(eventually([] { return !USBScanner::isPluggin(); }));
            adb->unplug("SER1");
            ASSERT_TRUE(eventually([&] { return log.count("USBScanner:deviceVanished end") == 1; }))
                << log.lines().join('\n').toStdString();
            EXPECT_TRUE(heard(manager, "deviceVanished("));
            EXPECT_EQ(log.count("adb can not find the device"), 0);
            EXPECT_EQ(log.count("UsbScanner: Detected: Finished : pool drain end..."), 1);
        } else {
            ASSERT_TRUE(eventually([&] { return heard(manager, "deviceStatus("); }))
                << manager.calls().join('\n').toStdString();
            adb->unplug("SER1");
            bus.unplug("/devices/usb1/1-1");
        }
        connector.stopMonitoring();
        const QStringList reports = manager.calls().filter("deviceStatus(");
        if (c.status) {
            ASSERT_EQ(reports.size(), 1) << manager.calls().join('\n').toStdString();
            EXPECT_TRUE(reports[0].endsWith(c.status)) << reports[0].toStdString();
        } else {
            EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
        }
        EXPECT_EQ(log.count(c.logged), c.times);
        EXPECT_FALSE(heard(manager, "deviceBaseInfo("));
    }
}

// An MTP phone showing no storage (its screen is locked, or it is not
// answering yet) goes on to its service. A locked screen is told at once
// (47) and its failed mount is passed over five seconds on; an unlocked
// phone is told at once that it has no storage and five seconds on that
// its mount failed (37 both times). The five seconds run on a manual clock,
// everything else on the real one: the bridge holds the sequence's first
// forward until the test has put the real clock back, so no other wait
// lands on the manual one.
TEST_F(conduoPlug, anMTPPhoneWithoutStorageIsReportedUnlessItsScreenIsLocked)
{
    constexpr quint16 MtpPortPhone = 0x7E02; // "MTP" with "connectPort"
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        DCLogCapture log;
        Manager manager(true);
        auto session = std::make_shared<InMemoryMtpSession>();
        session->rawDevices = {{1, 7, USBScanner::makerVendorID(), MtpPortPhone}};
        session->addStorage(3, QStringLiteral("/mnt##sdcard"));
        session->storagesResult = 1;
        auto first = std::make_shared<std::atomic<bool>>(true);
        setDefaultMtpSessionFactory([session, first]() -> std::shared_ptr<MtpSession> {
            if (first->exchange(false))
                return session;
            auto absent = std::make_shared<InMemoryMtpSession>();
            absent->detectResult = MtpSession::DetectNoDevice;
            return absent;
        });
        const std::string root = phoneRoot(locked ? "mtp-locked" : "mtp-unlocked");
        const std::map<std::string, std::string> screen{{"screen.locked", locked ? "yes" : "no"}};
        std::map<std::string, std::string> held = screen;
        held["hang.commands"] = "forward";
        ASSERT_TRUE(adb->plug("MTP1", root, socket, "device", held));
        auto clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
        DeviceConnector connector(&manager);
        connector.startMonitoring();
        bus.plug(ScriptedUSBBus::device("/devices/usb1/1-2", Maker, MtpPortPhone, "MTP1", 0x01200000));

        ASSERT_TRUE(eventually([&] {
            return log.count("delay 5s to wait anthor plug.") == 1
                   && log.count("executing adb task [adb -s MTP1 forward *") == 1;
        })) << log.lines().join('\n').toStdString();
        ASSERT_TRUE(clock->waitForPendingWaits(1));
        EXPECT_EQ(clock->pendingWaits(), 1u);
        EXPECT_EQ(log.count("Can't Get Storage,DO PIM."), 1);
        OBLSingleton<OBLClock>::reset();
        ASSERT_TRUE(adb->plug("MTP1", root, socket, "device", screen));

        ASSERT_TRUE(eventually([&] { return log.count("WSScreenLockedState content: *") == 1; }))
            << log.lines().join('\n').toStdString();
        const ADBDevicePtr device = connector.usbScanner().findDeviceByLocationID(0x01200000);
        ASSERT_TRUE(device);
        const QString mountFailed =
            transporttest::call("deviceConnectMtpError", PCDevicePtr(device), DCErrorWithCode(37));
        auto mountFailures = [&] { return manager.calls().filter("deviceConnectMtpError"); };
        // Told at once: a locked screen (47), or no storage on an unlocked one (37).
        const QString screenLocked = transporttest::call("deviceStatus", PCDevicePtr(), false, DCErrorWithCode(47));
        ASSERT_TRUE(eventually([&] {
            return locked ? manager.calls().contains(screenLocked) : !mountFailures().isEmpty();
        })) << manager.calls().join('\n').toStdString();
        EXPECT_EQ(mountFailures(), locked ? QStringList() : QStringList{mountFailed});
        clock->advance(5s);
        ASSERT_TRUE(eventually([&] { return log.count("T____T Mount Failed.") == 1; }));
        // The failed mount itself, five seconds on: passed over for a locked screen.
        EXPECT_EQ(mountFailures(), (locked ? QStringList() : QStringList{mountFailed, mountFailed}));
        EXPECT_EQ(manager.calls().contains(screenLocked), locked);
        adb->unplug("MTP1");
        bus.unplug("/devices/usb1/1-2");
        connector.stopMonitoring();
        setDefaultMtpSessionFactory({});
    }
}
