#pragma once
// The related person rows of a raw contact (its field `relations`).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSRelation)
WS_DECLARE_CLASS(WSPSRelation)

#define WSCOLLECTIONOFPSRELATION_FIELDS(F) \
    F(WSObjList<WSPSRelation>, PSRelations, setPSRelations, "PSRelation")

class WSCollectionOfPSRelation : public WSObject
{
    WS_RECORD(WSCollectionOfPSRelation, WSCOLLECTIONOFPSRELATION_FIELDS)

public:
    WS_BITMAP(1)
};
