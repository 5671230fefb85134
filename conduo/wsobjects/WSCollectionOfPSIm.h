#pragma once
// The instant-messaging address rows of a raw contact (its field `ims`).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSIm)
WS_DECLARE_CLASS(WSPSIm)

#define WSCOLLECTIONOFPSIM_FIELDS(F) \
    F(WSObjList<WSPSIm>, PSIms, setPSIms, "PSIm")

class WSCollectionOfPSIm : public WSObject
{
    WS_RECORD(WSCollectionOfPSIm, WSCOLLECTIONOFPSIM_FIELDS)

public:
    WS_BITMAP(1)
};
