#pragma once
// The answer to adding content to a group mapping. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSAddContentResult)

#define WSADDCONTENTRESULT_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSAddContentResult : public WSObject
{
    WS_RECORD(WSAddContentResult, WSADDCONTENTRESULT_FIELDS)

public:
    WS_BITMAP(1)
};
