#pragma once
// The postal address rows of a raw contact (its field `structuredPostals`).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSStructuredPostal)
WS_DECLARE_CLASS(WSPSStructuredPostal)

#define WSCOLLECTIONOFPSSTRUCTUREDPOSTAL_FIELDS(F) \
    F(WSObjList<WSPSStructuredPostal>, PSStructuredPostals, setPSStructuredPostals, "PSStructuredPostal")

class WSCollectionOfPSStructuredPostal : public WSObject
{
    WS_RECORD(WSCollectionOfPSStructuredPostal, WSCOLLECTIONOFPSSTRUCTUREDPOSTAL_FIELDS)

public:
    WS_BITMAP(1)
};
