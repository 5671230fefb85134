// Arrivals as the monitor handles them while the desktop application is
// closed: a scripted USB bus announces a catalogue phone, the in-memory MTP
// session plays its MTP side and the fake adb its debug bridge.
#include "AppDelegate.h"
#include "MonitorTestSupport.h"
#include "MonitorUSBScanner.h"

#include "AdbRunner.h"
#include "DCLogCapture.h"
#include "InMemoryMtpSession.h"
#include "MtpContainer.h"
#include "MtpSession.h"
#include "ScriptedUSBSource.h"
#include "USBScanner.h"

#include "OBLInstantClock.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"

#include <QDateTime>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QRegularExpression>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace monitortest;

namespace {

class monitorArrival : public MonitorTestBase
{
protected:
    void SetUp() override
    {
        MonitorTestBase::SetUp();
        USBScanner::setEventSourceFactory([this] { return bus.makeSource(); });
        AdbRunner::initAdbState(AdbRunner::adbPathRuvKey, QString::fromStdString(plugtest::FakeAdbHarness::program()));
    }
    void TearDown() override
    {
        setDefaultMtpSessionFactory({});
        USBScanner::setEventSourceFactory(nullptr);
        MonitorTestBase::TearDown();
    }

    // An MTP phone on bus 3 answering the product id.
    std::shared_ptr<InMemoryMtpSession> mtpPhone(quint16 productID)
    {
        auto session = std::make_shared<InMemoryMtpSession>();
        session->rawDevices = {{3, 0, Maker, productID}};
        setDefaultMtpSessionFactory([session]() -> std::shared_ptr<MtpSession> { return session; });
        return session;
    }

    // Plugs the phone into a monitor's scanner and returns once its
    // handling has ended (a scanner waits for its operations before it goes).
    void arrive(quint16 productID, const QString& serial, DCLogCapture& log)
    {
        MonitorUSBScanner scanner;
        scanner.startMonitoring(false);
        bus.plug(ScriptedUSBBus::device("/devices/usb3/3-1", Maker, productID, serial, 0x03100000));
        ASSERT_TRUE(eventually([&] { return log.count("OBLMonitor:Relaunch is:*") == 1; }))
            << log.lines().join('\n').toStdString();
        scanner.stopMonitoring(false);
        EXPECT_FALSE(scanner.isMtpCommanding());
    }

    // The mode bytes of the vendor commands sent, in order.
    static QList<int> vendorModes(const InMemoryMtpSession& session)
    {
        QList<int> modes;
        for (const QByteArray& container : session.wire()) {
            const auto parsed = MtpContainer::parse(container);
            EXPECT_TRUE(parsed);
            if (parsed && parsed->type == MtpContainer::Data) {
                EXPECT_EQ(parsed->code, MtpContainer::vendorOperation);
                EXPECT_EQ(parsed->payload.size(), MtpContainer::vendorPayloadLength);
                modes.append(parsed->payload.isEmpty() ? -1 : quint8(parsed->payload.at(0)));
            } else if (parsed) {
                EXPECT_EQ(parsed->code, MtpContainer::vendorOperation);
            }
        }
        return modes;
    }

    static QVariantMap record(quint16 productID, const QString& serial = QStringLiteral("SER-D"))
    {
        return {{"pid", uint(productID)},
                {"locationID", uint(0x03100000)},
                {"timestamp", QDateTime::currentDateTimeUtc()},
                {"serialNumber", serial}};
    }

    ScriptedUSBBus bus;
};

// An MTP phone whose opening waits until the test lets it go.
class HeldMtpSession : public InMemoryMtpSession
{
public:
    bool open(const MtpRawDevice& device, bool cached) override
    {
        {
            std::unique_lock lock(m_gate);
            m_entered = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_letGo; });
        }
        return InMemoryMtpSession::open(device, cached);
    }
    bool entered()
    {
        const std::scoped_lock lock(m_gate);
        return m_entered;
    }
    void letGo()
    {
        const std::scoped_lock lock(m_gate);
        m_letGo = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_gate;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_letGo = false;
};

} // namespace

