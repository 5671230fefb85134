#pragma once
// The organisation rows of a raw contact (its field `organizations`).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSOrganization)
WS_DECLARE_CLASS(WSPSOrganization)

#define WSCOLLECTIONOFPSORGANIZATION_FIELDS(F) \
    F(WSObjList<WSPSOrganization>, PSOrganizations, setPSOrganizations, "PSOrganization")

class WSCollectionOfPSOrganization : public WSObject
{
    WS_RECORD(WSCollectionOfPSOrganization, WSCOLLECTIONOFPSORGANIZATION_FIELDS)

public:
    WS_BITMAP(1)
};
