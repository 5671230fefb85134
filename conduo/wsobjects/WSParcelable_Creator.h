#pragma once
// The creator text that the phone gives with each parcelable record, carried
// as the element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSParcelable_Creator)

#define WSPARCELABLE_CREATOR_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSParcelable_Creator : public WSObject
{
    WS_RECORD(WSParcelable_Creator, WSPARCELABLE_CREATOR_FIELDS)

public:
    WS_BITMAP(1)
};
