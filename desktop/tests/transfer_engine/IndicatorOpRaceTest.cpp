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
    std::condition_variable handedOverChanged;
    int handedOver = 0;
    int pauses = 0;
    // Each operation that found no task left waits there until another
    // hand-over has come (or all have), so hand-overs meet closed lists.
    IndicatorOp::setEndPausePointForTesting([&] {
        std::unique_lock held(lock);
        ++pauses;
        const int seen = handedOver;
        handedOverChanged.wait_for(held, std::chrono::seconds(5),
                                   [&] { return handedOver > seen || handedOver == total; });
    });

    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                auto media = std::make_shared<PCDeviceMedia>();
                media->setMediaID(QStringLiteral("race-%1-%2").arg(t).arg(i));
                media->setType(1);
                media->setDeviceMediaPath(QStringLiteral("/sdcard/mobile/music/race-%1-%2.mp3").arg(t).arg(i));
                handOver(PCDeviceTaskTypeRemoveMedia, mediaTask({media}, {}));
                {
                    const std::scoped_lock held(lock);
                    ++handedOver;
                }
                handedOverChanged.notify_all();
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
    EXPECT_GT(pauses, 0);
}

} // namespace
} // namespace enginetest
