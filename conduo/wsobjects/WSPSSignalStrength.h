#pragma once
// The phone's signal strength; it carries nothing the desktop reads.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSSignalStrength)

#define WSPSSIGNALSTRENGTH_FIELDS(F)

class WSPSSignalStrength : public WSObject
{
    WS_RECORD(WSPSSignalStrength, WSPSSIGNALSTRENGTH_FIELDS)
};
