// Detection of carrier phones from the scanner's reports in the order it
// sends them (a phone in its normal system, one in Tud or fastboot mode, an
// unplug), against a folder phone, the fake adb and the fake fastboot: the
// mode, the carrier decision, the rows written, the check-in queued and the
// first check-in report, and the facade's notices on the main thread.
#include "RegistryFixture.h"

#include "AdbRunner.h"
#include "Basilo.h"
#include "DCLogCapture.h"
#include "DeviceConnector.h"
#include "FakeAdbHarness.h"
#include "FOTADeviceMgr.h"
#include "FlashRomManager.h"
#include "FolderDevice.h"
#include "OBLTestGate.h"
#include "PCDeviceInfo.h"
#include "ScriptedScanner.h"
#include "VLDatabase.h"
#include "VLResultSet.h"
#include "WSPSPlatformInfo.h"
#include "WSRootDeviceInfo.h"
#include "WSZeltoCheckIn.h"
#include "WSZeltoPlatformInfo.h"

#include <QCoreApplication>
#include "OBLUserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace registrytest;
using Report = ScriptedScanner::Report;
using Step = ScriptedScanner::Step;

namespace {

const QString serial = QStringLiteral("ZSN00042");

// What the facade hears, and on which thread.
class RecordingFacade : public WQDeviceDelegate
{
public:
    void devicePlugged(const QVariantMap& homeInfo) override
    {
        record(QStringLiteral("devicePlugged"), true);
        const std::scoped_lock lock(m_lock);
        m_lastHome = homeInfo;
    }
    void deviceUnPlugged() override { record(QStringLiteral("deviceUnPlugged"), true); }
    void firstShowWq(const QVariantMap& firstShowInfo) override
    {
        record(QStringLiteral("firstShowWq"), false);
        const std::scoped_lock lock(m_lock);
        m_lastFirstShow = firstShowInfo;
    }

    QStringList calls() const
    {
        const std::scoped_lock lock(m_lock);
        return m_calls;
    }
    void clear()
    {
        const std::scoped_lock lock(m_lock);
        m_calls.clear();
    }
    QVariantMap lastHome() const
    {
        const std::scoped_lock lock(m_lock);
        return m_lastHome;
    }
    QVariantMap lastFirstShow() const
    {
        const std::scoped_lock lock(m_lock);
        return m_lastFirstShow;
    }

private:
    void record(const QString& call, bool onMain)
    {
        EXPECT_EQ(OBLMainThread::isMainThread(), onMain) << call.toStdString();
        const std::scoped_lock lock(m_lock);
        m_calls.append(call);
    }

