// MTP phones plugged on umockdev's bus: the connection sequence's MTP and
// locked-screen roads, with the in-memory MTP phone standing where libmtp
// would be opened. The waits of the sequence (the pauses between
// connection attempts, the wait for another plug) run on a manual clock.
#include "DeviceConnector.h"

#include "DCLogCapture.h"
#include "InMemoryMtpSession.h"
#include "MTPDevice.h"
#include "USBScanner.h"
#include "UdevPlugTestSupport.h"
#include "linux/UdevUSBEventSource.h"

#include "OBLManualClock.h"
#include "OBLSingleton.h"

#include <QRegularExpression>

#include <deque>
#include <mutex>

using namespace plugtest;
using transporttest::call;
using udevplugtest::conduoUdevPlug;

namespace {

constexpr quint16 MtpPhone = 0x7E10;        // "MTP"
constexpr quint16 MtpPortPhone = 0x7E11;    // "MTP" with "connectPort"
constexpr quint16 MtpAcmPhone = 0x7E12;     // "MTP" with "supportACM"
constexpr quint16 MtpAcmOffPhone = 0x7E13;  // "MTP" with "ACM_ADB_OFF"
constexpr quint16 LockedPhone = 0x7E14;     // "ScreenLocked"

quint32 locationOf(const QString& ports)
{
    return UdevUSBEventSource::locationID(2, QStringLiteral("2-") + ports);
}

int matching(const DCLogCapture& log, const QString& pattern)
{
    return int(log.lines().filter(QRegularExpression(pattern)).size());
}

// The mode byte of each vendor command the phone received.
QList<int> vendorModes(const InMemoryMtpSession& session)
{
    QList<int> modes;
    const QList<QByteArray> wire = session.wire();
    for (qsizetype i = 1; i < wire.size(); i += 2)
        modes << quint8(wire[i].at(12));
    return modes;
}

class conduoUdevMtpPlug : public conduoUdevPlug
{
protected:
    void SetUp() override
    {
        conduoUdevPlug::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        setDefaultMtpSessionFactory([this] { return nextSession(); });
    }
    void TearDown() override
    {
        setDefaultMtpSessionFactory({});
        conduoUdevPlug::TearDown();
    }

    // The MTP side of the next phone plugged at the ports: one internal
    // storage, listed by detection after another phone of ours on the bus.
    std::shared_ptr<InMemoryMtpSession> mtpPhone(const QString& ports, quint16 pid,
                                                 const std::function<void(InMemoryMtpSession&)>& script = {})
    {
        auto session = std::make_shared<InMemoryMtpSession>();
        const quint8 devnum = quint8(devnumOf(ports));
        session->rawDevices = {{2, quint8(devnum + 1), USBScanner::makerVendorID(), pid},
                               {2, devnum, USBScanner::makerVendorID(), pid}};
        session->addStorage(3, QStringLiteral("/mnt##sdcard"));
        if (script)
            script(*session);
        const std::scoped_lock lock(m_sessionsLock);
        m_sessions.push_back(session);
        return session;
    }

    std::shared_ptr<OBLManualClock> manualClock()
    {
        auto clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
        return clock;
    }

    // The device objects made meanwhile find no phone over MTP.
    std::shared_ptr<MtpSession> nextSession()
    {
        const std::scoped_lock lock(m_sessionsLock);
        if (m_sessions.empty()) {
            auto absent = std::make_shared<InMemoryMtpSession>();
            absent->rawDevices.clear();
            absent->detectResult = MtpSession::DetectNoDevice;
            return absent;
        }
        auto session = m_sessions.front();
        m_sessions.pop_front();
        return session;
    }

    std::mutex m_sessionsLock;
    std::deque<std::shared_ptr<InMemoryMtpSession>> m_sessions;
};

} // namespace

