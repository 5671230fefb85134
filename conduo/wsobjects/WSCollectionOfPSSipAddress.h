#pragma once
// The SIP address rows of a raw contact (its field `sipAddresses`).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSSipAddress)
WS_DECLARE_CLASS(WSPSSipAddress)

#define WSCOLLECTIONOFPSSIPADDRESS_FIELDS(F) \
    F(WSObjList<WSPSSipAddress>, PSSipAddresss, setPSSipAddresss, "PSSipAddress")

class WSCollectionOfPSSipAddress : public WSObject
{
    WS_RECORD(WSCollectionOfPSSipAddress, WSCOLLECTIONOFPSSIPADDRESS_FIELDS)

public:
    WS_BITMAP(1)
};
