#pragma once
// The maker's platform values: UI version, software number, phone number.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSZeltoPlatformInfo)

#define WSZELTOPLATFORMINFO_FIELDS(F) \
    F(WSText, PhoneNumber,    setPhoneNumber,    "PhoneNumber")    \
    F(WSText, SoftwareNumber, setSoftwareNumber, "SoftwareNumber") \
    F(WSText, VeldraVersion,  setVeldraVersion,  "VeldraVersion")

class WSZeltoPlatformInfo : public WSObject
{
    WS_RECORD(WSZeltoPlatformInfo, WSZELTOPLATFORMINFO_FIELDS)

public:
    WS_BITMAP(1)
};
