#pragma once
// One extended property of an event: a name and its value.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSExtendedProperty)

#define WSPSEXTENDEDPROPERTY_FIELDS(F) \
    F(WSText, name,  setName,  "name")  \
    F(WSText, value, setValue, "value")

class WSPSExtendedProperty : public WSObject
{
    WS_RECORD(WSPSExtendedProperty, WSPSEXTENDEDPROPERTY_FIELDS)

public:
    WS_BITMAP(1)
};
