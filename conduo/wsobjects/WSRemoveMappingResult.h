#pragma once
// The answer to removing a group mapping. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSRemoveMappingResult)

#define WSREMOVEMAPPINGRESULT_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSRemoveMappingResult : public WSObject
{
    WS_RECORD(WSRemoveMappingResult, WSREMOVEMAPPINGRESULT_FIELDS)

public:
    WS_BITMAP(1)
};
