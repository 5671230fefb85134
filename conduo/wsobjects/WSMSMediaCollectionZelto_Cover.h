#pragma once
// The cover of a gallery collection: the phone path of its picture.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSMSMediaCollectionZelto_Cover)

#define WSMSMEDIACOLLECTIONZELTO_COVER_FIELDS(F) \
    F(WSText, DataPath, setDataPath, "DataPath")

class WSMSMediaCollectionZelto_Cover : public WSObject
{
    WS_RECORD(WSMSMediaCollectionZelto_Cover, WSMSMEDIACOLLECTIONZELTO_COVER_FIELDS)

public:
    WS_BITMAP(1)
};
