#pragma once
// The number of SIM cards, as the element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSNumOfSimCard)

#define WSNUMOFSIMCARD_FIELDS(F) \
    F(WSInt, content, setContent, "")

class WSNumOfSimCard : public WSObject
{
    WS_RECORD(WSNumOfSimCard, WSNUMOFSIMCARD_FIELDS)

public:
    WS_BITMAP(1)
};
