#pragma once
// Whether the phone finished rewriting its playlist files (1) for a token, as
// the element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSUpdateM3UReady)

#define WSUPDATEM3UREADY_FIELDS(F) \
    F(WSInt, content, setContent, "")

class WSUpdateM3UReady : public WSObject
{
    WS_RECORD(WSUpdateM3UReady, WSUPDATEM3UREADY_FIELDS)

public:
    WS_BITMAP(1)
};
