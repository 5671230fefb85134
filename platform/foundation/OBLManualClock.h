#pragma once
// A test clock whose time moves only when the test advances it. Waiters wake
// in deadline order as it passes their deadlines (see advance()).
#include "OBLClock.h"

class OBLManualClock : public OBLClock
{
public:
    // Wall time starts at wallStart (default: the real time now).
    explicit OBLManualClock(const QDateTime& wallStart);
    OBLManualClock();

    // Steps time forward, stopping at every deadline on the way: the waiters
    // due at a step wake one at a time in deadline order, and each runs until
    // it waits on the clock again, blocks elsewhere or ends, before the next
    // one wakes. Called on the main thread, the main-thread timers and other
    // main-thread work queued at a step run at that step.
    void advance(Duration duration) { advanceManualTime(now() + duration); }
    void advanceTo(TimePoint target) { advanceManualTime(target); }

    // Sleeps and timed waits (with a finite deadline) now waiting.
    std::size_t pendingWaits() const { return pendingWaitCount(); }
    // Blocks (in real time, at most realLimit) until at least count of them wait.
    bool waitForPendingWaits(std::size_t count,
                             std::chrono::milliseconds realLimit = std::chrono::seconds(20)) const
    {
        return OBLClock::waitForPendingWaits(count, realLimit);
    }

protected:
    OBLManualClock(Mode mode, const QDateTime& wallStart) : OBLClock(mode, wallStart) {}
};
