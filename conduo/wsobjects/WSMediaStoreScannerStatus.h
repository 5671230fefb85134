#pragma once
// The media scanner's state; it carries nothing the desktop reads.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSMediaStoreScannerStatus)

#define WSMEDIASTORESCANNERSTATUS_FIELDS(F)

class WSMediaStoreScannerStatus : public WSObject
{
    WS_RECORD(WSMediaStoreScannerStatus, WSMEDIASTORESCANNERSTATUS_FIELDS)
};