    mutable std::mutex m_lock;
    QStringList m_calls;
    QVariantMap m_lastHome;
    QVariantMap m_lastFirstShow;
};

class WQDeviceDetectionTest : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        m_adb.emplace();
        m_adb->exportEnvironment();
        OBLUserDefaults::setObject(FlashRomManager::fastbootPathKey, QStringLiteral(FAKE_FASTBOOT_PROGRAM));
        // Both builds of adb are the fake one: a real adb would start a
        // server that outlives the test.
        for (const QString& adbKey : {AdbRunner::adbPathAosKey, AdbRunner::adbPathRuvKey})
            AdbRunner::initAdbState(adbKey, QString::fromStdString(fakeadb_test::FakeAdbHarness::program()));
        m_root = m_adb->makePhoneRoot("nova", {{"ro.mid", "ZM7100"},
                                               {"ro.cid", "CARRIER01"},
                                               {"ro.bootloader", "BL-7.1"},
                                               {"fastboot.version-main", "V2.0.0 release"},
                                               {"fastboot.imei", "861234567890123"}});
        m_connector = std::make_unique<DeviceConnector>();
        m_scanner = std::make_unique<ScriptedScanner>(*m_connector);
        // The registry's connector is made after the scanner's, as at launch.
        registry()->setWqDeviceDelegate(&facade);
        ASSERT_EQ(m_scanner->fotaDelegate(), registry()->deviceConnector());
        describePhone(QStringLiteral("ZM7100"));
    }

    void TearDown() override
    {
        if (HasFailure())
            std::fprintf(stderr, "%s\n", qPrintable(log.lines().join("\n")));
        m_scanner.reset();
        RegistryTest::TearDown();
        m_connector.reset();
        m_adb.reset();
    }

    // What the phone told of itself while the device framework prepared it.
    static void describePhone(const QString& mid, const QString& model = QStringLiteral("Nova 5"),
                              const QString& firmware = QStringLiteral("V1.2.0 user"))
    {
        const auto shared = PCDeviceInfo::sharedPCDeviceInfo();
        auto root = std::make_shared<WSRootDeviceInfo>();
        root->setModelName(model);
        root->setZeltoVeldraVersion(QStringLiteral("6.0"));
        shared->setRootDeviceInfo(root);
        auto zelto = std::make_shared<WSZeltoPlatformInfo>();
        zelto->setPhoneNumber(QStringLiteral("13800001234"));
        shared->setZeltoPlatformInfo(zelto);
        auto platform = std::make_shared<WSPSPlatformInfo>();
        platform->setAndroid_os_Build_VERSION_RELEASE(QStringLiteral("9"));
        shared->setPlatformInfo(platform);
        auto checkIn = std::make_shared<WSZeltoCheckIn>();
        checkIn->setCheckIn_mid(mid);
        checkIn->setCheckIn_cid(QStringLiteral("CARRIER01"));
        checkIn->setCheckIn_build_firmware_version(firmware);
        checkIn->setCheckIn_build_bootloader(QStringLiteral("BL-7.1"));
        shared->setCheckInData(checkIn);
    }

    // The phone in its normal system, through adb or over the serial tunnel.
    FolderDevicePtr normalPhone(qint32 pid, bool acm = false, DeviceScriptRow::Effect askedIfAcm = {})
    {
        auto phone = std::make_shared<FolderDevice>();
        phone->setIdentity(serial, QStringLiteral("Nova"), QStringLiteral("Nova"));
        phone->setPid(quint32(pid));
        phone->setIsRuv(true);
        phone->will(QStringLiteral("deviceIsAcm"), acm, OBLError(), std::move(askedIfAcm));
        return phone;
    }

    void plugAdb(const std::map<std::string, std::string>& extra = {})
    {
        ASSERT_TRUE(m_adb->plug(serial.toStdString(), m_root, "nova_socket", "device", extra));
    }

    void play(std::vector<Step> steps)
    {
        m_scanner->play(std::move(steps));
        m_scanner->wait();
        registry()->waitForArrivals();
        OBLMainThread::runPending();
    }

    static std::vector<Step> normalPlug(const PCDevicePtr& phone, qint32 pid)
    {
        return {{.report = Report::fotaSetOsModeType, .flag = true, .text = serial, .pid = pid},
                {.report = Report::fotaDeviceDetected, .device = phone}};
    }
    std::vector<Step> bootloaderPlug()
    {
        auto phone = std::make_shared<FolderDevice>();
        phone->setIdentity(serial, QString(), QString());
        phone->setPid(quint32(WQDeviceManager::FastbootPid));
        return {{.report = Report::fotaSetOsModeType, .text = serial, .pid = WQDeviceManager::FastbootPid},
                {.report = Report::fotaFirstShowWq, .text = serial, .pid = WQDeviceManager::FastbootPid},
                {.report = Report::fotaDeviceDetected, .device = phone}};
    }
    static std::vector<Step> unplug()
    {
        return {{.report = Report::fotaSetOsModeType}, {.report = Report::fotaDeviceVanished}};
    }

    // The queued check-ins have run (their steps do nothing here).
    static void waitForIdleSteps()
    {
        while (FOTAManager::sharedFOTAManager()->operationCount() > 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            OBLMainThread::runPending();
        }
    }

    static QString key() { return serial; }

    DCLogCapture log;
    RecordingFacade facade;
    std::optional<fakeadb_test::FakeAdbHarness> m_adb;
    std::string m_root;

    std::unique_ptr<DeviceConnector> m_connector;
    std::unique_ptr<ScriptedScanner> m_scanner;
};

} // namespace

