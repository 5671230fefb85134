// The USB scanner's monitor against a scripted bus: what reaches the device
// queue for arrivals and removals, the phones present at the start, the
// locations, one monitor thread across stop and start, and the re-plug wait
// on the clock.
#include "USBScanner.h"

#include "ADBScannerDelegate.h"
#include "DCError.h"
#include "DCLogCapture.h"
#include "DeviceQueue.h"
#include "HostilePropertyLists.h"
#include "ScriptedUSBSource.h"
#include "linux/UdevUSBEventSource.h"
#include "libMTPLogLevel.h"

#include "OBLManualClock.h"
#include "OBLSingleton.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>
#include <utility>

using namespace std::chrono_literals;

namespace {

constexpr quint16 Maker = 0x2E17;
constexpr quint16 UmsPhone = 0x3A01;
constexpr quint16 BootPhone = 0x3A02;

const char* const Catalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<zeltosupportdevice>
  <version>7</version>
  <device pid="0x3A01" vid="0x2E17"><model supportFOTA="yes" supportbackup="yes" supportACM="no"/><mode name="UMS"/></device>
  <device pid="3A02" vid="2E17"><model supportFOTA="no" supportbackup="no" supportACM="no"/><mode name="Tud_Fastboot"/></device>
</zeltosupportdevice>
)";

// Conduo's bundle with the maker's vendor id and a plain catalogue.
class ConduoBundle
{
public:
    ConduoBundle()
    {
        QDir root(m_folder.path());
        root.mkpath(QStringLiteral("Resources"));
        write(root.filePath(QStringLiteral("Info.json")),
              R"({"CFBundleIdentifier": "com.Pavex.Conduo", "USBVendorID": "0x2E17"})");
        write(root.filePath(QStringLiteral("Resources/device.xml")), Catalogue);
        setConduoBundleFolder(m_folder.path());
    }
    ~ConduoBundle() { setConduoBundleFolder(QString()); }

private:
    static void write(const QString& path, const char* text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir m_folder;
};

// The monitor helper's way of replacing the queue targets: here they only
// write the records down. No adb server is touched.
class RecordingScanner : public USBScanner
{
public:
    using USBScanner::USBScanner;
    ~RecordingScanner() override
    {
        // Nothing may reach the replaced targets once this part is gone.
        stopMonitoring(false);
        DeviceQueue::sharedDeviceQueue()->stopTask();
    }

    bool stopADBServer() override { return true; }
    bool startADBServer() override { return true; }
    bool restartADBServer() override { return true; }
    void USBDeviceDetected(const QVariantMap& record) override { add("plug", record); }
    void USBDeviceVanished(const QVariantMap& record) override { add("unplug", record); }

