#pragma once
// All accounts of the phone, in reply order.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSAccountInformation)
WS_DECLARE_CLASS(WSPSAccountInformation)

#define WSCOLLECTIONOFPSACCOUNTINFORMATION_FIELDS(F) \
    F(WSObjList<WSPSAccountInformation>, accountInformations, setAccountInformations, "accountInformation")

class WSCollectionOfPSAccountInformation : public WSObject
{
    WS_RECORD(WSCollectionOfPSAccountInformation, WSCOLLECTIONOFPSACCOUNTINFORMATION_FIELDS)

public:
    WS_BITMAP(1)
};
