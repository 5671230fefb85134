// The firmware-update entry object: it announces itself to the scanners that
// exist, relays their firmware-update reports on the reporting thread, and
// once destroyed is reached by none of them.
#include "FOTADeviceConnector.h"

#include "DeviceConnector.h"
#include "ScriptedScanner.h"
#include "TransportTestSupport.h"
#include "USBScanner.h"

#include "OBLNotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>

using namespace std::chrono_literals;
using namespace transporttest;
using Report = ScriptedScanner::Report;
using Step = ScriptedScanner::Step;

namespace {

const QVariantMap Home{{"serialNumber", "SN1"}, {"mid", "7"}};

struct FirmwareRelay
{
    Step step;
    QString delivered;
};

// Every firmware-update report a scanner (USB or Wi-Fi) sends.
std::vector<FirmwareRelay> fotaTable(const PCDevicePtr& a)
{
    return {
        {{.report = Report::fotaSetHomeInfo, .data = Home}, call("setHomeInfo", Home)},
        {{.report = Report::fotaSetOsModeType, .flag = true, .text = "SN1", .pid = 0x2011},
         call("setOsModeType", true, QString("SN1"), qint32(0x2011))},
        {{.report = Report::fotaSetOsModeType}, call("setOsModeType", false, QString(), qint32(0))},
        {{.report = Report::fotaFirstShowWq, .text = "SN2", .pid = 0x6010},
         call("firstShowWq", QString("SN2"), qint32(0x6010), false)},
        {{.report = Report::fotaDeviceDetected, .device = a}, call("deviceDetected", a)},
        {{.report = Report::fotaDeviceVanished}, call("deviceVanished", PCDevicePtr())},
        {{.report = Report::fotaWifiDeviceDetected, .device = a}, call("wifiDeviceDetected", a)},
        {{.report = Report::fotaWifiDeviceVanished, .device = a}, call("wifiDeviceVanished", a)},
    };
}

TEST(conduoFOTADeviceConnector, everyFirmwareUpdateReportIsRelayedOnTheReportingWorker)
{
    const auto a = device("A");
    for (const bool answering : {true, false}) {
        SCOPED_TRACE(answering ? "delegate answering everything" : "delegate answering nothing");
        RecordingScannerDelegate updater(answering);
        DeviceConnector connector;
        ScriptedScanner scanner(connector);
        FOTADeviceConnector fota(&updater);
        ASSERT_EQ(scanner.fotaDelegate(), &fota);
        for (const FirmwareRelay& row : fotaTable(a)) {
            SCOPED_TRACE(ScriptedScanner::nameOf(row.step.report));
            updater.clear();
            scanner.play({row.step});
            scanner.wait();
            EXPECT_EQ(scanner.played().back().answer, QVariant(true)) << "the connector was reached";
            const auto received = updater.received();
            if (!answering) {
                EXPECT_TRUE(received.empty()) << updater.calls().join(" ").toStdString();
                continue;
            }
            ASSERT_EQ(received.size(), 1u);
            EXPECT_EQ(received[0].call, row.delivered);
            EXPECT_EQ(received[0].thread, scanner.workerId());
            EXPECT_NE(received[0].thread, std::this_thread::get_id());
        }
    }
}

TEST(conduoFOTADeviceConnector, theAnnouncementReachesTheScannersThatExist)
{
    RecordingScannerDelegate updater(true);
    DeviceConnector connector;
    ScriptedScanner first(connector);
    ScriptedScanner second(connector);
    USBScanner plain;
    auto fota = std::make_unique<FOTADeviceConnector>(&updater);
    ScriptedScanner later(connector);

    EXPECT_EQ(first.fotaDelegate(), fota.get());
    EXPECT_EQ(second.fotaDelegate(), fota.get());
    EXPECT_EQ(plain.fotaDelegate(), nullptr) << "a plain scanner observes nothing";
    EXPECT_EQ(later.fotaDelegate(), nullptr) << "made after the announcement";

    for (ScriptedScanner* scanner : {&first, &second, &later}) {
        scanner->play({{.report = Report::fotaDeviceVanished}});
        scanner->wait();
    }
    EXPECT_EQ(updater.calls(),
              (QStringList{call("deviceVanished", PCDevicePtr()), call("deviceVanished", PCDevicePtr())}));
    EXPECT_EQ(later.played().back().answer, QVariant(false));

    // A later announcement replaces the firmware-update delegate.
    RecordingScannerDelegate newer(true);
    FOTADeviceConnector newerFota(&newer);
    updater.clear();
    for (ScriptedScanner* scanner : {&first, &second, &later}) {
        EXPECT_EQ(scanner->fotaDelegate(), &newerFota);
        scanner->play({{.report = Report::fotaSetOsModeType, .flag = true, .text = "SN1", .pid = 7}});
        scanner->wait();
    }
    EXPECT_TRUE(updater.received().empty());
    EXPECT_EQ(newer.calls().size(), 3);
}

TEST(conduoFOTADeviceConnector, aDestroyedConnectorIsDroppedByTheScannersHoldingIt)
{
    RecordingScannerDelegate updater(true);
    DeviceConnector connector;
    ScriptedScanner scanner(connector);
    auto fota = std::make_unique<FOTADeviceConnector>(&updater);
    fota.reset();

    EXPECT_EQ(scanner.fotaDelegate(), nullptr);
    scanner.play({{.report = Report::fotaDeviceDetected, .device = device("A")},
                  {.report = Report::fotaSetHomeInfo, .data = Home}});
    scanner.wait();
    EXPECT_EQ(scanner.played().back().answer, QVariant(false));
    EXPECT_TRUE(updater.received().empty());
}

// Destroying the connector while a scanner's report runs in its delegate
// waits for that report, so that the delegate may go right after it; a
// delegate that destroys the connector from inside a report is not waited for.
TEST(conduoFOTADeviceConnector, destructionWaitsOutAReportInFlightOnAnotherThread)
{
    struct BlockingUpdater : RecordingScannerDelegate
    {
        BlockingUpdater() : RecordingScannerDelegate(true) { }
        void deviceDetected(const PCDevicePtr& d) override
        {
            entered.set_value();
            release.get_future().wait();
            RecordingScannerDelegate::deviceDetected(d);
        }
        std::promise<void> entered;
        std::promise<void> release;
    };
    BlockingUpdater updater;
    DeviceConnector connector;
    ScriptedScanner scanner(connector);
    auto fota = std::make_unique<FOTADeviceConnector>(&updater);

    auto entered = updater.entered.get_future();
    scanner.play(
        {{.report = Report::fotaDeviceDetected, .device = device("A")}, {.report = Report::fotaDeviceVanished}});
    entered.wait();
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        fota.reset();
        destroyed = true;
    });
    // The destroyer cannot finish while the report is inside the delegate.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(destroyed.load());
    updater.release.set_value();
    destroyer.join();
    scanner.wait();
    EXPECT_TRUE(destroyed.load());
    EXPECT_EQ(updater.calls(), QStringList{call("deviceDetected", device("A"))}) << "the second report found it gone";
    EXPECT_EQ(scanner.played().back().answer, QVariant(false));
}

TEST(conduoFOTADeviceConnector, aDelegateMayDestroyTheConnectorFromInsideAReport)
{
    struct LastReport : RecordingScannerDelegate
    {
        LastReport() : RecordingScannerDelegate(true) { }
        void deviceVanished(const PCDevicePtr& d) override
        {
            RecordingScannerDelegate::deviceVanished(d);
            owner->reset();
        }
        std::unique_ptr<FOTADeviceConnector>* owner = nullptr;
    };
    LastReport updater;
    DeviceConnector connector;
    ScriptedScanner scanner(connector);
    auto fota = std::make_unique<FOTADeviceConnector>(&updater);
    updater.owner = &fota;
    scanner.play(
        {{.report = Report::fotaDeviceVanished}, {.report = Report::fotaDeviceDetected, .device = device("A")}});
    scanner.wait();
    EXPECT_EQ(fota, nullptr);
    EXPECT_EQ(updater.calls(), QStringList{call("deviceVanished", PCDevicePtr())});
}

} // namespace
