#pragma once
// The phone's telephony values; it carries nothing the desktop reads.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSTelephonyInfo)

#define WSPSTELEPHONYINFO_FIELDS(F)

class WSPSTelephonyInfo : public WSObject
{
    WS_RECORD(WSPSTelephonyInfo, WSPSTELEPHONYINFO_FIELDS)
};