    QStringList records() const
    {
        // A fresh list: a shared one would be grown in place by the queue's
        // thread while this one lets go of it.
        const std::scoped_lock lock(m_lock);
        return QStringList(m_records.begin(), m_records.end());
    }
    // Waits (in real time: the monitor is a real thread) for n records.
    bool waitFor(int n) const
    {
        for (int i = 0; i < 500; ++i) {
            if (records().size() >= n)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

private:
    void add(const char* kind, const QVariantMap& record)
    {
        QString text = QString::fromLatin1(kind) + QStringLiteral(" loc=0x%1").arg(record.value("locationID").toUInt(), 8, 16, QChar('0'));
        if (record.contains("pid"))
            text += QStringLiteral(" pid=0x%1 sn=%2").arg(record.value("pid").toUInt(), 0, 16).arg(record.value("serialNumber").toString());
        EXPECT_TRUE(record.value("timestamp").toDateTime().isValid());
        const std::scoped_lock lock(m_lock);
        m_records.push_back(text);
    }
    mutable std::mutex m_lock;
    std::vector<QString> m_records;
};

class RecordingDelegate : public ADBScannerDelegate
{
public:
    QStringList calls() const
    {
        const std::scoped_lock lock(m_lock);
        return QStringList(m_calls.begin(), m_calls.end());
    }
    void deviceConnectMtpError(const PCDevicePtr&, const OBLError& e) override { add("mtpError", e); }
    void adbDeviceDetected(const PCDevicePtr&) override { add("detected", {}); }
    void adbDeviceDetected_New(const PCDevicePtr&, const QVariantMap&) override { add("detected_New", {}); }
    void adbDeviceVanished(const PCDevicePtr&) override { add("vanished", {}); }
    void adbDeviceStatus(const PCDevicePtr& d, bool ok, const OBLError& e) override
    {
        add(QStringLiteral("status %1 %2").arg(d ? "device" : "nil", ok ? "YES" : "NO").toLatin1().constData(), e);
    }
    void adbDeviceBaseInfo(const PCDevicePtr&, const QVariantMap&) override { add("baseInfo", {}); }
    void adbDeviceSyncStarted(const PCDevicePtr&) override { add("syncStarted", {}); }
    void adbDeviceSyncStopped(const PCDevicePtr&) override { add("syncStopped", {}); }
    void adbDeviceSavePair(const QString&, const QString&, const QString&) override { add("savePair", {}); }

private:
    void add(const char* what, const OBLError& e)
    {
        const std::scoped_lock lock(m_lock);
        m_calls.push_back(isErrorSet(e) ? QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(e.code())
                                        : QString::fromLatin1(what));
    }
    mutable std::mutex m_lock;
    std::vector<QString> m_calls;
};

bool initialized(const USBScanner& scanner)
{
    for (int i = 0; i < 500 && !scanner.monitorInitialized(); ++i)
        std::this_thread::sleep_for(10ms);
    return scanner.monitorInitialized();
}

int monitorThreads()
{
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "USB Events Moni")
            ++count;
    }
    return count;
}

class conduoUSBScanner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        USBScanner::setEventSourceFactory([this] { return bus.makeSource(); });
    }
    void TearDown() override { USBScanner::setEventSourceFactory(nullptr); }

    ConduoBundle bundle;
    ScriptedUSBBus bus;
};

} // namespace

