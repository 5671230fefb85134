#pragma once
// The value of one system property, as the element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSSystemProperty)

#define WSPSSYSTEMPROPERTY_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSPSSystemProperty : public WSObject
{
    WS_RECORD(WSPSSystemProperty, WSPSSYSTEMPROPERTY_FIELDS)

public:
    WS_BITMAP(1)
};
