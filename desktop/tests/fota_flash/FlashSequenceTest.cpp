// Whole flash steps on the fake fastboot (and the fake adb for a phone in
// its normal system): the outcomes, what becomes of the package, the
// reports, the progress and the commands the phone receives.
#include "DCLogCapture.h"
#include "FOTAError.h"
#include "FlashTestSupport.h"
#include "ScriptedDevice.h"

#include <QDeadlineTimer>
#include <atomic>
#include <thread>
#include <gtest/gtest.h>

namespace {

class FlashSequenceTest : public FlashToolTest
{
protected:
    void SetUp() override
    {
        FlashToolTest::SetUp();
        ::setenv("FAKE_FASTBOOT_TIME_SCALE", "0.01", 1);
        serial = flashSerial();
        ASSERT_FALSE(serial.isEmpty());
        world = std::make_shared<FlashWorld>(adb().stateFolder(), serial);
        manager.setEnvironment(world);
        manager.setDelegate(&delegate);
        world->packagePath = writePackage(state(), "cidnum: ZELTO001\nmodelid: PX1000\n");
    }
    int lastError() const
    {
        const auto error = manager.m_lastError();
        return error ? error->code() : 0;
    }
    std::map<std::string, std::string> bootloaderKeys(std::map<std::string, std::string> keys = {})
    {
        keys.emplace("getvar.battery-status", "good");
        return keys;
    }
    QStringList commandsReceived() const
    {
        QStringList commands;
        for (const QByteArray& line : fastbootLog().split('\n')) {
            const qsizetype colon = line.indexOf(": ");
            if (colon > 0)
                commands << QString::fromUtf8(line.mid(colon + 2)).replace(state(), "STATE").replace(
                    FlashRomManager::unzipFolderForDevice(world->key), "UNZIP");
        }
        return commands;
    }
    QString serial;
    std::shared_ptr<FlashWorld> world;
    RecordingFlashDelegate delegate;
    FlashRomManager manager;
};

TEST_F(FlashSequenceTest, aPhoneInFastbootIsFlashedAndRestarted)
{
    plugBootloader(serial.toStdString(), "fastboot", bootloaderKeys());
    DCLogCapture log;
    EXPECT_TRUE(manager.process(world->key));

    EXPECT_EQ(world->statuses(), QList<int>({22, 23}));
    // The phone's new version is on record before the outcome is announced.
    EXPECT_EQ(world->versionRecords(), 1);
    EXPECT_EQ(world->statusesWhenVersionRecorded(), QList<int>({22}));
    EXPECT_EQ(world->reports(), QStringList({"VERIFY_SUCCESS/0", "INSTALL_SUCCESS/0/data"}));
    EXPECT_TRUE(world->packageDeleted);
    EXPECT_FALSE(QFileInfo::exists(FlashRomManager::unzipFolderForDevice(world->key)));
    EXPECT_EQ(commandsReceived(),
              QStringList({"getvar battery-status", "oem rebootTUD", "getvar boot-mode", "erase cache",
                           "flash zip UNZIP/rom/full_image.zip", "oem copyFotaBoot", "reboot"}));
    // Restarted into its normal system: an adb phone again.
    EXPECT_EQ(world->getOsModeType(), WQDeviceManager::ModeNormal);
    const QList<int> shown = delegate.progress();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), 0);
    EXPECT_EQ(shown.last(), 100);
    for (qsizetype i = 1; i < shown.size(); ++i)
        EXPECT_LE(shown[i - 1], shown[i]);
    EXPECT_EQ(log.count("flashprocess(Error):FOTA_NOT_TUD"), 0);
}