// With the desktop application running in this session, and for a product
// the catalogue does not list, the handler does nothing but say why: not
// even the adb state is written, nor is the phone opened. The user is told
// about the unknown phone (the running application has its own window).
TEST_F(monitorArrival, doesNothingWhileTheApplicationRunsAndNothingForAnUnknownProduct)
{
    auto session = mtpPhone(AdbRoadPhone);
    QStringList told;
    std::mutex toldLock;
    MonitorUSBScanner::setNotice([&](const QString& text) {
        const std::scoped_lock lock(toldLock);
        told.append(text);
    });
    const auto noNotice = qScopeGuard([] { MonitorUSBScanner::setNotice({}); });
    MonitorUSBScanner scanner;
    {
        QProcess running;
        ASSERT_TRUE(startOrbilo(running));
        DCLogCapture log;
        scanner.USBDeviceDetected(record(AdbRoadPhone));
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("OBLMonitor:Orbilo runs in this session (pid %1): the phone "
                                                          "is left to it")
                                               .arg(running.processId())});
        EXPECT_TRUE(told.isEmpty());
        EXPECT_FALSE(AdbRunner::readAdbState("AdbExecuting").isValid());
        EXPECT_EQ(session->callCount("open"), 0);
        running.terminate();
        ASSERT_TRUE(running.waitForFinished(30000));
    }
    QFile::remove(orbiloLog);
    DCLogCapture log;
    AdbRunner::initAdbState("kOpenOBL", true);
    scanner.USBDeviceDetected(record(0x7E77));
    EXPECT_EQ(log.count("OBLMonitor:USBDeviceDetected..."), 1);
    EXPECT_EQ(AdbRunner::readAdbState("AdbExecuting").toString(), "NO");
    EXPECT_EQ(AdbRunner::readAdbState("ReStartADBServering").toString(), "NO");
    EXPECT_EQ(log.count("OBLMonitor:Relaunch is:*"), 0);
    EXPECT_EQ(session->callCount("open"), 0);
    EXPECT_TRUE(orbiloNotes().isEmpty());
    EXPECT_EQ(told, QStringList{"The phone plugged in (product 0x7e77) is not one Orbilo knows: Orbilo is not started."});
}

// An Orbilo of the same program and user on another session bus (another
// login, or another demo profile) is another session's: the arrival goes on
// and this session gets an Orbilo of its own, and a relaunch here leaves the
// other one running.
TEST_F(monitorArrival, anOrbiloOfAnotherSessionNeitherKeepsTheApplicationFromStartingNorIsEnded)
{
    auto session = mtpPhone(FotaFastboot);
    AdbRunner::initAdbState("kOpenOBL", true);
    QProcess elsewhere;
    QProcessEnvironment other = QProcessEnvironment::systemEnvironment();
    other.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + homePath() + "/another-session-bus");
    elsewhere.setProcessEnvironment(other);
    ASSERT_TRUE(startOrbilo(elsewhere));
    EXPECT_FALSE(MonitorUSBScanner::isOBLAppRunning());

    DCLogCapture log;
    arrive(FotaFastboot, "FB2", log);
    EXPECT_EQ(log.count(QStringLiteral("OBLMonitor:an Orbilo of another session runs (pid %1); this session gets one "
                                       "of its own")
                            .arg(elsewhere.processId())),
              1);
    ASSERT_TRUE(eventually([&] { return orbiloNotes() == QStringList{"started", "started"}; }))
        << orbiloNotes().join(u',').toStdString();
    ASSERT_TRUE(eventually([] { return MonitorUSBScanner::isOBLAppRunning(); }));

    // The relaunch ends this session's Orbilo only.
    EXPECT_TRUE(AppDelegate::killProcess(orbilo));
    EXPECT_FALSE(MonitorUSBScanner::isOBLAppRunning());
    EXPECT_EQ(elsewhere.state(), QProcess::Running);
    EXPECT_EQ(orbiloNotes(), (QStringList{"started", "started", "term"}));
    elsewhere.terminate();
    EXPECT_TRUE(elsewhere.waitForFinished(30000));
}

