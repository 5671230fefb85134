#pragma once
// The answer to a path-information request; it carries nothing the desktop reads.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSFilePathInfo)

#define WSFILEPATHINFO_FIELDS(F)

class WSFilePathInfo : public WSObject
{
    WS_RECORD(WSFilePathInfo, WSFILEPATHINFO_FIELDS)
};
