#pragma once
// The parts of a multimedia message (its field `Mmsparts`).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfMMSPart)
WS_DECLARE_CLASS(WSMMSPart)

#define WSCOLLECTIONOFMMSPART_FIELDS(F) \
    F(WSObjList<WSMMSPart>, MMSParts, setMMSParts, "MMSPart")

class WSCollectionOfMMSPart : public WSObject
{
    WS_RECORD(WSCollectionOfMMSPart, WSCOLLECTIONOFMMSPART_FIELDS)

public:
    WS_BITMAP(1)
};
