#pragma once
// The answer to removing content from a group mapping. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSRemoveContentResult)

#define WSREMOVECONTENTRESULT_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSRemoveContentResult : public WSObject
{
    WS_RECORD(WSRemoveContentResult, WSREMOVECONTENTRESULT_FIELDS)

public:
    WS_BITMAP(1)
};
