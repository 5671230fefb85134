#pragma once
// Runs the main thread's queued work (Qt's events and the main-thread
// hops) until a condition holds: true then, false once the cap passed. The
// cap only ends a hung run; it is never a timing assumption.
#include "OBLMainThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace obltest {

constexpr int kSpinCap = 60000;

template<class Done>
bool spinUntil(Done done, int capMilliseconds = kSpinCap)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > capMilliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return true;
}

} // namespace obltest