TEST_F(WQDeviceDetectionTest, aCarrierPhoneInItsSystemIsRecordedCheckedInAndShownThenInTudMode)
{
    plugAdb();
    const auto phone = normalPhone(carrierPid);
    play(normalPlug(phone, carrierPid));

    EXPECT_EQ(registry()->getOsModeType(), WQDeviceManager::ModeNormal);
    EXPECT_TRUE(WQDeviceManager::getIsRuv());
    EXPECT_TRUE(registry()->isWqPhone());
    EXPECT_EQ(registry()->currentSerialNumber(), key());
    EXPECT_EQ(registry()->getPCDevice(key()), phone);
    EXPECT_EQ(facade.calls(), QStringList{"devicePlugged"});
    const QVariantMap home = facade.lastHome();
    EXPECT_EQ(home.value("SerialNumber").toString(), key());
    EXPECT_EQ(home.value("DeviceName").toString(), "Nova 5");
    EXPECT_EQ(home.value("PhoneNumber").toString(), "13800001234");
    EXPECT_EQ(home.value("SoftwareNumber").toString(), "");
    EXPECT_EQ(home.value("AndroidVersion").toString(), "9");
    EXPECT_EQ(home.value("ZeltoVeldraVersion").toString(), "6.0");
    EXPECT_EQ(home.value("WQPhone").toString(), "TRUE");
    EXPECT_EQ(home.value("Status").toString(), "0");
    EXPECT_EQ(home.value("device").value<PCDevicePtr>(), phone);
    EXPECT_EQ(registry()->getHomeInfo(), home);

    const QVariantList rows = registry()->getWQDeviceList();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().toMap().value("SerialNumber").toString(), serial);
    EXPECT_EQ(rows.first().toMap().value("DeviceName").toString(), "Nova 5");
    {
        // What leaves the registry is the adb serial; the file keeps the
        // scrambled form earlier runs wrote.
        VLDatabase db;
        ASSERT_TRUE(db.open(workingFolder() + QStringLiteral("/wqdevices.db")));
        auto stored = db.executeQuery(QStringLiteral("SELECT SerialNumber FROM wqdevicestable"));
        ASSERT_TRUE(stored && stored->next());
        EXPECT_EQ(stored->stringForColumnIndex(0), WQDeviceManager::keyText(Basilo::encodeString(serial)));
    }
    EXPECT_EQ(rows.first().toMap().value("Version").toString(), "V1.2.0");
    EXPECT_EQ(registry()->getPidBySerialNumber(key()), QString::number(carrierPid));
    EXPECT_EQ(registry()->currentMid(), "ZM7100");
    ASSERT_EQ(queuedSteps().size(), 1u);
    EXPECT_EQ(queuedSteps()[0].serialNumber, key());
    EXPECT_EQ(queuedSteps()[0].step, int(FOTAManager::StepCheckIn));
    EXPECT_EQ(registry()->firstCheckinReports(), 1);
    // The normal-mode readers ask adb.
    EXPECT_EQ(registry()->getBootloaderVersionForDevice(key()), "BL-7.1");
    EXPECT_EQ(registry()->getMIDForDevice(key()), "ZM7100");
    waitForIdleSteps();

    facade.clear();
    play(unplug());
    EXPECT_EQ(facade.calls(), QStringList{"deviceUnPlugged"});
    EXPECT_TRUE(registry()->getHomeInfo().isEmpty());
    EXPECT_EQ(registry()->getOsModeType(), WQDeviceManager::ModeNone);
    EXPECT_TRUE(registry()->currentSerialNumber().isEmpty());
    EXPECT_FALSE(registry()->getPCDevice(key()));

    // The phone restarts into Tud mode: fastboot answers for it now.
    facade.clear();
    plugAdb({{"mode", "tud"}});
    play(bootloaderPlug());
    EXPECT_EQ(registry()->getOsModeType(), WQDeviceManager::ModeTud);
    EXPECT_EQ(facade.calls(), (QStringList{"firstShowWq", "devicePlugged"}));
    EXPECT_EQ(facade.lastFirstShow(),
              (QVariantMap{{"DeviceModel", "Nova 5"}, {"SerialNumber", serial}, {"WQPhone", "TRUE"}}));
    const QVariantMap tudHome = facade.lastHome();
    EXPECT_EQ(tudHome.value("DeviceName").toString(), "Nova 5");
    EXPECT_EQ(tudHome.value("Version").toString(), "V1.2.0");
    EXPECT_EQ(tudHome.value("Status").toString(), "0");
    EXPECT_EQ(tudHome.value("WQPhone").toString(), "TRUE");
    EXPECT_FALSE(tudHome.contains("device"));
    EXPECT_FALSE(registry()->getPCDevice(key())) << "a fastboot product is not kept";
    ASSERT_EQ(queuedSteps().size(), 2u);
    EXPECT_EQ(registry()->firstCheckinReports(), 1) << "no report outside the normal system";

    const WSZeltoCheckInPtr checkIn = registry()->getCheckinDataForDevice(key(), true);
    ASSERT_TRUE(checkIn);
    EXPECT_EQ(checkIn->CheckIn_build_serialno(), key());
    EXPECT_EQ(checkIn->CheckIn_mid(), "ZM7100");
    EXPECT_EQ(checkIn->CheckIn_cid(), "CARRIER01");
    EXPECT_EQ(checkIn->CheckIn_build_bootloader(), "BL-7.1");
    EXPECT_EQ(checkIn->CheckIn_build_firmware_version(), "V2.0.0 release");
    EXPECT_EQ(checkIn->IMEI(), "861234567890123");
    EXPECT_EQ(checkIn->CheckIn_client_version(), "P2.0.1(OBL)");
    EXPECT_EQ(checkIn->Model_number(), "Nova 5");
    EXPECT_EQ(registry()->getBootloaderVersionForDevice(key()), "BL-7.1");
    waitForIdleSteps();

    // The same phone in plain fastboot mode.
    play(unplug());
    plugAdb({{"mode", "fastboot"}});
    play(bootloaderPlug());
    EXPECT_EQ(registry()->getOsModeType(), WQDeviceManager::ModeFastboot);
    EXPECT_EQ(facade.lastHome().value("WQPhone").toString(), "TRUE");
}

