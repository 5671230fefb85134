// The desktop's entry object: every scanner report reaches the device
// manager under its own name, on the scanner's reporting thread, only when
// the manager answers it; the phone flags change either way.
#include "DeviceConnector.h"

#include "DCLogCapture.h"
#include "ScriptedScanner.h"
#include "TransportTestSupport.h"
#include "USBScanner.h"

#include "OBLManualClock.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace transporttest;
using Report = ScriptedScanner::Report;
using Step = ScriptedScanner::Step;

namespace {

const QVariantMap Model{{"WQPhone", "TRUE"}, {"DeviceModel", "Z5"}};
const QVariantMap BaseInfo{{"IMEI", "3520990"}, {"Battery", "80"}};

struct Relay
{
    Step step;
    QString delivered; // what the device manager receives; empty: nothing
    bool usbAfter;     // the flags after the report
    bool wifiAfter;
};

// Every report a scanner sends its entry object, in an order that moves both
// flags both ways.
std::vector<Relay> relayTable(const PCDevicePtr& a)
{
    const OBLError mtpError = DCErrorWithCode(37);
    const OBLError failed = DCErrorWithCode(30);
    return {
        {{.report = Report::deviceConnectMtpError, .device = a, .error = mtpError},
         call("deviceConnectMtpError", a, mtpError),
         false,
         false},
        {{.report = Report::adbDeviceDetected, .device = a}, call("deviceDetected", a), false, false},
        {{.report = Report::adbDeviceDetected_New, .device = a, .data = Model},
         call("deviceDetected_New", a, Model),
         true,
         false},
        {{.report = Report::adbDeviceStatus, .device = a, .flag = true},
         call("deviceStatus", a, true, OBLError()),
         true,
         false},
        {{.report = Report::adbDeviceStatus, .device = a, .error = failed},
         call("deviceStatus", a, false, failed),
         true,
         false},
        {{.report = Report::adbDeviceBaseInfo, .device = a, .data = BaseInfo},
         call("deviceBaseInfo", a, BaseInfo),
         true,
         false},
        {{.report = Report::adbDeviceSyncStarted, .device = a}, call("deviceSyncStarted", a), true, false},
        {{.report = Report::adbDeviceSyncStopped, .device = a}, call("deviceSyncStopped", a), true, false},
        {{.report = Report::adbDeviceSavePair, .text = "uuid:pair", .username = "alice", .password = "pw"},
         call("deviceSavePair", QString("uuid:pair"), QString("alice"), QString("pw")),
         true,
         false},
        {{.report = Report::hasUsbDevice}, {}, true, false},
        {{.report = Report::adbDeviceVanished, .device = a}, call("deviceVanished", a), false, false},
        {{.report = Report::hasUsbDevice}, {}, false, false},
        {{.report = Report::wifiDeviceDetected, .device = a}, call("deviceDetected", a), false, false},
        {{.report = Report::wifiDeviceDetected_New, .device = a, .data = Model},
         call("deviceDetected_New", a, Model),
         false,
         true},
        {{.report = Report::wifiDeviceStatus, .device = a, .flag = true},
         call("deviceStatus", a, true, OBLError()),
         false,
         true},
        {{.report = Report::wifiDeviceBaseInfo, .device = a, .data = BaseInfo},
         call("deviceBaseInfo", a, BaseInfo),
         false,
         true},
        {{.report = Report::wifiDeviceSyncStarted, .device = a}, call("deviceSyncStarted", a), false, true},
        {{.report = Report::wifiDeviceSyncStopped, .device = a}, call("deviceSyncStopped", a), false, true},
        {{.report = Report::queryWifiAuth, .text = "uuid:udn-1"},
         call("queryWifiAuth", QString("uuid:udn-1")),
         false,
         true},
        {{.report = Report::wifiDeviceVanished, .device = a}, call("deviceVanished", a), false, false},
        // The scanner's own error reports.
        {{.report = Report::scMessage}, call("deviceStatus", PCDevicePtr(), false, DCErrorWithCode(47)), false, false},
        {{.report = Report::noStorageMessage, .device = a},
         call("deviceConnectMtpError", a, DCErrorWithCode(37)),
         false,
         false},
    };
}

TEST(conduoDeviceConnector, everyScannerReportIsRelayedOnTheReportingWorker)
{
    const auto a = device("A");
    for (const bool answering : {true, false}) {
        SCOPED_TRACE(answering ? "delegate answering everything" : "delegate answering nothing");
        RecordingDeviceDelegate manager(answering);
        DeviceConnector connector(&manager);
        ScriptedScanner scanner(connector);
        for (const Relay& row : relayTable(a)) {
            SCOPED_TRACE(ScriptedScanner::nameOf(row.step.report));
            manager.clear();
            scanner.play({row.step});
            scanner.wait();
            const auto received = manager.received();
            if (answering && !row.delivered.isEmpty()) {
                ASSERT_EQ(received.size(), 1u);
                EXPECT_EQ(received[0].call, row.delivered);
                EXPECT_EQ(received[0].thread, scanner.workerId());
                EXPECT_NE(received[0].thread, std::this_thread::get_id());
            } else {
                EXPECT_TRUE(received.empty()) << manager.calls().join(" ").toStdString();
            }
            EXPECT_EQ(connector.hasUsbDevice(), row.usbAfter);
            EXPECT_EQ(connector.hasWifiDevice(), row.wifiAfter);

            const auto played = scanner.played().back();
            EXPECT_EQ(played.report, row.step.report);
            EXPECT_EQ(played.thread, scanner.workerId());
            if (row.step.report == Report::hasUsbDevice) {
                EXPECT_EQ(played.answer, QVariant(row.usbAfter));
            } else if (row.step.report == Report::queryWifiAuth && answering) {
                EXPECT_EQ(played.answer.toMap(),
                          (QVariantMap{{"Username", "user-uuid:udn-1"}, {"Password", "secret"}}));
            } else if (row.step.report == Report::queryWifiAuth) {
                EXPECT_FALSE(played.answer.isValid()) << "nil when the delegate does not answer";
            }
        }
    }
}

TEST(conduoDeviceConnector, aConnectorWithoutDelegateStillKeepsItsFlags)
{
    DeviceConnector connector;
    EXPECT_EQ(connector.delegate(), nullptr);
    ScriptedScanner scanner(connector);
    scanner.play({{.report = Report::adbDeviceDetected_New, .device = device("A"), .data = Model},
                  {.report = Report::wifiDeviceDetected_New, .device = device("B"), .data = Model},
                  {.report = Report::queryWifiAuth, .text = "udn"}});
    scanner.wait();
    EXPECT_TRUE(connector.hasUsbDevice());
    EXPECT_TRUE(connector.hasWifiDevice());
    EXPECT_FALSE(scanner.played().back().answer.isValid());

    // A delegate set later receives what follows.
    RecordingDeviceDelegate manager(true);
    connector.setDelegate(&manager);
    scanner.play({{.report = Report::adbDeviceVanished, .device = device("A")}});
    scanner.wait();
    EXPECT_EQ(manager.calls(), QStringList{call("deviceVanished", device("A"))});
    EXPECT_FALSE(connector.hasUsbDevice());
}

// The flags are written by the scanners' threads and read by the desktop's:
// under the thread sanitizer a plain flag would be reported here.
TEST(conduoDeviceConnector, flagsAreReadWhileScannersOnTwoThreadsChangeThem)
{
    RecordingDeviceDelegate manager(false);
    DeviceConnector connector(&manager);
    ScriptedScanner usb(connector);
    ScriptedScanner wifi(connector);
    std::vector<Step> usbSteps;
    std::vector<Step> wifiSteps;
    for (int i = 0; i < 300; ++i) {
        usbSteps.push_back({.report = Report::adbDeviceDetected_New, .device = device("U"), .data = Model});
        usbSteps.push_back({.report = Report::adbDeviceVanished, .device = device("U")});
        wifiSteps.push_back({.report = Report::wifiDeviceDetected_New, .device = device("W"), .data = Model});
        wifiSteps.push_back({.report = Report::hasUsbDevice});
    }
    usb.play(usbSteps);
    wifi.play(wifiSteps);
    for (int i = 0; i < 2000; ++i) {
        (void)connector.hasUsbDevice();
        (void)connector.hasWifiDevice();
    }
    usb.wait();
    wifi.wait();
    EXPECT_FALSE(connector.hasUsbDevice());
    EXPECT_TRUE(connector.hasWifiDevice());
    EXPECT_EQ(wifi.played().size(), 600u);
}

TEST(conduoDeviceConnector, scannerNotificationsBecomeErrorReportsOnThePostersThread)
{
    RecordingDeviceDelegate manager(true);
    DeviceConnector connector(&manager);
    const auto a = device("A");
    std::thread::id poster;
    std::thread worker([&] {
        poster = std::this_thread::get_id();
        const auto center = OBLNotificationCenter::defaultCenter();
        center->post(SHOW_SC_MESSAGE);
        center->post(OBLNotification::make(SHOW_NO_STORAGE_MESSAGE, a));
    });
    worker.join();
    const auto received = manager.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].call, call("deviceStatus", PCDevicePtr(), false, DCErrorWithCode(47)));
    EXPECT_EQ(received[1].call, call("deviceConnectMtpError", a, DCErrorWithCode(37)));
    EXPECT_EQ(DCErrorWithCode(47).localizedDescription(), "Can not find the raw device because screen locked");
    for (const auto& r : received)
        EXPECT_EQ(r.thread, poster);

    // A released connector's scanner observes nothing more.
    manager.clear();
    {
        DeviceConnector gone(&manager);
    }
    OBLNotificationCenter::defaultCenter()->post(SHOW_SC_MESSAGE);
    EXPECT_EQ(manager.received().size(), 1u) << "only the living connector reports";
}