TEST_F(conduoUdevMtpPlug, anMTPPhoneReachesOBLModeThroughItsServiceForwardOrItsChannel)
{
    struct Case
    {
        quint16 pid;
        const char* ports;
        const char* serial;
        bool connectPort;
    };
    for (const Case& c : {Case{MtpPhone, "1.4", "MTP1", false}, Case{MtpPortPhone, "1.5", "MTP2", true}}) {
        SCOPED_TRACE(c.serial);
        DCLogCapture log;
        Manager manager(true);
        ASSERT_TRUE(adb->plug(c.serial, phoneRoot(c.serial), socket));
        const auto session = mtpPhone(c.ports, c.pid);
        DeviceConnector connector(&manager);
        connector.startMonitoring();
        ASSERT_TRUE(eventually([&] { return connector.usbScanner().monitorInitialized(); }));
        const QString phone = plug(c.ports, c.pid, c.serial);

        ASSERT_TRUE(eventually([&] { return heard(manager, "deviceBaseInfo"); }))
            << manager.calls().join('\n').toStdString() << "\n" << log.lines().join('\n').toStdString();
        const QStringList calls = manager.calls();
        EXPECT_TRUE(calls[0].startsWith("deviceDetected_New(")) << calls[0].toStdString();
        EXPECT_EQ(manager.calls().filter("deviceConnectMtpError").size(), 0);
        EXPECT_EQ(log.count("(=^_^=) Mount Success."), 1);
        EXPECT_EQ(log.count("The device is MTP device but need to connect 7890 and 7990 ports"), c.connectPort ? 1 : 0);
        // The phone at this plug's bus and device number, told the network's state.
        ASSERT_TRUE(session->lastOpened());
        EXPECT_EQ(session->lastOpened()->devnum, devnumOf(c.ports));
        const QList<int> modes = vendorModes(*session);
        ASSERT_FALSE(modes.isEmpty());
        EXPECT_TRUE(modes[0] == MTPDevice::ModeNetUp || modes[0] == MTPDevice::ModeNetDown) << modes[0];
        EXPECT_EQ(log.count("net is [*"), 1);

        const auto managed = connector.usbScanner().managedDevices();
        ASSERT_EQ(managed.size(), 1u);
        const auto mtp = std::dynamic_pointer_cast<MTPDevice>(managed.begin()->second);
        ASSERT_TRUE(mtp);
        EXPECT_TRUE(mtp->isInOBL());
        EXPECT_EQ(mtp->needToConnect7890(), c.connectPort);
        // 9088 alone, or with 7890 and 7990.
        const QStringList portSlots = connector.usbScanner().portTable().portTable();
        EXPECT_EQ(portSlots.filter(QRegularExpression(QStringLiteral("^%1:\\d+$").arg(c.serial))).size(),
                  c.connectPort ? 3 : 1)
            << portSlots.join(',').toStdString();

        adb->unplug(c.serial);
        unplug(phone);
        ASSERT_TRUE(eventually([&] { return log.count("USBScanner:deviceVanished end") == 1; }));
        EXPECT_TRUE(heard(manager, "deviceVanished("));
        connector.stopMonitoring();
        ASSERT_TRUE(eventually([&] { return !hostRunning(socket); }, 20s));
    }
}

