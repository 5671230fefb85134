#pragma once
// The web site rows of a raw contact (its field `websites`).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSWebsite)
WS_DECLARE_CLASS(WSPSWebsite)

#define WSCOLLECTIONOFPSWEBSITE_FIELDS(F) \
    F(WSObjList<WSPSWebsite>, PSWebsites, setPSWebsites, "PSWebsite")

class WSCollectionOfPSWebsite : public WSObject
{
    WS_RECORD(WSCollectionOfPSWebsite, WSCOLLECTIONOFPSWEBSITE_FIELDS)

public:
    WS_BITMAP(1)
};
