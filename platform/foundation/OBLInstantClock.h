#pragma once
// A test clock on which a sleep advances time at once: a loop that polls
// every second for a minute runs sixty times without waiting. Timed waits
// and timers behave as on the manual clock (time moves by sleeps and by
// advance()).
#include "OBLManualClock.h"

class OBLInstantClock : public OBLManualClock
{
public:
    explicit OBLInstantClock(const QDateTime& wallStart);
    OBLInstantClock();
};