// Why the application is not started reaches the user, once per arrival:
// the reopen switch off, or a bootloader phone of a model without firmware
// updates.
TEST_F(monitorArrival, theUserIsToldWhyTheApplicationIsNotStarted)
{
    const struct
    {
        quint16 productID;
        bool openOBL;
        const char* told;
    } cases[] = {
        {FotaFastboot, false,
         "Orbilo is not started: opening Orbilo when a phone connects is turned off in its settings."},
        {PlainFastboot, true,
         "The phone is in its bootloader and its model takes no firmware update: Orbilo is not started."},
        {FotaFastboot, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.productID << " kOpenOBL " << c.openOBL);
        auto session = mtpPhone(c.productID);
        AdbRunner::initAdbState("kOpenOBL", c.openOBL);
        QStringList told;
        std::mutex toldLock;
        MonitorUSBScanner::setNotice([&](const QString& text) {
            const std::scoped_lock lock(toldLock);
            told.append(text);
        });
        DCLogCapture log;
        arrive(c.productID, "FB3", log);
        MonitorUSBScanner::setNotice({});
        EXPECT_EQ(told, c.told ? QStringList{c.told} : QStringList());
        if (c.told) {
            EXPECT_EQ(log.count(QStringLiteral("OBLMonitor:") + c.told), 1);
        }
        OBLProcesses::terminateAll(orbilo, 10s);
        QFile::remove(orbiloLog);
    }
}

// With the reopen switch off and GVfs holding the phone, the MTP viewer's
// hold is handed back as the monitor found it: GVfs is asked to let go of
// the phone's mounts and to mount them again; nothing is ended, and mounts
// of other phones are left alone.
TEST_F(monitorArrival, withReopenOffGVfsIsAskedToMountThePhoneAgainAndNothingIsEnded)
{
    const QString bin = homePath() + QStringLiteral("/gio-bin");
    QDir().mkpath(bin);
    const QString calls = homePath() + QStringLiteral("/gio.calls");
    QFile gio(bin + QStringLiteral("/gio"));
    ASSERT_TRUE(gio.open(QIODevice::WriteOnly));
    gio.write("#!/bin/sh\n"
              "echo \"$*\" >>\"" + calls.toUtf8() + "\"\n"
              "if [ \"$1 $2\" = \"mount -l\" ]; then\n"
              "  echo 'Drive(0): Disk'\n"
              "  echo 'Mount(0): Zelto Z7 -> mtp://Zelto_Z7_FB4/'\n"
              "  echo 'Mount(1): Another -> mtp://Other_Phone_XY9/'\n"
              "fi\n");
    gio.close();
    gio.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    MonitorUSBScanner::setGioProgram(bin + QStringLiteral("/gio"));
    const auto plainGio = qScopeGuard([] { MonitorUSBScanner::setGioProgram(QString()); });

    MonitorUSBScanner scanner;
    DCLogCapture log;
    scanner.CloseAFT(QStringLiteral("FB4"));
    scanner.CallAFT();
    QFile recorded(calls);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"mount -l", "mount --unmount mtp://Zelto_Z7_FB4/", "mount mtp://Zelto_Z7_FB4/"}));
    EXPECT_EQ(log.count("OBLMonitor:CloseAFT: GVfs asked to let go of mtp://Zelto_Z7_FB4/: done"), 1);
    EXPECT_EQ(log.count("OBLMonitor:CallAFT: GVfs asked to mount mtp://Zelto_Z7_FB4/ again: done"), 1);
    // Nothing was let go of the second time: nothing to mount again.
    scanner.CallAFT();
    EXPECT_EQ(log.count("OBLMonitor:CallAFT:*"), 1);
}