TEST_F(conduoUdevMtpPlug, anACMPhoneWithoutStorageIsConnectedFiveTimesASecondApartThenReported)
{
    const auto clock = manualClock();
    DCLogCapture log;
    Manager manager(true);
    const auto session = mtpPhone(QStringLiteral("1.4"), MtpAcmPhone, [](InMemoryMtpSession& s) { s.storagesResult = 1; });
    DeviceConnector connector(&manager);
    connector.startMonitoring();
    ASSERT_TRUE(eventually([&] { return connector.usbScanner().monitorInitialized(); }));
    plug(QStringLiteral("1.4"), MtpAcmPhone, QStringLiteral("ACM1"));

    for (int retry = 1; retry <= 4; ++retry) {
        ASSERT_TRUE(eventually([&] { return log.count("MTPConnect: connect ok ,storage failed, retry") == retry; }))
            << log.lines().join('\n').toStdString();
        ASSERT_TRUE(clock->waitForPendingWaits(1));
        EXPECT_EQ(session->callCount("detectRawDevices"), retry);
        clock->advance(1s);
    }
    // The wait for another plug starts, and the search for the serial line,
    // which this bus does not have.
    ASSERT_TRUE(eventually([&] { return log.count("delay 5s to wait anthor plug.") == 1; }))
        << log.lines().join('\n').toStdString();
    EXPECT_EQ(session->callCount("detectRawDevices"), 5);
    EXPECT_EQ(log.count("MTPConnect: connect ok ,storage failed, retry"), 4);
    EXPECT_EQ(matching(log, "^Connect \\[ok\\], error:.* Code=15 "), 1);
    EXPECT_EQ(log.count("Can't Get Storage,DO PIM."), 1);

    // Five seconds later without another plug: the storage failure reaches the desktop.
    for (int second = 1; second <= 5; ++second) {
        ASSERT_TRUE(clock->waitForPendingWaits(2));
        EXPECT_FALSE(heard(manager, "deviceConnectMtpError"));
        clock->advance(1s);
    }
    ASSERT_TRUE(eventually([&] { return heard(manager, "deviceConnectMtpError"); }));
    const PCDevicePtr device = connector.usbScanner().findDeviceByLocationID(locationOf(QStringLiteral("1.4")));
    ASSERT_TRUE(device);
    EXPECT_EQ(manager.calls().filter("deviceConnectMtpError"),
              QStringList{call("deviceConnectMtpError", device, DCErrorWithCode(37))});
    // As at quit: the search for the line ends at once, and the sequence with it.
    clock->interruptAll();
    ASSERT_TRUE(eventually([&] { return log.count("UsbScanner: Detected: Finished : pool drain end...") == 1; }));
    // Automount and the sync tool asked for over MTP; no adb for a phone on its serial line.
    const QList<int> modes = vendorModes(*session);
    ASSERT_EQ(modes.size(), 3);
    EXPECT_EQ(modes.mid(1), (QList<int>{MTPDevice::ModeAutomount, MTPDevice::ModeSyncTool}));
    EXPECT_EQ(log.count("executing adb task [adb -s ACM1 *"), 0);
    EXPECT_EQ(log.count("T____T Mount Failed."), 1);
    connector.stopMonitoring();
}

