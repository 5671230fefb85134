// The package verified against the phone (CID and MID, the zip's entries
// kept inside the unzip folder), the battery check and the checks before
// flashing begins.
#include "DCLogCapture.h"
#include "FOTAClient.h"
#include "FOTAError.h"
#include "FlashTestSupport.h"
#include "ScriptedDevice.h"

#include <gtest/gtest.h>

namespace {

class FlashVerificationTest : public FlashToolTest
{
protected:
    void SetUp() override
    {
        FlashToolTest::SetUp();
        serial = flashSerial();
        ASSERT_FALSE(serial.isEmpty());
        world = std::make_shared<FlashWorld>(adb().stateFolder(), serial);
        manager.setEnvironment(world);
    }
    int lastError() const
    {
        const auto error = manager.m_lastError();
        return error ? error->code() : 0;
    }
    QString serial;
    std::shared_ptr<FlashWorld> world;
    FlashRomManager manager;
};

TEST_F(FlashVerificationTest, thePackageMustFitThePhonesCidAndMid)
{
    struct Case
    {
        const char* name;
        QByteArray fullInfo;
        QByteArray partialInfo;
        QString cid;
        QString bootloader;
        bool fits;
    };
    const Case cases[] = {
        {"matching lines", "cidnum: ZELTO001\nmodelid: PX1000\n", {}, "ZELTO001", "1.0.1", true},
        {"another carrier", "cidnum: OTHER001\nmodelid: PX1000\n", {}, "ZELTO001", "1.0.1", false},
        {"another model", "cidnum: ZELTO001\nmodelid: PX2000\n", {}, "ZELTO001", "1.0.1", false},
        {"any cid with 11111111", "cidnum: OTHER001\nmodelid: PX1000\n", {}, "11111111", "1.0.1", true},
        {"11111111 without modelid", "cidnum: OTHER001\n", {}, "11111111", "1.0.1", false},
        {"bootloader part starting with 0", "modelid: PX1000\n", {}, "ZELTO001", "1.2.05", true},
        {"the partial image is inspected", "cidnum: OTHER\nmodelid: OTHER\n", "cidnum: ZELTO001\nmodelid: PX1000\n",
         "ZELTO001", "1.0.1", true},
    };
    for (const Case& testCase : cases) {
        world->cid = testCase.cid;
        world->bootloader = testCase.bootloader;
        const QString package = writePackage(state(), testCase.fullInfo, testCase.partialInfo);
        const auto before = manager.m_lastError();
        EXPECT_EQ(manager.checkRomFromExternal(package, world->key, true), testCase.fits) << testCase.name;
        if (!testCase.fits)
            EXPECT_EQ(lastError(), FOTAError::ErrorRom) << testCase.name;
        else
            EXPECT_EQ(manager.m_lastError(), before) << testCase.name;
        manager.removeTmpRomZipForDevice(world->key);
    }
}

TEST_F(FlashVerificationTest, anEntryLeavingTheUnzipFolderFailsTheVerification)
{
    for (const QByteArray& name : {QByteArray("../../escaped.txt"), QByteArray("/tmp/absolute-flash-entry.txt"),
                                   QByteArray("rom/..\\..\\escaped.txt")}) {
        QList<ZipEntry> entries = {
            {name, "owned"},
            {"rom/full.zip", zipBytes({{"android-info.txt", "modelid: PX1000\n"}}, state() + "/s.zip")}};
        const QString package = state() + "/slip.zip";
        QFile file(package);
        file.open(QIODevice::WriteOnly);
        file.write(zipBytes(entries, state() + "/s2.zip"));
        file.close();
        world->cid = "11111111";
        EXPECT_FALSE(manager.checkRomFromExternal(package, world->key, true)) << name.constData();
        EXPECT_EQ(lastError(), FOTAError::ErrorRom);
    }
    const QString unzip = FlashRomManager::unzipFolderForDevice(world->key);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(unzip).path() + "/escaped.txt"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(unzip).path() + "/../escaped.txt"));
    EXPECT_FALSE(QFileInfo::exists("/tmp/absolute-flash-entry.txt"));
}