// Phones without phone steps: the fastboot modes and product 0x0FF0. The
// application starts when the model supports firmware updates and the user
// wants it; it is brought to the front unless the product is 0x0FF0.
TEST_F(monitorArrival, aFastbootPhoneStartsTheApplicationOnlyWithFirmwareSupportAndReopenOn)
{
    const struct
    {
        quint16 productID;
        bool openOBL;
        bool started;
        bool topMost;
    } cases[] = {
        {FotaFastboot, true, true, true},   {PlainFastboot, true, false, true}, {FotaFastboot, false, false, false},
        {NoFrontPhone, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.productID << " kOpenOBL " << c.openOBL);
        auto session = mtpPhone(c.productID);
        AdbRunner::initAdbState("kOpenOBL", c.openOBL);
        DCLogCapture log;
        arrive(c.productID, "FB1", log);
        EXPECT_EQ(log.count("OBLMonitor:Relaunch is:*"), 1);
        EXPECT_EQ(log.count(c.openOBL ? "OBLMonitor:Relaunch is:ON" : "OBLMonitor:Relaunch is:OFF"), 1);
        EXPECT_EQ(log.count(QString("OBLMonitor:USBDeviceDetected:tud_fastboot:supportfota:")
                            + (c.productID == PlainFastboot ? "no" : "yes")),
                  1);
        EXPECT_EQ(session->callCount("open"), 0);
        EXPECT_EQ(log.count("OBLMonitor:topMost *"), c.topMost ? 1 : 0);
        if (c.started)
            EXPECT_TRUE(eventually([&] { return orbiloNotes() == QStringList{"started"}; }));
        else
            EXPECT_EQ(orbiloNotes(), QStringList());
        EXPECT_EQ(OBLProcesses::terminateAll(orbilo, 10s), c.started ? 1 : 0);
        QFile::remove(orbiloLog);
    }
}

// The phone steps on the MTP side: a locked screen gets adb turned on
// (mode 0x01); a phone with ACM_ADB_OFF is told whether the computer is
// online (0x60/0x61), then mounts its storage (0x03). Each is let go of.
TEST_F(monitorArrival, mtpPhonesGetTheVendorCommandsOfTheirCatalogueEntry)
{
    AdbRunner::initAdbState("kOpenOBL", false);
    {
        auto session = mtpPhone(LockedPhone);
        DCLogCapture log;
        arrive(LockedPhone, "LOCK1", log);
        EXPECT_EQ(log.count("mtp command turn on adb"), 1);
        EXPECT_EQ(log.count("OBLMonitor:connectMtp:OK"), 1);
        EXPECT_EQ(log.count("OBLMonitor:Automount:value[01],ret[successed]"), 1);
        EXPECT_EQ(log.count("OBLMonitor:releaseDeviceHandler"), 1);
        EXPECT_EQ(vendorModes(*session), QList<int>{0x01});
        EXPECT_FALSE(session->isOpen());
    }
    {
        auto session = mtpPhone(AcmAdbOffPhone);
        DCLogCapture log;
        arrive(AcmAdbOffPhone, "ACM1", log);
        EXPECT_EQ(log.count("OBLMonitor:connectMtp:OK"), 1);
        EXPECT_EQ(log.count("net is [*"), 1);
        EXPECT_EQ(log.count("OBLMonitor:acm_adb_off:Send mtp Command for CDrom..."), 1);
        EXPECT_EQ(log.count("OBLMonitor:Automount:value[03],ret[successed]"), 1);
        EXPECT_EQ(log.count("automount by mtp command success."), 1);
        const QList<int> modes = vendorModes(*session);
        ASSERT_EQ(modes.size(), 2);
        EXPECT_TRUE(modes[0] == 0x60 || modes[0] == 0x61) << modes[0];
        EXPECT_EQ(modes[1], 0x03);
        EXPECT_FALSE(session->isOpen());
        EXPECT_EQ(log.count("executing adb task*"), 0);
        EXPECT_EQ(orbiloNotes(), QStringList());
    }
}

