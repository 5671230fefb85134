// The channel between a ripper thread and its rip task: calls carried out on
// the main thread while the ripper waits, refused once the channel is closed
// or belongs to an earlier generation, and a waiting ripper let go by a close
// while the main thread runs nothing.
#include "OBLSpinUntil.h"
#include "PCCDRipConnection.h"
#include "PCCDRipTask.h"

#include <atomic>
#include <thread>

namespace {

struct Answer
{
    std::atomic<bool> done = false;
    QString name;
    bool stop = false;
};

} // namespace

TEST(CDRipConnection, callsRunOnTheMainThreadUntilTheChannelIsClosed)
{
    auto track = std::make_shared<PCCDTrack>();
    auto task = std::make_shared<PCCDRipTask>(track, QStringLiteral("sr7"));
    const auto open = std::make_shared<PCCDRipConnection>(task, task->connectionGeneration());
    const auto stale = std::make_shared<PCCDRipConnection>(task, task->connectionGeneration() + 1);

    const struct { std::shared_ptr<PCCDRipConnection> connection; QString name; bool stop; } rows[] = {
        {open, QStringLiteral("sr7"), false}, {stale, QString(), true}};
    for (const auto& row : rows) {
        Answer answer;
        std::thread ripper([&] {
            answer.name = row.connection->deviceName();
            answer.stop = row.connection->shouldStop();
            answer.done = true;
        });
        EXPECT_TRUE(obltest::spinUntil([&] { return answer.done.load(); }));
        ripper.join();
        EXPECT_EQ(answer.name, row.name);
        // A refused question to stop answers yes: a ripper cut off ends.
        EXPECT_EQ(answer.stop, row.stop);
    }

    // Waiting for a main thread that runs nothing: the close lets it go.
    Answer waiting;
    std::thread ripper([&] {
        waiting.stop = open->shouldStop();
        waiting.done = true;
    });
    open->close();
    ripper.join();
    EXPECT_TRUE(waiting.stop);
    EXPECT_TRUE(open->isClosed());
    // What it had queued runs nothing now.
    OBLMainThread::runPending();
    Answer late;
    std::thread after([&] { late.name = open->deviceName(); });
    after.join();
    EXPECT_TRUE(late.name.isEmpty());
}
