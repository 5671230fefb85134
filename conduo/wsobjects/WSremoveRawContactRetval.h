#pragma once
// Whether a raw contact was removed. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSremoveRawContactRetval)

#define WSREMOVERAWCONTACTRETVAL_FIELDS(F) \
    F(WSBool, content, setContent, "")

class WSremoveRawContactRetval : public WSObject
{
    WS_RECORD(WSremoveRawContactRetval, WSREMOVERAWCONTACTRETVAL_FIELDS)

public:
    WS_BITMAP(1)
};