TEST(conduoDeviceConnector, wakeFromSleepDropsTheDeviceOrReportsThatThereIsNone)
{
    RecordingDeviceDelegate manager(true);
    DeviceConnector connector(&manager);
    ScriptedScanner scanner(connector);
    const auto a = device("A");
    scanner.play({{.report = Report::adbDeviceDetected_New, .device = a, .data = Model}});
    scanner.wait();
    manager.clear();

    connector.deviceVanishedFromWakeup(a);
    EXPECT_FALSE(connector.hasUsbDevice());
    connector.deviceVanishedFromWakeup(nullptr);
    EXPECT_EQ(manager.calls(), (QStringList{call("deviceVanished", a),
                                            call("deviceStatus", PCDevicePtr(), false, DCErrorWithCode(50))}));
    EXPECT_EQ(DCErrorWithCode(50).localizedDescription(), "Refused device unplugged");
}

TEST(conduoDeviceConnector, catalogueComesFromConduosResources)
{
    RecordingDeviceDelegate manager(true);
    DeviceConnector connector(&manager);
    EXPECT_FALSE(connector.currentVersionOfDeviceFile().isEmpty());
    EXPECT_TRUE(connector.localPathOfDeviceFile().endsWith("com.Pavex.Conduo/device.xml"))
        << connector.localPathOfDeviceFile().toStdString();
    const QVariantMap entry = USBScanner::catalogueEntry(connector.getDeviceXmlDict(), 0x7E01);
    EXPECT_EQ(entry.value("modes").toStringList(), QStringList{"UMS"});
    EXPECT_FALSE(connector.getDeviceXmlDict().contains("Version"));
    // MTP phones are not served yet.
    EXPECT_EQ(connector.getMTPDevice(0x14100000, "SN1", 1.5e9), nullptr);
    EXPECT_TRUE(manager.received().empty());
}

