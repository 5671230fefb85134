#pragma once
// One neighbouring cell; it carries nothing the desktop reads.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSNeighboringCellInfo)

#define WSPSNEIGHBORINGCELLINFO_FIELDS(F)

class WSPSNeighboringCellInfo : public WSObject
{
    WS_RECORD(WSPSNeighboringCellInfo, WSPSNEIGHBORINGCELLINFO_FIELDS)
};
