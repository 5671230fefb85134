// A list data source's destructor returns only once its running query has
// ended, also after quitting began (which ends every wait on the clock): the
// query calls into the source until its very end, as the music lists do with
// the source that asked for them.
#include "OBLMainThread.h"
#include "OBLSpinUntil.h"
#include "QVTableViewDataSoure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Ends a hung run only; never a timing assumption.
constexpr auto kGuard = std::chrono::seconds(120);

struct Seen
{
    std::atomic<bool> running{false};
    std::atomic<bool> ended{false};
    bool endedBeforeDestruction = false;
};

class Held : public QVTableViewDataSoure
{
public:
    explicit Held(Seen& seen) : m_seen(seen) {}
    ~Held() override
    {
        stopQueries();
        m_seen.endedBeforeDestruction = m_seen.ended.load();
    }
    void query() override
    {
        runQuery([this] {
            m_seen.running.store(true);
            // A long build: it goes on until the source flags it.
            const auto limit = std::chrono::steady_clock::now() + kGuard;
            while (!queryCanceled() && std::chrono::steady_clock::now() < limit)
                std::this_thread::yield();
            // Winding down, it still asks the source, again and again.
            bool asked = true;
            for (int step = 0; step < 1000; ++step) {
                std::this_thread::yield();
                asked = takesDoubleClick() && asked;
            }
            m_seen.ended.store(asked);
            return false;
        });
    }

private:
    Seen& m_seen;
};

TEST(controllersQueryStop, aSourceOutlivesItsRunningQueryAlsoOnceQuittingBegan)
{
    Seen seen;
    auto source = std::make_unique<Held>(seen);
    source->query();
    ASSERT_TRUE(obltest::spinUntil([&] { return seen.running.load(); }, 120000));
    OBLMainThread::beginQuit();
    source.reset();
    OBLMainThread::resetAfterQuit();
    EXPECT_TRUE(seen.endedBeforeDestruction);
}

} // namespace
