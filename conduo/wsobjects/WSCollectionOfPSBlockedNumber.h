#pragma once
// Blocked numbers: the reply, and the body of adding them (root "blockedNumbers").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSBlockedNumber)
WS_DECLARE_CLASS(WSPSBlockedNumber)

#define WSCOLLECTIONOFPSBLOCKEDNUMBER_FIELDS(F) \
    F(WSObjList<WSPSBlockedNumber>, PSBlockedNumbers, setPSBlockedNumbers, "PSBlockedNumber")

class WSCollectionOfPSBlockedNumber : public WSObject
{
    WS_RECORD(WSCollectionOfPSBlockedNumber, WSCOLLECTIONOFPSBLOCKEDNUMBER_FIELDS)

public:
    WS_BITMAP(1)
};