// The adb road of a phone without ACM support: the build type (an RUV
// phone switches the runner to the RUV adb), the boot wait and the
// automount broadcast; a phone the bridge never finds is looked for five
// times, adb killed after each, and still sent the broadcast. The pauses
// run on an instant clock.
TEST_F(monitorArrival, theAdbRoadFindsTheBuildTypeWaitsForTheBootAndBroadcastsTheAutomount)
{
    AdbRunner::initAdbState("kOpenOBL", false);
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    {
        // The server's start-up lines stay out of the phone's answers.
        ASSERT_EQ(adb->run({"start-server"}).status, 0);
        ASSERT_TRUE(adb->plug("ADB1", adb->makePhoneRoot("ruv", {{"ro.build.type.os", "RUV"}}), socket));
        auto session = mtpPhone(AdbRoadPhone);
        DCLogCapture log;
        arrive(AdbRoadPhone, "ADB1", log);
        EXPECT_EQ(log.count("OBLMonitor:Automount:Send Adb Command..."), 1);
        EXPECT_EQ(log.count("OBLMonitor:ruvStr:RUV*"), 1) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(AdbRunner::getDeviceRuv());
        EXPECT_EQ(log.count("adb status ok."), 1);
        EXPECT_EQ(log.count("executing adb task [adb -s ADB1 shell am broadcast -a com.zelto.action.usb.automount "
                            "--ei Enable 1]"),
                  1);
        EXPECT_EQ(log.count("OBLMonitor:Automount:1"), 1);
        // Told whether the computer is online, then let go of.
        const QList<int> modes = vendorModes(*session);
        ASSERT_EQ(modes.size(), 1);
        EXPECT_TRUE(modes[0] == 0x60 || modes[0] == 0x61) << modes[0];
        EXPECT_EQ(log.count("OBLMonitor:releaseDeviceHandler"), 1);
        AdbRunner::setDeviceRuv(false);
    }
    {
        mtpPhone(AdbRoadPhone);
        DCLogCapture log;
        arrive(AdbRoadPhone, "GONE1", log);
        EXPECT_EQ(log.count("executing adb task [adb -s GONE1 shell getprop ro.build.type.os]"), 5);
        const QStringList ruv = log.lines().filter(QRegularExpression("^OBLMonitor:ruvStr:"));
        ASSERT_EQ(ruv.size(), 1);
        EXPECT_TRUE(AdbRunner::isDeviceNotFound(ruv[0])) << ruv[0].toStdString();
        EXPECT_FALSE(AdbRunner::getDeviceRuv());
        EXPECT_EQ(log.count("executing adb task [adb -s GONE1 shell getprop sys.boot_completed]"), 20);
        EXPECT_EQ(log.count("adb status ok."), 0);
        EXPECT_EQ(log.count("executing adb task [adb -s GONE1 shell am broadcast *"), 1);
        EXPECT_EQ(log.count("OBLMonitor:arrival out of time*"), 0);
    }
}

