// Hand-overs racing with an operation that has just found its list empty:
// every task runs once, none is lost.
#include "EngineTestSupport.h"

#include <QSet>

namespace enginetest {
namespace {

class IndicatorOpRaceTest : public EngineTest
{
};

TEST_F(IndicatorOpRaceTest, everyTaskRunsOnce)
{
    constexpr int threads = 4;
    constexpr int perThread = 500;
    constexpr int total = threads * perThread;

    std::mutex lock;
    std::condition_variable changed;
    int handedOver = 0;
    int pauses = 0;
    bool atEnd = false;
    int generation = 0;
    // Set when a sender waited in vain (tasks lost, no operation left to
    // pause): the rest goes without waiting, and the counts below tell.
    // Without a lost task every wait below ends by an event; the bound only
    // ends a run that lost one, so it is far above what a loaded machine
    // under a sanitizer needs.
    constexpr auto lostTaskBound = std::chrono::seconds(120);
    bool stalled = false;
    // Each operation that found no task left waits there until another
    // hand-over has come (or all have); the senders hand over while an
    // operation waits there, so hand-overs meet closed lists.
    IndicatorOp::setEndPausePointForTesting([&] {
        std::unique_lock held(lock);
        ++pauses;
        ++generation;
        atEnd = true;
        changed.notify_all();
        const int seen = handedOver;
        changed.wait_for(held, lostTaskBound, [&] { return handedOver > seen || handedOver == total; });
        atEnd = false;
    });

    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t) {
        senders.emplace_back([&, t] {
            int used = 0;
            for (int i = 0; i < perThread; ++i) {
                {
                    // At most one hand-over of each sender per pause.
                    std::unique_lock held(lock);
                    if (!changed.wait_for(held, lostTaskBound, [&] {
                            return stalled || (atEnd && generation != used) || handedOver == 0;
                        }))
                        stalled = true;
                    used = generation;
                }
                auto media = std::make_shared<PCDeviceMedia>();
                media->setMediaID(QStringLiteral("race-%1-%2").arg(t).arg(i));
                media->setType(1);
                media->setDeviceMediaPath(QStringLiteral("/sdcard/mobile/music/race-%1-%2.mp3").arg(t).arg(i));
                handOver(PCDeviceTaskTypeRemoveMedia, mediaTask({media}, {}));
                {
                    const std::scoped_lock held(lock);
                    ++handedOver;
                }
                changed.notify_all();
            }
        });
    }
    for (auto& sender : senders)
        sender.join();
    ASSERT_TRUE(waitForFinishes(total));

    EXPECT_EQ(runner->finishes(), total);
    const QStringList looked = device->callsOf(QStringLiteral("fileExistsAtDevicePath"));
    EXPECT_EQ(looked.size(), total);
    EXPECT_EQ(QSet<QString>(looked.begin(), looked.end()).size(), total);
    EXPECT_FALSE(stalled);
    // Most hand-overs met an operation at its end.
    EXPECT_GT(pauses, total / 4);
}

} // namespace
} // namespace enginetest