TEST_F(WQDeviceDetectionTest, aFlashInProgressGetsNoCheckInAndTheFirstProductIdStays)
{
    plugAdb();
    play(normalPlug(normalPhone(carrierPid), carrierPid));
    waitForIdleSteps();
    ASSERT_EQ(queuedSteps().size(), 1u);
    FOTAClient::sharedFOTAClient()->setWorkMode(true);
    registry()->setStatus(22, key());
    play(unplug());

    // Check-in data without a firmware version keep the stored one.
    describePhone(QStringLiteral("ZM7100"), QStringLiteral("Nova 5 Pro"), QString());
    play(normalPlug(normalPhone(carrierPid), carrierPid));
    EXPECT_EQ(queuedSteps().size(), 1u) << "no check-in while flashing";
    QVariantMap row = registry()->getWQDeviceList().value(0).toMap();
    EXPECT_EQ(row.value("DeviceName").toString(), "Nova 5 Pro");
    EXPECT_EQ(row.value("Version").toString(), "V1.2.0");
    EXPECT_EQ(row.value("Status").toString(), "22");
    EXPECT_EQ(registry()->firstCheckinReports(), 1);
    EXPECT_EQ(facade.lastHome().value("Status").toString(), "22");
    play(unplug());

    // The model not marked for firmware update is no carrier phone in its
    // system; its extension row keeps the first product id.
    play(normalPlug(normalPhone(unmarkedPid), unmarkedPid));
    EXPECT_FALSE(registry()->isWqPhone());
    EXPECT_EQ(facade.lastHome().value("WQPhone").toString(), "FALSE");
    EXPECT_EQ(registry()->getPidBySerialNumber(key()), QString::number(carrierPid));
    // ... and its row is left as it was.
    describePhone(QStringLiteral("ZM7100"), QStringLiteral("Renamed"));
    play(unplug());
    play(normalPlug(normalPhone(unmarkedPid), unmarkedPid));
    EXPECT_EQ(registry()->getWQDeviceList().value(0).toMap().value("DeviceName").toString(), "Nova 5 Pro");
}

