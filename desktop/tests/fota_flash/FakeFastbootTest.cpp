// The fake fastboot and the fake adb's way into the update mode: a phone
// goes from adb to fastboot and back through its device file.
#include "FlashTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Run = FlashRomManager::Run;

class FakeFastbootTest : public FlashToolTest
{
protected:
    QStringList run(const QString& tool, const QStringList& params, int expected = Run::RunFinished)
    {
        EXPECT_EQ(manager.executeCommand(tool, params, 30), expected) << params.join(' ').toStdString();
        return manager.getCommandResults();
    }
    FlashRomManager manager;
};

TEST_F(FakeFastbootTest, aPhoneGoesToTudModeAndBack)
{
    adb().plug("MODEPHONE", adb().makePhoneRoot("mode-root", {{"ro.boot.mid", "PX1000"}, {"ro.bootloader", "1.2.0"}}),
               "mode_phone");
    EXPECT_EQ(run("fastboot", {"devices"}), QStringList());
    run("adb", {"shell", "/system/bin/reboot", "oem-78"});
    EXPECT_EQ(run("fastboot", {"devices"}), QStringList({"MODEPHONE\tfastboot"}));
    EXPECT_FALSE(run("adb", {"devices"}).join('\n').contains("MODEPHONE"));

    EXPECT_EQ(run("fastboot", {"getvar", "boot-mode"}).value(0), "boot-mode: TUD");
    EXPECT_EQ(run("fastboot", {"getvar", "mid"}).value(0), "mid: PX1000");
    EXPECT_EQ(run("fastboot", {"getvar", "version-bootloader"}).value(0), "version-bootloader: 1.2.0");
    const QString unknown = run("fastboot", {"getvar", "cid"}).value(0);
    EXPECT_TRUE(unknown.contains("cid") && unknown.contains("error")) << unknown.toStdString();

    run("fastboot", {"reboot"});
    EXPECT_EQ(run("fastboot", {"devices"}), QStringList());
    EXPECT_TRUE(run("adb", {"devices"}).contains("MODEPHONE\tdevice"));
    EXPECT_EQ(fastbootLog(),
              "MODEPHONE: getvar boot-mode\nMODEPHONE: getvar mid\nMODEPHONE: getvar version-bootloader\n"
              "MODEPHONE: getvar cid\nMODEPHONE: reboot\n");
}

TEST_F(FakeFastbootTest, bootloaderCommandsAnswerAsTheFlashReadsThem)
{
    plugBootloader("BOOTPHONE", "fastboot", {{"getvar.battery-status", "good"}});
    EXPECT_EQ(run("fastboot", {"getvar", "battery-status"}).value(0), "battery-status: good");
    EXPECT_EQ(run("fastboot", {"getvar", "boot-mode"}).value(0), "boot-mode: FASTBOOT");
    EXPECT_TRUE(run("fastboot", {"erase", "cache"}).value(0).contains("OKAY"));
    run("fastboot", {"oem", "rebootTUD"});
    EXPECT_EQ(run("fastboot", {"getvar", "boot-mode"}).value(0), "boot-mode: TUD");
    const QString image = writeFile("full.zip", QByteArray(2048, 'z'));
    EXPECT_EQ(run("fastboot", {"flash", "zip", image}),
              QStringList({"sending 'zip' (2 KB)...", "OKAY [  0.100s]", "writing 'zip'...", "OKAY [  0.200s]",
                           "zelto_fastboot finished. total time: 0.300s"}));
    EXPECT_TRUE(run("fastboot", {"flash", "zip", state() + "/missing.zip"}).value(0).contains("cannot load"));
}

// A flash that goes through leaves the phone on the firmware it was given:
// its firmware version and its software number, the phone's other
// properties as they were.
TEST_F(FakeFastbootTest, aFlashGivesThePhoneTheFirmwareItsDeviceFileNames)
{
    const std::string root = adb().makePhoneRoot(
        "flash-root", {{"ro.build.description", "1.0 release-keys"}, {"ro.product.version", "1.0"},
                       {"ro.product.model", "Zelto Z5"}});
    adb().plug("FLASHPHONE", root, "flash_phone", "device",
               {{"mode", "tud"}, {"flash.description", "2.0 release-keys"}, {"flash.version", "2.0"}});
    const QString image = writeFile("full.zip", QByteArray(4096, 'z'));
    run("fastboot", {"flash", "zip", image});
    QFile properties(QString::fromStdString(root) + "/system/build.prop");
    ASSERT_TRUE(properties.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = properties.readAll().split('\n');
    EXPECT_EQ(lines.count("ro.build.description=2.0 release-keys"), 1);
    EXPECT_EQ(lines.count("ro.product.version=2.0"), 1);
    EXPECT_EQ(lines.count("ro.product.model=Zelto Z5"), 1);
    EXPECT_EQ(lines.count("ro.build.description=1.0 release-keys") + lines.count("ro.product.version=1.0"), 0);
}

} // namespace
