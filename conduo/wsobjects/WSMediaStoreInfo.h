#pragma once
// The media store's summary of a path; it carries nothing the desktop reads.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSMediaStoreInfo)

#define WSMEDIASTOREINFO_FIELDS(F)

class WSMediaStoreInfo : public WSObject
{
    WS_RECORD(WSMediaStoreInfo, WSMEDIASTOREINFO_FIELDS)
};
