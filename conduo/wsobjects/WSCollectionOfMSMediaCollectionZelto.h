#pragma once
// Gallery collections, and the sub-collections of one.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfMSMediaCollectionZelto)
WS_DECLARE_CLASS(WSMSMediaCollectionZelto)

#define WSCOLLECTIONOFMSMEDIACOLLECTIONZELTO_FIELDS(F) \
    F(WSObjList<WSMSMediaCollectionZelto>, items, setItems, "item")

class WSCollectionOfMSMediaCollectionZelto : public WSObject
{
    WS_RECORD(WSCollectionOfMSMediaCollectionZelto, WSCOLLECTIONOFMSMEDIACOLLECTIONZELTO_FIELDS)

public:
    WS_BITMAP(1)
};
