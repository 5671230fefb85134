#pragma once
// One address of a multimedia message.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSMMSAddr)

#define WSMMSADDR_FIELDS(F) \
    F(WSText, Address,    setAddress,    "Address")    \
    F(WSText, Contact_id, setContact_id, "Contact_id") \
    F(WSText, Type,       setType,       "Type")

class WSMMSAddr : public WSObject
{
    WS_RECORD(WSMMSAddr, WSMMSADDR_FIELDS)

public:
    WS_BITMAP(1)
};
