#pragma once
// The answer to adding audio files to a playlist; it carries nothing the
// desktop reads.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSLMTOfPLAfterAddingAudios)

#define WSLMTOFPLAFTERADDINGAUDIOS_FIELDS(F)

class WSLMTOfPLAfterAddingAudios : public WSObject
{
    WS_RECORD(WSLMTOfPLAfterAddingAudios, WSLMTOFPLAFTERADDINGAUDIOS_FIELDS)
};
