#pragma once
// Waiting for a queue whose tasks were cancelled to become empty, also at
// quit: quit interrupts the clock, which ends every wait on it at once, yet
// the quit sequence must not close the stores under tasks still winding
// down. Quit has released every hop to the main thread and every box by
// then, so cancelled tasks do end.
#include "OBLClock.h"
#include "OBLOperationQueue.h"

#include <chrono>
#include <thread>

inline void OBLWaitUntilQueueDrained(OBLOperationQueue& queue)
{
    queue.waitUntilAllOperationsAreFinished();
    while (queue.operationCount() > 0) {
        OBLClock::threadWillBlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
