#pragma once
// The phone's answer to a keep-alive: its id and whether its memory card is
// mounted.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSDeviceStatus)

#define WSDEVICESTATUS_FIELDS(F) \
    F(WSBool, sdCardMounted, setSdCardMounted, "sdCardMounted") \
    F(WSText, uuid,          setUuid,          "uuid")

class WSDeviceStatus : public WSObject
{
    WS_RECORD(WSDeviceStatus, WSDEVICESTATUS_FIELDS)

public:
    WS_BITMAP(1)
};
