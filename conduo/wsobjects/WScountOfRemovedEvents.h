#pragma once
// How many events a removal removed. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WScountOfRemovedEvents)

#define WSCOUNTOFREMOVEDEVENTS_FIELDS(F) \
    F(WSInt, content, setContent, "")

class WScountOfRemovedEvents : public WSObject
{
    WS_RECORD(WScountOfRemovedEvents, WSCOUNTOFREMOVEDEVENTS_FIELDS)

public:
    WS_BITMAP(1)
};
