#pragma once
// The id of a new group mapping. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSNewMappingId)

#define WSNEWMAPPINGID_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSNewMappingId : public WSObject
{
    WS_RECORD(WSNewMappingId, WSNEWMAPPINGID_FIELDS)

public:
    WS_BITMAP(1)
};