TEST_F(FlashVerificationTest, checkRomReportsAndCleansUp)
{
    DCLogCapture log;
    world->packagePath = writePackage(state(), "cidnum: ZELTO001\nmodelid: PX1000\n");
    EXPECT_TRUE(manager.checkRom(world->packagePath, world->key, true));
    EXPECT_EQ(world->reports(), QStringList("VERIFY_SUCCESS/0"));
    EXPECT_FALSE(world->packageDeleted);

    // Not fitting, a phone connected: the unzip folder and the package go.
    adb().plug(serial.toStdString(), adb().folder() + "/root", "verify_phone");
    world->packagePath = writePackage(state(), "cidnum: OTHER\nmodelid: PX1000\n");
    EXPECT_FALSE(manager.checkRom(world->packagePath, world->key, true));
    EXPECT_TRUE(world->packageDeleted);
    EXPECT_FALSE(QFileInfo::exists(FlashRomManager::unzipFolderForDevice(world->key)));
    EXPECT_EQ(log.count("remove file because check rom invalid."), 1);

    EXPECT_FALSE(manager.checkRomFromExternal(state() + "/missing.zip", world->key, true));
    EXPECT_EQ(lastError(), FOTAError::NoFile);
    EXPECT_FALSE(manager.checkRom(QString(), world->key, true));
    EXPECT_EQ(log.count("romZipPath is nil."), 1);
}

TEST_F(FlashVerificationTest, theBatteryMustBeAboveThirty)
{
    const std::string root = adb().makePhoneRoot("battery-root");
    adb().plug(serial.toStdString(), root, "battery_phone");
    world->device = std::make_shared<ScriptedDevice>();
    const QString capacity = QString::fromStdString(root) + "/sys/class/power_supply/battery/capacity";
    QDir().mkpath(QFileInfo(capacity).path());
    struct Case
    {
        QByteArray level;
        bool passes;
        int recorded;
    };
    for (const Case& testCase : {Case{"30\n", false, 30}, Case{"31\n", true, 0}, Case{"85%\n", true, 0}}) {
        QFile file(capacity);
        file.open(QIODevice::WriteOnly);
        file.write(testCase.level);
        file.close();
        EXPECT_EQ(manager.checkBatteryForDevice(world->key), testCase.passes) << testCase.level.constData();
        if (!testCase.passes) {
            EXPECT_EQ(lastError(), FOTAError::NoEnoughBattery);
            EXPECT_EQ(manager.m_lastError()->userInfo().value("Battery").toInt(), testCase.recorded);
        }
    }
    // In the bootloader the tool's word counts.
    plugBootloader(serial.toStdString(), "tud", {{"getvar.battery-status", "good"}});
    EXPECT_TRUE(manager.checkBatteryForDevice(world->key));
    plugBootloader(serial.toStdString(), "tud", {{"getvar.battery-status", "low"}});
    EXPECT_FALSE(manager.checkBatteryForDevice(world->key));
    EXPECT_EQ(manager.m_lastError()->userInfo().value("Battery").toInt(), -1);
    adb().unplug(serial.toStdString());
    EXPECT_FALSE(manager.checkBatteryForDevice(world->key));
    EXPECT_EQ(lastError(), FOTAError::NoDevice);
}

TEST_F(FlashVerificationTest, flashingDoesNotBeginWithoutThePhoneItsTurnOrItsBattery)
{
    RecordingFlashDelegate delegate;
    manager.setDelegate(&delegate);
    plugBootloader(serial.toStdString(), "tud", {{"getvar.battery-status", "good"}});

    world->setStatus(5, world->key);
    EXPECT_FALSE(manager.process(world->key));
    EXPECT_EQ(world->statuses(), QList<int>({5}));

    world->setStatus(4, world->key);
    world->connected = false;
    EXPECT_FALSE(manager.process(world->key));
    EXPECT_EQ(world->statuses().last(), 21);
    EXPECT_EQ(delegate.errors(), QList<int>({FOTAError::NoDevice}));

    world->connected = true;
    world->setStatus(4, world->key);
    delegate.goOn = false;
    EXPECT_FALSE(manager.process(world->key));
    EXPECT_EQ(world->statuses().last(), 21);

    delegate.goOn = true;
    world->setStatus(4, world->key);
    plugBootloader(serial.toStdString(), "tud", {{"getvar.battery-status", "low"}});
    EXPECT_FALSE(manager.process(world->key));
    EXPECT_EQ(world->statuses().last(), 21);
    EXPECT_EQ(delegate.errors().last(), FOTAError::NoEnoughBattery);
    EXPECT_EQ(world->reports(), QStringList("INSTALL_FAILURE/0/data"));

    // Once flashing runs, a cancel is refused; before, it is taken.
    EXPECT_TRUE(manager.cancell());
    EXPECT_TRUE(manager.isCancelled());
}

} // namespace
