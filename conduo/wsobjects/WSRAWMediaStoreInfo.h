#pragma once
// The media store's raw summary of a path; it carries nothing the desktop reads.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSRAWMediaStoreInfo)

#define WSRAWMEDIASTOREINFO_FIELDS(F)

class WSRAWMediaStoreInfo : public WSObject
{
    WS_RECORD(WSRAWMediaStoreInfo, WSRAWMEDIASTOREINFO_FIELDS)
};
