#pragma once
// The accounts of the contacts and of the calendars service. The contacts service
// names its items "Item": they are read as well, so that no account is lost.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSContactsAccountInfo)
WS_DECLARE_CLASS(WSPSContactsAccountInfo)

#define WSCOLLECTIONOFPSCONTACTSACCOUNTINFO_FIELDS(F) \
    F(WSObjList<WSPSContactsAccountInfo>, items, setItems, "item")

class WSCollectionOfPSContactsAccountInfo : public WSObject
{
    WS_RECORD(WSCollectionOfPSContactsAccountInfo, WSCOLLECTIONOFPSCONTACTSACCOUNTINFO_FIELDS)

public:
    WS_BITMAP(1)
};
