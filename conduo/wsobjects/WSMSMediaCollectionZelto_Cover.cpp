#include "WSMSMediaCollectionZelto_Cover.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSMSMediaCollectionZelto_Cover,
                 "MSMediaCollectionZelto.Cover",
                 WSShape::Record, WSMSMEDIACOLLECTIONZELTO_COVER_FIELDS)