// Another thread's command in the pause after the pass (a report reading
// the phone's ids) adds its lines after the flash's: the flash is judged on
// its own lines.
TEST_F(FlashSequenceTest, aCommandRunInThePauseAfterThePassLeavesTheOutcomeAlone)
{
    plugBootloader(serial.toStdString(), "fastboot", bootloaderKeys());
    std::atomic<bool> intruded = false;
    std::thread intruder([&] {
        const QDeadlineTimer guard(std::chrono::minutes(2));
        while (!fastbootLog().contains("flash zip") && !guard.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Waits for the flash command's end (the command lock), then runs in
        // the pause.
        intruded = manager.executeCommand(QStringLiteral("fastboot"), {QStringLiteral("getvar"), QStringLiteral("cid")},
                                          30) == FlashRomManager::RunFinished;
    });
    const bool flashed = manager.process(world->key);
    intruder.join();
    EXPECT_TRUE(intruded.load());
    EXPECT_TRUE(flashed);
    EXPECT_EQ(world->statuses(), QList<int>({22, 23}));
}

TEST_F(FlashSequenceTest, aPhoneInItsSystemGoesToTudAndTakesThePartialImageFirst)
{
    world->packagePath =
        writePackage(state(), "cidnum: OTHER\nmodelid: OTHER\n", "cidnum: ZELTO001\nmodelid: PX1000\n");
    const std::string root = adb().makePhoneRoot("system-root");
    const QString capacity = QString::fromStdString(root) + "/sys/class/power_supply/battery/capacity";
    QDir().mkpath(QFileInfo(capacity).path());
    QFile file(capacity);
    file.open(QIODevice::WriteOnly);
    file.write("77\n");
    file.close();
    adb().plug(serial.toStdString(), root, "system_phone", "device", bootloaderKeys());
    world->device = std::make_shared<ScriptedDevice>();

    EXPECT_TRUE(manager.process(world->key));
    EXPECT_EQ(world->statuses(), QList<int>({22, 23}));
    EXPECT_EQ(commandsReceived(),
              QStringList({"getvar boot-mode", "erase cache", "--force-resend flash zip UNZIP/rom/Signed_Pelbrik.zip",
                           "oem rebootTUD", "erase cache", "flash zip UNZIP/rom/full_image.zip", "oem copyFotaBoot",
                           "reboot"}));
    EXPECT_TRUE(delegate.progress().contains(20));
    EXPECT_EQ(delegate.progress().last(), 100);
}

// The tool's last words after the phone went: "zelto_fastboot finished"
// while writing is a broken transfer to the analysis, which stops the tool
// when it has not ended yet. Whether the tool or the analysis comes first,
// the outcome is judged on everything the tool said.
class FlashSequenceUnplugTest : public FlashSequenceTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(FlashSequenceUnplugTest, aPhoneUnpluggedMidFlashKeepsItsPackage)
{
    const QString transcript =
        writeFile("unplug.txt", QStringLiteral("sending 'zip' (1024 KB)...\n@100 OKAY [  0.1s]\nwriting 'zip'...\n"
                                               "!unplug\nFAILED (status read failed (No such device))\n"
                                               "finished. total time: 0.2s\nzelto_fastboot finished. total time: "
                                               "0.2s\n%1")
                                    .arg(QLatin1String(GetParam()))
                                    .toUtf8());
    plugBootloader(serial.toStdString(), "tud", bootloaderKeys({{"flash.transcript", transcript.toStdString()}}));
    DCLogCapture log;
    EXPECT_FALSE(manager.process(world->key));

    EXPECT_EQ(lastError(), FOTAError::NoDevice);
    EXPECT_EQ(world->statuses(), QList<int>({22, 24}));
    EXPECT_EQ(world->versionRecords(), 0) << "a broken flash keeps the old version";
    EXPECT_FALSE(world->packageDeleted);
    EXPECT_EQ(world->reports(), QStringList({"VERIFY_SUCCESS/0", "INSTALL_FAILURE/0/data"}));
    EXPECT_FALSE(commandsReceived().contains("reboot"));
    EXPECT_EQ(log.count("if you see this log, it means you are doing fastboot about 20% and disconnecting the phone"),
              1);
}

// The tool ends with its last line, or hangs after it until it is stopped.
INSTANTIATE_TEST_SUITE_P(ToolEnds, FlashSequenceUnplugTest, testing::Values("", "!wait 6000000\n"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "atOnce" : "onlyWhenStopped");
                         });

TEST_F(FlashSequenceTest, aPartialImageWithoutFullImageFailsTheFlash)
{
    world->packagePath = writePackage(state(), {}, "cidnum: ZELTO001\nmodelid: PX1000\n", false);
    plugBootloader(serial.toStdString(), "tud", bootloaderKeys());
    DCLogCapture log;
    EXPECT_FALSE(manager.process(world->key));

    EXPECT_EQ(log.count("flashprocess(Error):didn't find full image."), 1);
    EXPECT_EQ(lastError(), FOTAError::ErrorRom);
    EXPECT_EQ(world->statuses(), QList<int>({22, 24}));
    EXPECT_TRUE(world->packageDeleted);
    EXPECT_EQ(world->reports(), QStringList({"VERIFY_SUCCESS/0", "INSTALL_FAILURE/0/data"}));
    EXPECT_FALSE(commandsReceived().contains("erase cache"));
}

TEST_F(FlashSequenceTest, aTransferBrokenOffStopsTheFlashAndTheToolsAnswerAgain)
{
    // The tool declares itself finished while sending, then hangs.
    const QString transcript = writeFile(
        "broken.txt", "sending 'zip' (1024 KB)...\nzelto_fastboot finished. total time: 0.1s\n!wait 6000000\n");
    plugBootloader(serial.toStdString(), "tud",
                   bootloaderKeys({{"flash.transcript", transcript.toStdString()}, {"getvar.boot-mode", "FASTBOOT"}}));
    DCLogCapture log;
    EXPECT_FALSE(manager.process(world->key));

    EXPECT_EQ(log.count("flashprocess(Error):FOTA_NOT_TUD"), 1);
    EXPECT_EQ(log.count("now is sending/writing data, _flashStatus is status_failed, so make command: *"), 1);
    EXPECT_EQ(lastError(), FOTAError::ErrorRom);
    EXPECT_EQ(world->statuses(), QList<int>({22, 24}));
    EXPECT_TRUE(world->packageDeleted);
    EXPECT_EQ(manager.flashStatus(), FlashRomManager::PhaseChecks);
    EXPECT_TRUE(commandsReceived().contains("reboot"));
    EXPECT_FALSE(commandsReceived().contains("oem copyFotaBoot"));
}

} // namespace
