#pragma once
// The cells around the phone.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSNeighboringCellInfo)
WS_DECLARE_CLASS(WSPSNeighboringCellInfo)

#define WSCOLLECTIONOFPSNEIGHBORINGCELLINFO_FIELDS(F) \
    F(WSObjList<WSPSNeighboringCellInfo>, PSNeighboringCellInfos, setPSNeighboringCellInfos, "PSNeighboringCellInfo")

class WSCollectionOfPSNeighboringCellInfo : public WSObject
{
    WS_RECORD(WSCollectionOfPSNeighboringCellInfo, WSCOLLECTIONOFPSNEIGHBORINGCELLINFO_FIELDS)

public:
    WS_BITMAP(1)
};
