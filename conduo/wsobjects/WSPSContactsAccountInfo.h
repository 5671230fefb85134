#pragma once
// One account of the contacts or calendars account listing. The contacts service
// names its fields accountName and accountType, the calendars service
// accountname and accounttype: the item keeps whichever the reply carries.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSContactsAccountInfo)

#define WSPSCONTACTSACCOUNTINFO_FIELDS(F) \
    F(WSText, accountName, setAccountName, "accountName") \
    F(WSText, accountType, setAccountType, "accountType") \
    F(WSText, accountname, setAccountname, "accountname") \
    F(WSText, accounttype, setAccounttype, "accounttype")

class WSPSContactsAccountInfo : public WSObject
{
    WS_RECORD(WSPSContactsAccountInfo, WSPSCONTACTSACCOUNTINFO_FIELDS)

public:
    WS_BITMAP(1)
};
