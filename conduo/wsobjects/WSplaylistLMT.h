#pragma once
// A playlist's change time after an audio file was added, as the element's
// own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSplaylistLMT)

#define WSPLAYLISTLMT_FIELDS(F) \
    F(WSLongLong, content, setContent, "")

class WSplaylistLMT : public WSObject
{
    WS_RECORD(WSplaylistLMT, WSPLAYLISTLMT_FIELDS)

public:
    WS_BITMAP(1)
};