TEST_F(WQDeviceDetectionTest, bootModeAnswersDecideTudFirstAndOtherwiseKeepTheMode)
{
    const struct
    {
        const char* bootMode;
        int mode;
    } cases[] = {{"TUD FASTBOOT", WQDeviceManager::ModeTud},
                 {"FASTBOOT", WQDeviceManager::ModeFastboot},
                 {"RECOVERY", WQDeviceManager::ModeFastboot}};
    for (const auto& c : cases) {
        plugAdb({{"mode", "fastboot"}, {"getvar.boot-mode", c.bootMode}});
        registry()->setOsModeType(false, serial, WQDeviceManager::FastbootPid);
        EXPECT_EQ(registry()->getOsModeType(), c.mode) << c.bootMode;
    }
    // Outside the normal system only the fastboot product is asked about.
    registry()->setOsModeType(false, serial, carrierPid);
    EXPECT_EQ(registry()->getOsModeType(), WQDeviceManager::ModeFastboot);
    registry()->setOsModeType(true, serial, 0);
    EXPECT_EQ(registry()->getOsModeType(), WQDeviceManager::ModeNone);

    // fastboot's "error" for a variable makes no carrier phone.
    plugAdb({{"mode", "tud"}, {"getvar.cid", "error"}});
    registry()->setOsModeType(false, serial, WQDeviceManager::FastbootPid);
    registry()->getIsWqPhone(WQDeviceManager::FastbootPid, key());
    EXPECT_FALSE(registry()->isWqPhone());
}

TEST_F(WQDeviceDetectionTest, theCarrierDecisionMatchesListedIdsAsSubstrings)
{
    const struct
    {
        int decisionMode;
        qint32 pid;
        const char* mid;
        const char* cid;
        bool carrier;
    } cases[] = {
        {1, carrierPid, "ZM7100", "CARRIER01", true},
        {1, carrierPid, "ZM72", "CARRIER01", true}, // inside a longer listed id
        {1, carrierPid, "ZM9", "CARRIER01", false},
        {1, carrierPid, "ZM7100", "OTHER", false},
        {1, carrierPid, "ZM7100", nullptr, false},
        {1, 0x1234, "ZM7100", "CARRIER01", false}, // not in the catalogue
        {1, unmarkedPid, "ZM7100", "CARRIER01", false},
        {2, unmarkedPid, "ZM7100", "CARRIER01", true}, // the flag is not consulted
        {3, WQDeviceManager::FastbootPid, "ZM7100", "CARRIER01", true},
    };
    for (const auto& c : cases) {
        const QString cid = c.cid ? QString::fromLatin1(c.cid) : QString();
        EXPECT_EQ(registry()->isWQPhone(c.decisionMode, c.pid, QString::fromLatin1(c.mid), cid), c.carrier)
            << c.decisionMode << " " << c.pid << " " << c.mid;
    }
}

TEST_F(WQDeviceDetectionTest, anUnplugDuringAnArrivalWins)
{
    // Over the serial tunnel: the ids come from the check-in data, no adb.
    auto gate = std::make_shared<OBLTestGate>();
    auto phone = normalPhone(carrierPid, true, [gate](const QStringList&) { gate->pass(); });
    m_scanner->play(normalPlug(phone, carrierPid));
    m_scanner->wait();
    gate->waitEntered();
    // The unplug is delivered while the arrival waits at the gate.
    m_scanner->play(unplug());
    m_scanner->wait();
    gate->open();
    registry()->waitForArrivals();
    OBLMainThread::runPending();

    EXPECT_EQ(facade.calls(), QStringList{"deviceUnPlugged"});
    EXPECT_TRUE(registry()->getHomeInfo().isEmpty());
    EXPECT_EQ(registry()->getOsModeType(), WQDeviceManager::ModeNone);
    EXPECT_TRUE(registry()->getWQDeviceList().isEmpty());
    EXPECT_TRUE(queuedSteps().empty());

    // The next arrival of the same phone runs whole.
    play(normalPlug(normalPhone(carrierPid, true), carrierPid));
    EXPECT_EQ(facade.calls(), (QStringList{"deviceUnPlugged", "devicePlugged"}));
    EXPECT_EQ(facade.lastHome().value("WQPhone").toString(), "TRUE");
    EXPECT_EQ(registry()->getWQDeviceList().size(), 1);
}

