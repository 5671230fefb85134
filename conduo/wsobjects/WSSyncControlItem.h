#pragma once
// One sync-control entry. No caller reads a field of it.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSSyncControlItem)

#define WSSYNCCONTROLITEM_FIELDS(F)

class WSSyncControlItem : public WSObject
{
    WS_RECORD(WSSyncControlItem, WSSYNCCONTROLITEM_FIELDS)
};
