#pragma once
// The addresses of a multimedia message (its field `Mmsaddrs`).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfMMSAddr)
WS_DECLARE_CLASS(WSMMSAddr)

#define WSCOLLECTIONOFMMSADDR_FIELDS(F) \
    F(WSObjList<WSMMSAddr>, MMSAddrs, setMMSAddrs, "MMSAddr")

class WSCollectionOfMMSAddr : public WSObject
{
    WS_RECORD(WSCollectionOfMMSAddr, WSCOLLECTIONOFMMSADDR_FIELDS)

public:
    WS_BITMAP(1)
};