TEST_F(conduoUdevMtpPlug, aFailedConnectionIsReportedAfterFiveSecondsUnlessAnotherPlugComes)
{
    const auto clock = manualClock();
    DCLogCapture log;
    Manager manager(true);
    DeviceConnector connector(&manager);
    connector.startMonitoring();
    ASSERT_TRUE(eventually([&] { return connector.usbScanner().monitorInitialized(); }));
    auto waiting = [&](int count) {
        return eventually([&] { return log.count("delay 5s to wait anthor plug.") == count; })
               && clock->waitForPendingWaits(1);
    };
    auto reports = [&] { return manager.calls().filter("deviceConnectMtpError"); };

    // No MTP device shows: error 36, the report five seconds on.
    plug(QStringLiteral("1.4"), MtpPhone, QStringLiteral("MTP1"));
    ASSERT_TRUE(waiting(1)) << log.lines().join('\n').toStdString();
    EXPECT_EQ(matching(log, "^Connect \\[nok\\], error:.* Code=36 "), 1);
    // This end leaves out the sequence's closing lines.
    EXPECT_EQ(log.count("UsbScanner: Detected: Finished : pool drain end..."), 0);
    clock->advance(4s);
    EXPECT_TRUE(reports().isEmpty());
    clock->advance(1s);
    ASSERT_TRUE(eventually([&] { return reports().size() == 1; }));
    const PCDevicePtr first = connector.usbScanner().findDeviceByLocationID(locationOf(QStringLiteral("1.4")));
    EXPECT_EQ(reports(), QStringList{call("deviceConnectMtpError", first, DCErrorWithCode(37))});

    // Failing again on the same scanner: 46. Another plug within the five
    // seconds takes the place of this report.
    clock->advance(1s);
    plug(QStringLiteral("1.5"), MtpPhone, QStringLiteral("MTP2"));
    ASSERT_TRUE(waiting(2));
    EXPECT_EQ(matching(log, "^Connect \\[nok\\], error:.* Code=46 "), 1);
    clock->advance(2s);
    plug(QStringLiteral("1.6"), MtpPhone, QStringLiteral("MTP3"));
    ASSERT_TRUE(eventually([&] { return log.count("delay 5s to wait anthor plug.") == 3; }));
    ASSERT_TRUE(clock->waitForPendingWaits(2));
    EXPECT_EQ(matching(log, "^Connect \\[nok\\], error:.* Code=46 "), 2);
    clock->advance(3s);
    ASSERT_TRUE(eventually([&] { return log.count("(=^_^=) Mount Success.there is a new plug, skip error.") == 1; }));
    EXPECT_EQ(reports().size(), 1);
    clock->advance(2s);
    ASSERT_TRUE(eventually([&] { return reports().size() == 2; }));
    const PCDevicePtr third = connector.usbScanner().findDeviceByLocationID(locationOf(QStringLiteral("1.6")));
    EXPECT_EQ(reports().last(), call("deviceConnectMtpError", third, DCErrorWithCode(37)));
    connector.stopMonitoring();
}

TEST_F(conduoUdevMtpPlug, anACMOffPhoneIsReportedAtOnceOrSwitchedToItsSerialLineAndLaterFailuresAreSkipped)
{
    manualClock(); // nothing here waits on it
    DCLogCapture log;
    Manager manager(true);
    DeviceConnector connector(&manager);
    connector.startMonitoring();
    ASSERT_TRUE(eventually([&] { return connector.usbScanner().monitorInitialized(); }));

    struct Case
    {
        const char* ports;
        const char* serial;
        bool present;
        bool storage;
    };
    const Case cases[] = {{"1.4", "OFF1", false, false}, {"1.5", "OFF2", true, false}, {"1.6", "OFF3", true, true}};
    int ends = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        std::shared_ptr<InMemoryMtpSession> session;
        if (c.present)
            session = mtpPhone(c.ports, MtpAcmOffPhone, [&](InMemoryMtpSession& s) { s.storagesResult = c.storage ? 0 : 1; });
        plug(c.ports, MtpAcmOffPhone, c.serial);
        ASSERT_TRUE(eventually([&] { return log.count("UsbScanner: Detected: Finished : pool drain end...") == ends + 1; }))
            << log.lines().join('\n').toStdString();
        ++ends;
        const PCDevicePtr device = connector.usbScanner().findDeviceByLocationID(locationOf(c.ports));
        ASSERT_TRUE(device);
        if (!c.present) {
            // At once, on a thread of its own: the clock never moved.
            ASSERT_TRUE(eventually([&] { return heard(manager, "deviceConnectMtpError"); }));
            EXPECT_EQ(manager.calls().filter("deviceConnectMtpError"),
                      QStringList{call("deviceConnectMtpError", device, DCErrorWithCode(37))});
            continue;
        }
        // Connected once (no serial line to wait for), even without a storage;
        // then asked to switch to its serial line.
        EXPECT_EQ(session->callCount("detectRawDevices"), 1);
        EXPECT_EQ(vendorModes(*session).mid(1), QList<int>{MTPDevice::ModeAcm});
        EXPECT_EQ(log.count("UsbScanner: Detected: not acm pid & has bsd file,ret[1]"), ends - 1);
    }
    EXPECT_EQ(matching(log, "^Connect \\[ok\\], error:.* Code=15 "), 1);
    EXPECT_EQ(log.count("(=^_^=) Mount Success."), 1);
    EXPECT_EQ(matching(log, "^executing adb task \\[adb -s (OFF|MTP)"), 0);

    // One phone is connected: a failure of another is passed over.
    plug(QStringLiteral("2"), MtpPhone, QStringLiteral("MTP9"));
    ASSERT_TRUE(eventually([&] {
        return log.count("USBScanner: Detected: this mtp fail, but already has one connected, so skip.") == 1;
    }));
    ASSERT_TRUE(eventually([&] { return log.count("UsbScanner: Detected: Finished : pool drain end...") == ends + 1; }));
    EXPECT_EQ(log.count("delay 5s to wait anthor plug."), 0);
    EXPECT_EQ(manager.calls().filter("deviceConnectMtpError").size(), 1);
    connector.stopMonitoring();
}