TEST(conduoUSBLocation, busAndPortPathAsNibbles)
{
    const struct
    {
        int bus;
        const char* sysname;
        quint32 location;
    } cases[] = {
        {2, "2-1.4", 0x02140000},         {1, "1-2", 0x01200000},           {3, "usb3", 0x03000000},
        {3, "3-1.2.3.4.5.6", 0x03123456}, {4, "4-1.2.3.4.5.6.7", 0x04123456}, {1, "1-10.15", 0x01AF0000},
        {1, "1-17", 0x01F00000},          {255, "255-1", 0xFF100000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UdevUSBEventSource::locationID(c.bus, QString::fromLatin1(c.sysname)), c.location) << c.sysname;
}

TEST_F(conduoUSBScanner, makerVendorIdComesFromConduosInformationList)
{
    EXPECT_EQ(USBScanner::makerVendorID(), Maker);
}

TEST_F(conduoUSBScanner, phonesPresentAtTheStartAreReportedOnce)
{
    const auto phone = ScriptedUSBBus::device("/devices/usb2/2-1/2-1.4", Maker, UmsPhone, "SER1", 0x02140000);
    bus.setPresent({phone});
    RecordingScanner scanner;
    scanner.startMonitoring(false);
    bus.plug(phone); // the monitor may see it as well
    ASSERT_TRUE(scanner.waitFor(1));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(scanner.records(), QStringList{"plug loc=0x02140000 pid=0x3a01 sn=SER1"});
    EXPECT_TRUE(USBScanner::isPluggin());
    EXPECT_TRUE(scanner.monitorInitialized());
    scanner.stopMonitoring(false);
}

TEST_F(conduoUSBScanner, onlyTheMakersListedPhonesWithASerialArePluggedAndEachRemovalFindsItsLocation)
{
    DCLogCapture log;
    RecordingScanner scanner;
    scanner.startMonitoring(false);
    bus.plug(ScriptedUSBBus::device("/d/other-vendor", 0x18D1, UmsPhone, "X1", 0x01100000));
    bus.plug(ScriptedUSBBus::device("/d/unlisted", Maker, 0x3A99, "X2", 0x01200000));
    bus.plug(ScriptedUSBBus::device("/d/no-serial", Maker, UmsPhone, "", 0x01300000));
    bus.plug(ScriptedUSBBus::device("/d/phone", Maker, BootPhone, "BOOT7", 0x01400000));
    ASSERT_TRUE(scanner.waitFor(1));
    bus.unplug("/d/unlisted");
    bus.unplug("/d/never-seen");
    bus.unplug("/d/phone");
    ASSERT_TRUE(scanner.waitFor(2));
    EXPECT_FALSE(USBScanner::isPluggin());
    // The phone without a serial is not reported, but its removal is, as the
    // system's removal notice for a matched device would be.
    bus.unplug("/d/no-serial");
    ASSERT_TRUE(scanner.waitFor(3));
    scanner.stopMonitoring(false);
    EXPECT_EQ(scanner.records(), (QStringList{"plug loc=0x01400000 pid=0x3a02 sn=BOOT7", "unplug loc=0x01400000",
                                              "unplug loc=0x01300000"}));
    EXPECT_EQ(log.count("usb event:devicePlugged, pid=0x3A02, sn=BOOT7, locationID=20971520"), 1);
    EXPECT_EQ(log.count("usb event:deviceUnPlugged, locationID=20971520"), 1);
}

TEST_F(conduoUSBScanner, stopAndStartLeaveOneMonitorThread)
{
    RecordingScanner scanner;
    for (int round = 0; round < 3; ++round) {
        scanner.startMonitoring(false);
        scanner.startMonitoring(false);
        ASSERT_TRUE(initialized(scanner));
        EXPECT_EQ(monitorThreads(), 1);
        scanner.stopMonitoring(false);
        EXPECT_EQ(monitorThreads(), 0);
        EXPECT_EQ(bus.listeners(), 0);
    }
    scanner.startMonitoring(false);
    bus.plug(ScriptedUSBBus::device("/d/phone", Maker, UmsPhone, "S", 0x01100000));
    ASSERT_TRUE(scanner.waitFor(1));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(scanner.records().size(), 1);
    EXPECT_EQ(monitorThreads(), 1);
}

namespace {

// A latch a test opens once; whoever waits on it before blocks until then.
class Latch
{
public:
    void open()
    {
        {
            const std::scoped_lock lock(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = false;
};

// The udev source behind a pause point: the monitor thread's open() waits
// until the source is interrupted, so that the interrupt comes first.
class SourceOpenedAfterInterrupt : public USBEventSource
{
public:
    SourceOpenedAfterInterrupt(Latch& entered, std::atomic<bool>& opened) : m_entered(entered), m_opened(opened) { }
    bool open() override
    {
        m_entered.open();
        m_interrupted.wait();
        m_opened = m_udev.open();
        return m_opened;
    }
    std::vector<USBDeviceEvent> enumerate() override { return {}; }
    std::optional<USBDeviceEvent> next() override { return m_udev.next(); }
    void interrupt() override
    {
        m_udev.interrupt();
        m_interrupted.open();
    }

private:
    UdevUSBEventSource m_udev;
    Latch& m_entered;
    std::atomic<bool>& m_opened;
    Latch m_interrupted;
};

} // namespace

TEST_F(conduoUSBScanner, aStopBeforeTheMonitorOpensItsUdevSourceStillEndsTheMonitor)
{
    Latch entered;
    std::atomic<bool> opened{false};
    USBScanner::setEventSourceFactory([&] { return std::make_unique<SourceOpenedAfterInterrupt>(entered, opened); });
    RecordingScanner scanner;
    scanner.startMonitoring(false);
    entered.wait();
    // Returns only once the monitor thread, now waiting for events on the
    // freshly opened source, has been woken and joined.
    scanner.stopMonitoring(false);
    if (!opened)
        GTEST_SKIP() << "udev's device events cannot be watched here";
    EXPECT_EQ(monitorThreads(), 0);
}

namespace {

// Restarting the adb server is the start's pause point.
class ScannerPausedInServerRestart : public RecordingScanner
{
public:
    using RecordingScanner::RecordingScanner;
    bool restartADBServer() override
    {
        if (std::exchange(m_pause, false)) {
            restarting.open();
            resume.wait();
        }
        return true;
    }
    Latch restarting;
    Latch resume;

private:
    bool m_pause = true;
};

} // namespace

TEST_F(conduoUSBScanner, aStartInterruptedWhileItRestartsTheServerStartsNoMonitorAndALaterStartDoes)
{
    ScannerPausedInServerRestart scanner;
    std::thread starting([&] { scanner.startMonitoring(false); });
    scanner.restarting.wait();
    scanner.interruptStart();
    scanner.resume.open();
    starting.join();
    EXPECT_EQ(monitorThreads(), 0);
    EXPECT_EQ(bus.listeners(), 0);

    scanner.startMonitoring(false);
    ASSERT_TRUE(initialized(scanner));
    EXPECT_EQ(bus.listeners(), 1);
    scanner.stopMonitoring(false);
    EXPECT_EQ(bus.listeners(), 0);
}

namespace {

// The unplug's target holds until the test lets it go.
class ScannerHoldingUnplugs : public RecordingScanner
{
public:
    ScannerHoldingUnplugs(Latch& unplugging, Latch& letGo) : m_unplugging(unplugging), m_letGo(letGo) { }
    void USBDeviceVanished(const QVariantMap& record) override
    {
        m_unplugging.open();
        m_letGo.wait();
        RecordingScanner::USBDeviceVanished(record);
    }

private:
    Latch& m_unplugging;
    Latch& m_letGo;
};

} // namespace

// The device queue runs operations side by side: a phone plugged straight
// back must still be handled after its unplug, which takes the old device
// object down.
TEST_F(conduoUSBScanner, aPlugIsHandledOnlyAfterTheUnplugsQueuedBeforeIt)
{
    DCLogCapture log;
    Latch unplugging;
    Latch letGo;
    ScannerHoldingUnplugs scanner(unplugging, letGo);
    const auto release = qScopeGuard([&] { letGo.open(); });
    scanner.startMonitoring(false);
    const auto phone = ScriptedUSBBus::device("/d/phone", Maker, UmsPhone, "S1", 0x01100000);
    bus.plug(phone);
    ASSERT_TRUE(scanner.waitFor(1));
    bus.unplug("/d/phone");
    unplugging.wait();
    bus.plug(phone);
    // The monitor waits for the next event once it has queued the plug: the
    // start, the plug, the unplug and the plug again.
    for (int i = 0; i < 500 && log.count("waiting for device and disk events...") < 4; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(log.count("waiting for device and disk events..."), 4);
    letGo.open();
    ASSERT_TRUE(scanner.waitFor(3));
    EXPECT_EQ(scanner.records(), (QStringList{"plug loc=0x01100000 pid=0x3a01 sn=S1", "unplug loc=0x01100000",
                                              "plug loc=0x01100000 pid=0x3a01 sn=S1"}));
}

TEST_F(conduoUSBScanner, anUnplugWithoutADeviceIsRefused)
{
    RecordingDelegate delegate;
    {
        USBScanner scanner(&delegate);
        scanner.USBDeviceVanished(0x01100000, 1.7e9, false);
    }
    EXPECT_EQ(delegate.calls(), QStringList{"status nil NO 50"});
}

TEST_F(conduoUSBScanner, theReplugWaitReportsOnlyWithoutANewerPlug)
{
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    DCLogCapture log;
    RecordingDelegate delegate;
    {
        USBScanner scanner(&delegate);
        const auto device = std::make_shared<ADBDevice>("SER", 0x01100000, 1.0);
        scanner.startWaitAnotherPlug2({device, scanner.datePlug(), DCErrorWithCode(47)});
        scanner.startWaitAnotherPlug2({device, scanner.datePlug(), DCErrorWithCode(37)});
        scanner.startWaitAnotherPlug2({device, scanner.datePlug() - 1, DCErrorWithCode(37)});
        scanner.startWaitAnotherPlug2({device, scanner.datePlug() - 1, DCErrorWithCode(47)});
        ASSERT_TRUE(clock->waitForPendingWaits(2));
        EXPECT_TRUE(delegate.calls().isEmpty());
        clock->advance(5s);
        for (int i = 0; i < 500 && delegate.calls().size() < 2; ++i)
            std::this_thread::sleep_for(10ms);
        // A wait still running when the scanner goes ends at once.
        scanner.startWaitAnotherPlug2({device, scanner.datePlug(), DCErrorWithCode(47)});
        ASSERT_TRUE(clock->waitForPendingWaits(1));
    }
    QStringList calls = delegate.calls();
    calls.sort();
    EXPECT_EQ(calls, (QStringList{"mtpError 37", "status nil NO 47"}));
    EXPECT_EQ(log.count("delay 5s to wait anthor plug."), 3);
    EXPECT_EQ(log.count("(=^_^=) Mount Success.there is a new plug, skip error."), 1);
    EXPECT_EQ(log.count("x_____x,there is a new plug, skip error."), 1);
}

TEST(conduoADBDeviceVersions, comparisonsAndNumbers)
{
    const struct
    {
        const char* local;
        const char* device;
        int newest;
    } cases[] = {
        {"3.0.1", "2.9.9", -2}, {"2.1.0", "2.0.9", 1},  {"2.0.5", "2.0.5.1", 0},
        {"2main.0.1", "2.0.1", 0}, {"1.9.0.0", "1.9.5.0", -1}, {"1.9.0.0", "1.9.0.0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ADBDevice::isDeviceNewest(c.local, c.device), c.newest) << c.local << " " << c.device;
    EXPECT_EQ(ADBDevice::isDeviceNewest(QString(), "1.0"), 1);
    EXPECT_EQ(ADBDevice::getVersionNumberByString("2.1"), 2001000);
    EXPECT_EQ(ADBDevice::getVersionNumberByString("2.0.34.1"), 2000034001);
    EXPECT_EQ(ADBDevice::getVersionNumberByString(QString()), 0);
    EXPECT_EQ(ADBDevice::normaliseValuesFromArray({"2"}), (QStringList{"2", "0", "0"}));
    EXPECT_EQ(ADBDevice::normaliseValuesFromArray({"1", "2", "3", "4"}), (QStringList{"1", "2", "3", "4"}));
}

// The list of on-phone applications left hostile in the bundle (its name
// says nothing of the form): the scanner starts and knows no application.
TEST_F(conduoUSBScanner, aHostileApplicationListGivesNoLocalApplications)
{
    for (const hostile::HostileList& list : hostile::hostileLists({"version", "filename", "pkgVersion"})) {
        SCOPED_TRACE(list.name);
        QFile file(QDir(conduoBundleFolder()).filePath(QStringLiteral("Resources/AndroidZeltoSync.plist")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list.bytes);
        file.close();
        RecordingScanner scanner;
        scanner.startMonitoring(true);
        EXPECT_EQ(scanner.localAPKPath(), QString());
        EXPECT_TRUE(scanner.localAPKVersion().isEmpty() || scanner.localAPKVersion() == QStringLiteral("A") + QChar(0) + u'B');
        scanner.stopMonitoring(false);
    }
}
