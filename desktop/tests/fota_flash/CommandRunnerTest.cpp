// The runner: one command at a time over the whole program, time-outs,
// and the output lines as the tool wrote them.
#include "DCLogCapture.h"
#include "FlashTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Run = FlashRomManager::Run;

class CommandRunnerTest : public FlashToolTest
{
protected:
    void SetUp() override
    {
        FlashToolTest::SetUp();
        plugBootloader("RUNNER01", "fastboot");
    }
    // Flashes a zip whose transcript is the text.
    int flashWithTranscript(FlashRomManager& manager, const QByteArray& transcript, int timeout = 30)
    {
        const QString image = writeFile(QStringLiteral("image.zip"), "zip");
        plugBootloader("RUNNER01", "fastboot",
                       {{"flash.transcript", writeFile(QStringLiteral("t.txt"), transcript).toStdString()}});
        return manager.executeCommand(QStringLiteral("fastboot"),
                                      {QStringLiteral("flash"), QStringLiteral("zip"), image}, timeout);
    }
};

TEST_F(CommandRunnerTest, twoCommandsFromTwoThreadsRunOneAfterTheOther)
{
    plugBootloader(
        "RUNNER01", "fastboot",
        {{"flash.transcript", writeFile(QStringLiteral("slow.txt"), "begin\n!wait 300\nend\n").toStdString()}});
    const QString image = writeFile(QStringLiteral("image.zip"), "zip");
    DCLogCapture log;
    FlashRomManager first;
    FlashRomManager second;
    const auto run = [&image](FlashRomManager& manager, int& answer) {
        answer = manager.executeCommand(QStringLiteral("fastboot"),
                                        {QStringLiteral("flash"), QStringLiteral("zip"), image}, 30);
    };
    int firstAnswer = 0;
    int secondAnswer = 0;
    std::thread one(run, std::ref(first), std::ref(firstAnswer));
    std::thread two(run, std::ref(second), std::ref(secondAnswer));
    one.join();
    two.join();

    EXPECT_EQ(firstAnswer, Run::RunFinished);
    EXPECT_EQ(secondAnswer, Run::RunFinished);
    EXPECT_EQ(first.getCommandResults(), QStringList({"begin", "end"}));
    EXPECT_EQ(second.getCommandResults(), QStringList({"begin", "end"}));
    QStringList order;
    for (const QString& line : log.lines()) {
        if (line.startsWith(QLatin1String("executing command:")))
            order << "start";
        else if (line.startsWith(QLatin1String("execute command ")))
            order << "end";
    }
    EXPECT_EQ(order, QStringList({"start", "end", "start", "end"}));
}

TEST_F(CommandRunnerTest, refusesWhatCannotRun)
{
    FlashRomManager manager;
    DCLogCapture log;
    EXPECT_EQ(manager.executeCommand(QStringLiteral("fastboot"), {QStringLiteral("devices")}, 0), Run::RunNotRun);
    EXPECT_EQ(log.count(QStringLiteral("Timeout is too short: 0")), 1);
    EXPECT_EQ(manager.executeCommand(QStringLiteral("sometool"), {QStringLiteral("x")}, 5), Run::RunNotRun);
    EXPECT_EQ(log.count(QStringLiteral("can not find sometool")), 1);
    manager.setFlashStatus(FlashRomManager::PhaseFailed);
    EXPECT_EQ(manager.executeCommand(QStringLiteral("fastboot"), {QStringLiteral("devices")}, 5), Run::RunNotRun);
    manager.setFlashStatus(FlashRomManager::PhaseChecks);
    EXPECT_TRUE(fastbootLog().isEmpty());
}

TEST_F(CommandRunnerTest, aCommandOutlivingItsTimeoutIsStoppedAndKeepsItsLines)
{
    FlashRomManager manager;
    DCLogCapture log;
    EXPECT_EQ(flashWithTranscript(manager, "sending 'zip' (10 KB)...\n!wait 60000\nnever\n", 1), Run::RunStopped);
    EXPECT_EQ(manager.getCommandResults(), QStringList({"sending 'zip' (10 KB)..."}));
    EXPECT_EQ(log.count(QStringLiteral("Error: terminating task, timeout was reached.")), 1);
    // The lock is free again for the next command.
    EXPECT_EQ(manager.executeCommand(QStringLiteral("fastboot"), {QStringLiteral("devices")}, 30), Run::RunFinished);
    EXPECT_EQ(manager.getCommandResults(), QStringList({"RUNNER01\tfastboot"}));
}

TEST_F(CommandRunnerTest, linesArriveWholeAsTheToolWroteThem)
{
    struct Case
    {
        QByteArray transcript;
        QStringList lines;
    };
    const Case cases[] = {
        // The last line without its line end.
        {"OKAY [  1.000s]\n!write zelto_fastboot finished. total time: 1.000s\n",
         {"OKAY [  1.000s]", "zelto_fastboot finished. total time: 1.000s"}},
        // A character split across two reads.
        {"!write caf\\xc3\n!wait 200\n!write \\xa9 ok\\nnext\\n\n", {QStringLiteral("caf\u00e9 ok"), "next"}},
        // Carriage returns stay, as the tool wrote them.
        {"!write a\\r\\n\\nb\\n\n", {"a\r", "", "b"}},
    };
    for (const Case& testCase : cases) {
        FlashRomManager manager;
        EXPECT_EQ(flashWithTranscript(manager, testCase.transcript), Run::RunFinished);
        EXPECT_EQ(manager.getCommandResults(), testCase.lines) << testCase.transcript.constData();
    }
}

TEST_F(CommandRunnerTest, adbIsTheFrameworksAdb)
{
    adb().plug("ADBPHONE1", adb().folder() + "/root-adb", "flash_adb_phone");
    FlashRomManager manager;
    EXPECT_EQ(manager.executeCommand(QStringLiteral("adb"), {QStringLiteral("devices")}, 30), Run::RunFinished);
    const QStringList lines = manager.getCommandResults();
    EXPECT_TRUE(lines.contains(QStringLiteral("ADBPHONE1\tdevice"))) << lines.join('|').toStdString();
    // A phone in its bootloader is no adb phone.
    EXPECT_FALSE(lines.join('\n').contains(QLatin1String("RUNNER01")));
}

TEST_F(CommandRunnerTest, identifyingTextsAreMaskedInTheLog)
{
    plugBootloader("RUNNER01", "fastboot", {{"getvar.imei", "356938035643809"}});
    FlashRomManager manager;
    DCLogCapture log;
    EXPECT_EQ(
        manager.executeCommand(QStringLiteral("fastboot"), {QStringLiteral("getvar"), QStringLiteral("imei")}, 30),
        Run::RunFinished);
    EXPECT_EQ(manager.getCommandResults().value(0), QStringLiteral("imei: 356938035643809"));
    EXPECT_EQ(manager.executeCommand(QStringLiteral("fastboot"), {QStringLiteral("devices")}, 30), Run::RunFinished);
    const QString logged = log.lines().join('\n');
    EXPECT_FALSE(logged.contains(QLatin1String("356938035643809")));
    EXPECT_TRUE(logged.contains(QLatin1String("imei: ***********3809")));
    EXPECT_FALSE(logged.contains(QLatin1String("RUNNER01")));
}

} // namespace