TEST_F(conduoUdevMtpPlug, aLockedPhoneIsReleasedAndReportedAfterFiveSecondsUnlessItsSerialLineIsOn)
{
    const auto clock = manualClock();
    DCLogCapture log;
    Manager manager(true);
    DeviceConnector connector(&manager);
    connector.startMonitoring();
    ASSERT_TRUE(eventually([&] { return connector.usbScanner().monitorInitialized(); }));

    struct Case
    {
        const char* ports;
        const char* serial;
        const char* version; // the phone's, nullptr: no MTP device shows
        bool acm;
    };
    const Case cases[] = {{"1.4", "LOCK1", "1.0::5.5", true},
                          {"1.5", "LOCK2", "1.0::5.0", false},
                          {"1.6", "LOCK3", nullptr, false}};
    int ends = 0;
    int opened = 0;
    int reported = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        std::shared_ptr<InMemoryMtpSession> session;
        if (c.version)
            session = mtpPhone(c.ports, LockedPhone, [&](InMemoryMtpSession& s) { s.info.deviceVersion = c.version; });
        plug(c.ports, LockedPhone, c.serial);
        ASSERT_TRUE(eventually([&] { return log.count("UsbScanner: Detected: Finished : pool drain end...") == ends + 1; }))
            << log.lines().join('\n').toStdString();
        ++ends;
        opened += c.version ? 1 : 0;
        EXPECT_EQ(log.count("OBLMonitor:connectMtp:OK"), opened);
        EXPECT_EQ(log.count("OBLMonitor:releaseDeviceHandler"), ends);
        if (session) {
            ASSERT_TRUE(session->lastOpened());
            EXPECT_EQ(session->lastOpened()->devnum, devnumOf(c.ports));
            EXPECT_FALSE(session->isOpen());
            // Without its serial line the phone is asked to open adb.
            EXPECT_EQ(vendorModes(*session), c.acm ? QList<int>{} : QList<int>{MTPDevice::ModeAdb});
        }
        if (c.acm) {
            EXPECT_EQ(log.count("ScreenLock PID,AcmEnable[1]"), 1);
            EXPECT_EQ(log.count("delay 5s to wait anthor plug."), 0);
            continue;
        }
        ++reported;
        ASSERT_TRUE(eventually([&] { return log.count("delay 5s to wait anthor plug.") == reported; }));
        ASSERT_TRUE(clock->waitForPendingWaits(1));
        clock->advance(4s);
        EXPECT_EQ(manager.calls().filter("deviceStatus(").size(), reported - 1);
        clock->advance(1s);
        ASSERT_TRUE(eventually([&] { return manager.calls().filter("deviceStatus(").size() == reported; }));
        EXPECT_EQ(manager.calls().filter("deviceStatus(").last(),
                  call("deviceStatus", PCDevicePtr(), false, DCErrorWithCode(47)));
    }
    EXPECT_EQ(log.count("OBLMonitor:connectMtp:NOK"), 1);
    EXPECT_TRUE(manager.calls().filter("deviceConnectMtpError").isEmpty());
    connector.stopMonitoring();
}
