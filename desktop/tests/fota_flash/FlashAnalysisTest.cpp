// The output analysis, the outcome judgement and the android-info match as
// pure functions, and the progress the analysis thread shows on a manual
// clock.
#include "DCLogCapture.h"
#include "FlashOutputAnalysis.h"
#include "FlashTestSupport.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"

#include <gtest/gtest.h>

namespace {

TEST(FlashOutputAnalysisTest, outcomeJudgedFromTheLastLines)
{
    struct Case
    {
        QStringList lines;
        bool success;
    };
    const Case cases[] = {
        {{"sending 'zip' (10 KB)...", "OKAY [  1.0s]", "writing 'zip'...", "OKAY [  2.0s]", "finished. total time: 3s"},
         true},
        {{"OKAY [  1.0s]", "zelto_fastboot finished. total time: 1s"}, true},
        {{"zelto_fastboot finished. total time: 1s"}, true},
        {{"FAILED (remote: failed)", "x", "zelto_fastboot finished. total time: 1s"}, false},
        {{"writing 'zip'...", "x", "zelto_fastboot finished. total time: 1s"}, true},
        {{"writing 'zip'...", "FAILED (status read failed)", "finished. total time: 1s"}, false},
        {{}, false},
        {{"OKAY"}, false},
    };
    for (const Case& testCase : cases) {
        QStringList log;
        EXPECT_EQ(FlashOutputAnalysis::judgeOutcome(testCase.lines, log), testCase.success)
            << testCase.lines.join('|').toStdString();
    }
    QStringList log;
    FlashOutputAnalysis::judgeOutcome({"FAILED (remote: x)", "x", "zelto_fastboot finished"}, log);
    EXPECT_EQ(log, QStringList(
                       "if you see this log, it means you are doing fastboot about 20% and disconnecting the phone"));
}

TEST(FlashOutputAnalysisTest, androidInfoMatchesCidAndMid)
{
    struct Case
    {
        QByteArray info;
        QString cid;
        bool cidInAdvance;
        bool accepted;
    };
    const Case cases[] = {
        {"modelid: PX1000\r\ncidnum: ZELTO001\r\n", "ZELTO001", false, true},
        {"MODELID: PX10*\ncidnum: ZELTO00?\n", "ZELTO001", false, true},
        {"modelid: px1000\ncidnum: ZELTO001\n", "ZELTO001", false, false}, // letters match in case
        {"modelid: PX1000\ncidnum: OTHER001\ncidnum: ZELTO*\n", "ZELTO001", false, true},
        {"modelid: PX1000\ncidnum: OTHER001\n", "ZELTO001", false, false},
        {"modelid: PX1000\n", "ZELTO001", true, true}, // a bootloader ending in ".0…"
        {"cidnum: OTHER\n", "ZELTO001", true, false},  // no modelid line
        {"", "ZELTO001", true, false},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(FlashOutputAnalysis::androidInfoAccepts(testCase.info, testCase.cid, QStringLiteral("PX1000"),
                                                          testCase.cidInAdvance),
                  testCase.accepted)
            << testCase.info.constData();
    }
    EXPECT_TRUE(FlashOutputAnalysis::likeMatch("a*b?c", "axxxbyc"));
    EXPECT_FALSE(FlashOutputAnalysis::likeMatch("a*b?c", "axxxbc"));
    EXPECT_TRUE(FlashOutputAnalysis::likeMatch("*", ""));
    EXPECT_FALSE(FlashOutputAnalysis::likeMatch(QString(40, '*') + "b", QString(5000, 'a')));
}

TEST(FlashOutputAnalysisTest, linesMoveTheTransferPhases)
{
    FlashOutputAnalysis::State state;
    QStringList log;
    // Clearing the cache sends nothing: its OKAY confirms the initial phase.
    EXPECT_FALSE(FlashOutputAnalysis::examineLine(state, 2, "Erasing 'cache'   OKAY [  0.010s]", log));
    EXPECT_EQ(state.transferPhase, FlashOutputAnalysis::SendingConfirmed);
    // A header without a count is one image.
    FlashOutputAnalysis::examineLine(state, 2, "Found Large-zip header, file count: 0", log);
    EXPECT_EQ(state.imageCount, 1);
    FlashOutputAnalysis::examineLine(state, 2, "Found Large-zip header, file count: 4", log);
    EXPECT_EQ(state.imageCount, 4);
    FlashOutputAnalysis::examineLine(state, 2, "sending 'zip' (2048 KB)...", log);
    EXPECT_EQ(state.currentSize, 2048);
    EXPECT_TRUE(state.sending);
    FlashOutputAnalysis::examineLine(state, 2, "OKAY [  1.000s]", log);
    EXPECT_EQ(state.blockIndex, 1);
    FlashOutputAnalysis::examineLine(state, 2, "writing 'zip'...", log);
    FlashOutputAnalysis::examineLine(state, 2, "OKAY [  1.000s]", log);
    EXPECT_EQ(state.transferPhase, FlashOutputAnalysis::WritingConfirmed);
    EXPECT_FALSE(state.writing);
    // After the writing's OKAY a finish is no break; one right after a send is.
    EXPECT_FALSE(FlashOutputAnalysis::examineLine(state, 2, "zelto_fastboot finished. total time: 2s", log));
    FlashOutputAnalysis::examineLine(state, 2, "sending 'zip' (2048 KB)...", log);
    EXPECT_TRUE(FlashOutputAnalysis::examineLine(state, 2, "zelto_fastboot finished. total time: 2s", log));
    EXPECT_FALSE(state.largeImage);
    EXPECT_TRUE(log.contains("receive zelto_fastboot finished, but some problem happen when send/write data."));

    EXPECT_EQ(FlashOutputAnalysis::numberInString("count:   42 blocks", 6), 42);
    EXPECT_EQ(FlashOutputAnalysis::numberInString("(x KB)", 1), -1);
    EXPECT_EQ(FlashOutputAnalysis::numberInString("99999999999999999999999", 0), 999999999999999999LL);
    EXPECT_EQ(FlashOutputAnalysis::shownProgress(2, 10, 40), 40);
    EXPECT_EQ(FlashOutputAnalysis::shownProgress(0, 100, 0), 10);
    EXPECT_EQ(FlashOutputAnalysis::shownProgress(1, 5, 0), 15);
    EXPECT_EQ(FlashOutputAnalysis::shownProgress(2, 95, 0), 99);
    EXPECT_EQ(FlashOutputAnalysis::shownProgress(8, 50, 0), 0);
}

class FlashProgressTest : public FlashToolTest
{
protected:
    void SetUp() override
    {
        FlashToolTest::SetUp();
        clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
        plugBootloader("PROGRESS1", "tud");
    }
    void TearDown() override
    {
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLClock>());
        FlashToolTest::TearDown();
    }
    // The tool says these lines (one command, no pauses).
    void toolSays(FlashRomManager& manager, const QByteArray& lines)
    {
        const QString image = writeFile(QStringLiteral("image.zip"), "zip");
        plugBootloader("PROGRESS1", "tud", {{"flash.transcript", writeFile("t.txt", lines).toStdString()}});
        ASSERT_EQ(manager.executeCommand("fastboot", {"flash", "zip", image}, 3600), FlashRomManager::RunFinished);
    }
    // Turns of the analysis until the delegate has heard count values.
    void turnsUntil(const RecordingFlashDelegate& delegate, qsizetype count, int limit = 400)
    {
        for (int turn = 0; turn < limit && delegate.progress().size() < count; ++turn) {
            ASSERT_TRUE(clock->waitForPendingWaits(1));
            clock->advance(std::chrono::milliseconds(100));
        }
    }
    std::shared_ptr<OBLManualClock> clock;
};

