#pragma once
// The membership rows of a raw contact (its field `groupMemberships`).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSGroupMembership)
WS_DECLARE_CLASS(WSPSGroupMembership)

#define WSCOLLECTIONOFPSGROUPMEMBERSHIP_FIELDS(F) \
    F(WSObjList<WSPSGroupMembership>, PSGroupMemberships, setPSGroupMemberships, "PSGroupMembership")

class WSCollectionOfPSGroupMembership : public WSObject
{
    WS_RECORD(WSCollectionOfPSGroupMembership, WSCOLLECTIONOFPSGROUPMEMBERSHIP_FIELDS)

public:
    WS_BITMAP(1)
};
