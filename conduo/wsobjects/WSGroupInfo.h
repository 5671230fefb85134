#pragma once
// A group mapping. No caller reads a field of it.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSGroupInfo)

#define WSGROUPINFO_FIELDS(F)

class WSGroupInfo : public WSObject
{
    WS_RECORD(WSGroupInfo, WSGROUPINFO_FIELDS)
};