namespace {

// The facade's own delegate (the main view controller's side).
class RecordingFacadeDelegate : public FOTADeviceMgrDelegate
{
public:
    void devicePlugged(const QVariantMap& homeInfo) override
    {
        EXPECT_TRUE(OBLMainThread::isMainThread());
        calls.append(QStringLiteral("devicePlugged"));
        home = homeInfo;
    }
    void deviceUnPlugged() override { calls.append(QStringLiteral("deviceUnPlugged")); }
    void deviceMounted() override { calls.append(QStringLiteral("deviceMounted")); }
    void firstShowWq(const QVariantMap&) override
    {
        EXPECT_TRUE(OBLMainThread::isMainThread());
        calls.append(QStringLiteral("firstShowWq"));
    }

    QStringList calls;
    QVariantMap home;
};

} // namespace

TEST_F(WQDeviceDetectionTest, theFacadeRelaysTheRegistrysPhoneAndAnswersFromIt)
{
    const auto facadeMgr = FOTADeviceMgr::sharedFOTADeviceMgr();
    RecordingFacadeDelegate pages;
    facadeMgr->setFotaDeviceMgrDelegate(&pages);
    facadeMgr->attachRegistry(FOTAClient::sharedFOTAClient());
    ASSERT_EQ(registry()->wqDeviceDelegate(), facadeMgr.get());

    plugAdb();
    play(normalPlug(normalPhone(carrierPid), carrierPid));
    EXPECT_EQ(pages.calls, QStringList{"devicePlugged"});
    EXPECT_EQ(pages.home.value("WQPhone").toString(), "TRUE");
    EXPECT_EQ(facadeMgr->getHomeInfo(), registry()->getHomeInfo());
    EXPECT_EQ(facadeMgr->getOsModeType(), int(FOTADeviceMgr::OsModeNormal));
    EXPECT_EQ(facadeMgr->getCurrentSerialNumber(), key());
    EXPECT_EQ(facadeMgr->getWQDeviceList(), registry()->getWQDeviceList());

    facadeMgr->setWorkMode(FOTADeviceMgr::WorkModeRepair);
    EXPECT_FALSE(FOTAClient::sharedFOTAClient()->isUpdateMode());
    facadeMgr->setStatus(key(), FOTADeviceMgr::StatusRepairAvailable);
    EXPECT_EQ(registry()->getStatusForDevice(key()), int(FOTADeviceMgr::StatusRepairAvailable));
    EXPECT_EQ(facadeMgr->getStatus(key()), int(FOTADeviceMgr::StatusRepairAvailable));
    // A phone the registry does not know keeps the facade's own value.
    facadeMgr->setStatus(QStringLiteral("other"), FOTADeviceMgr::StatusUpToDate);
    EXPECT_EQ(facadeMgr->getStatus(QStringLiteral("other")), int(FOTADeviceMgr::StatusUpToDate));
    waitForIdleSteps();

    play(unplug());
    EXPECT_EQ(pages.calls, (QStringList{"devicePlugged", "deviceUnPlugged"}));
    EXPECT_TRUE(facadeMgr->getHomeInfo().isEmpty());

    plugAdb({{"mode", "tud"}});
    play(bootloaderPlug());
    EXPECT_EQ(pages.calls, (QStringList{"devicePlugged", "deviceUnPlugged", "firstShowWq", "devicePlugged"}));
    EXPECT_EQ(facadeMgr->getOsModeType(), int(FOTADeviceMgr::OsModeUpdate));
    facadeMgr->setFotaDeviceMgrDelegate(nullptr);
}