// Two arrivals at once: while the first drives its MTP commands, the
// second skips its own instead of talking to the phone at the same time.
TEST_F(monitorArrival, aSecondArrivalSkipsItsMTPStepsWhileTheFirstDrivesThePhone)
{
    AdbRunner::initAdbState("kOpenOBL", false);
    auto session = std::make_shared<HeldMtpSession>();
    session->rawDevices = {{3, 0, Maker, LockedPhone}};
    setDefaultMtpSessionFactory([session]() -> std::shared_ptr<MtpSession> { return session; });
    DCLogCapture log;
    MonitorUSBScanner scanner;
    std::thread first([&] { scanner.USBDeviceDetected(record(LockedPhone, "FIRST")); });
    auto letGo = qScopeGuard([&] {
        session->letGo();
        first.join();
    });
    ASSERT_TRUE(eventually([&] { return session->entered(); }));
    EXPECT_TRUE(scanner.isMtpCommanding());
    scanner.USBDeviceDetected(record(LockedPhone, "SECOND"));
    EXPECT_EQ(log.count("OBLMonitor:isMtpCommanding,skip it..."), 1);
    EXPECT_EQ(log.count("OBLMonitor:Relaunch is:OFF"), 1);
    // The second leaves the first's hold as it was.
    EXPECT_TRUE(scanner.isMtpCommanding());
    letGo.dismiss();
    session->letGo();
    first.join();
    EXPECT_FALSE(scanner.isMtpCommanding());
    EXPECT_EQ(log.count("OBLMonitor:Automount:value[01],ret[successed]"), 1);
    EXPECT_EQ(vendorModes(*session), QList<int>{0x01});
}

// A phone whose bridge never answers holds its arrival no longer than the
// limits: each adb call ends after 5 s (not the runner's 20), and once the
// arrival's minute is spent the steps left are skipped, each logged.
TEST_F(monitorArrival, anUnansweringPhoneEndsEachAdbCallAfterFiveSecondsAndTheArrivalAfterAMinute)
{
    AdbRunner::initAdbState("kOpenOBL", false);
    ASSERT_EQ(adb->run({"start-server"}).status, 0);
    ASSERT_TRUE(adb->plug("HANG1", adb->makePhoneRoot("hang"), socket, "hang"));
    mtpPhone(AdbRoadPhone);
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    DCLogCapture log;
    MonitorUSBScanner scanner;
    const OBLClock::TimePoint start = clock->now();
    std::thread arrival([&] { scanner.USBDeviceDetected(record(AdbRoadPhone, "HANG1")); });
    auto join = qScopeGuard([&] {
        clock->interruptAll();
        arrival.join();
    });
    const QString buildType = "executing adb task [adb -s HANG1 shell getprop ro.build.type.os]";
    const QString bootCompleted = "executing adb task [adb -s HANG1 shell getprop sys.boot_completed]";
    const QString timedOut = "Error: terminating task, timeout was reached.";
    // Time moves in small steps (a call's deadline is taken just after its
    // log line) until the first call has been given up.
    ASSERT_TRUE(eventually([&] { return log.count(buildType) == 1; })) << log.lines().join('\n').toStdString();
    ASSERT_TRUE(eventually([&] {
        if (log.count(timedOut) == 1)
            return true;
        clock->advance(250ms);
        return false;
    }));
    EXPECT_LT(clock->now() - start, 60s);
    ASSERT_TRUE(eventually([&] { return log.count(bootCompleted) == 1; })) << log.lines().join('\n').toStdString();
    // Past the arrival's minute during the second call.
    clock->advanceTo(start + 61s);
    ASSERT_TRUE(eventually([&] {
        if (log.count("OBLMonitor:Relaunch is:*") == 1)
            return true;
        clock->advance(1s);
        return false;
    })) << log.lines().join('\n').toStdString();
    join.dismiss();
    arrival.join();
    EXPECT_EQ(log.count("Error: terminating task, timeout was reached."), 2);
    EXPECT_EQ(log.count(buildType), 1);
    EXPECT_EQ(log.count(bootCompleted), 1);
    EXPECT_EQ(log.count("OBLMonitor:arrival out of time, skip the boot wait"), 1);
    EXPECT_EQ(log.count("OBLMonitor:arrival out of time, skip the automount broadcast"), 1);
    EXPECT_EQ(log.count("executing adb task [adb -s HANG1 shell am broadcast *"), 0);
    EXPECT_EQ(log.count("OBLMonitor:releaseDeviceHandler"), 1);
}
