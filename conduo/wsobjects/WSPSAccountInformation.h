#pragma once
// One account on the phone.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSAccountInformation)

#define WSPSACCOUNTINFORMATION_FIELDS(F) \
    F(WSText, accountname, setAccountname, "accountname") \
    F(WSText, accounttype, setAccounttype, "accounttype")

class WSPSAccountInformation : public WSObject
{
    WS_RECORD(WSPSAccountInformation, WSPSACCOUNTINFORMATION_FIELDS)

public:
    WS_BITMAP(1)
};