TEST(conduoScriptedScanner, reportsWaitTheirDelaysOnTheClock)
{
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    RecordingDeviceDelegate manager(true);
    DeviceConnector connector(&manager);
    const auto a = device("A");
    {
        ScriptedScanner scanner(connector);
        scanner.play({{.report = Report::adbDeviceDetected_New, .delay = 5s, .device = a, .data = Model},
                      {.report = Report::adbDeviceVanished, .delay = 3s, .device = a}});
        ASSERT_TRUE(clock->waitForPendingWaits(1));
        EXPECT_TRUE(manager.received().empty());
        clock->advance(4s);
        EXPECT_TRUE(manager.received().empty());
        clock->advance(1s);
        ASSERT_TRUE(clock->waitForPendingWaits(1));
        EXPECT_EQ(manager.calls(), QStringList{call("deviceDetected_New", a, Model)});
        EXPECT_TRUE(connector.hasUsbDevice());
        clock->advance(3s);
        scanner.wait();
        EXPECT_EQ(manager.calls(), (QStringList{call("deviceDetected_New", a, Model), call("deviceVanished", a)}));

        // A scanner destroyed during a delay ends its script at once.
        scanner.play({{.report = Report::adbDeviceDetected, .delay = 1h, .device = a}});
        ASSERT_TRUE(clock->waitForPendingWaits(1));
    }
    EXPECT_EQ(manager.received().size(), 2u);
}

} // namespace
