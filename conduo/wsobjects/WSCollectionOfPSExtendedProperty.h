#pragma once
// The extended properties of an event (its field `extendedProperties`); the items
// are named as the phone names them.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSExtendedProperty)
WS_DECLARE_CLASS(WSPSExtendedProperty)

#define WSCOLLECTIONOFPSEXTENDEDPROPERTY_FIELDS(F) \
    F(WSObjList<WSPSExtendedProperty>, extendedProperties, setExtendedProperties, "extendedProperty")

class WSCollectionOfPSExtendedProperty : public WSObject
{
    WS_RECORD(WSCollectionOfPSExtendedProperty, WSCOLLECTIONOFPSEXTENDEDPROPERTY_FIELDS)

public:
    WS_BITMAP(1)
};
