#pragma once
// A phone's sync and a drop onto the phone end by starting the event maker,
// which writes the event store in the test's home: a fixture that lets them
// run ends the maker and closes the store before its home goes, and its next
// case gets fresh ones.
#include "OBLEventDBManager.h"
#include "OBLEventMaker.h"
#include "OBLSingleton.h"

inline void stopEventMaking()
{
    OBLEventMaker::sharedOBLEventMaker()->close();
    OBLSingleton<OBLEventMaker>::reset();
    OBLEventDBManager::sharedOBLEventDBManager()->close();
    OBLSingleton<OBLEventDBManager>::reset();
}
