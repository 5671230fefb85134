#pragma once
// The answer to a request to scan the memory card; it carries nothing the
// desktop reads.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSscanPathResult)

#define WSSCANPATHRESULT_FIELDS(F)

class WSscanPathResult : public WSObject
{
    WS_RECORD(WSscanPathResult, WSSCANPATHRESULT_FIELDS)
};