TEST_F(FlashProgressTest, aFullImageOf102400KBRunsUpTo99)
{
    FlashRomManager manager;
    RecordingFlashDelegate delegate;
    manager.setDelegate(&delegate);
    manager.setFlashStatus(FlashRomManager::PhaseFull);
    manager._startAnalysisResult("key");
    toolSays(manager, "sending 'zip' (102400 KB)...\n");
    turnsUntil(delegate, 7);
    EXPECT_EQ(delegate.progress(), QList<int>({21, 24, 26, 28, 31, 33, 36}));

    toolSays(manager, "OKAY [  7.000s]\nwriting 'zip'...\n");
    turnsUntil(delegate, 8);
    EXPECT_EQ(delegate.progress().value(7), 37);
    turnsUntil(delegate, 45);
    const QList<int> shown = delegate.progress();
    EXPECT_EQ(shown.last(), 99);
    for (qsizetype i = 1; i < shown.size(); ++i)
        EXPECT_LE(shown[i - 1], shown[i]);

    // The writing's OKAY ends the estimates.
    toolSays(manager, "OKAY [ 30.000s]\n");
    turnsUntil(delegate, 46, 1);
    const qsizetype heard = delegate.progress().size();
    turnsUntil(delegate, heard + 1, 30);
    EXPECT_EQ(delegate.progress().size(), heard);
    manager._stopAnalysisResult();
    EXPECT_EQ(manager.fastbootStatus(), FlashOutputAnalysis::WritingConfirmed);
}

TEST_F(FlashProgressTest, aTransferBrokenOffStopsTheCommandAndRefusesTheNext)
{
    FlashRomManager manager;
    manager.setFlashStatus(FlashRomManager::PhaseFull);
    manager._startAnalysisResult("key");
    toolSays(manager, "sending 'zip' (1024 KB)...\nzelto_fastboot finished. total time: 1s\n");
    for (int turn = 0; turn < 50 && manager.flashStatus() != FlashRomManager::PhaseFailed; ++turn) {
        ASSERT_TRUE(clock->waitForPendingWaits(1));
        clock->advance(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(manager.flashStatus(), FlashRomManager::PhaseFailed);
    EXPECT_EQ(manager.executeCommand("fastboot", {"devices"}, 30), FlashRomManager::RunNotRun);
    manager._stopAnalysisResult();
}

} // namespace
