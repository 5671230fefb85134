#include "WSCollectionOfMSMediaCollectionZelto.h"

#include "WSMSMediaCollectionZelto.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfMSMediaCollectionZelto,
                 "CollectionOfMSMediaCollectionZelto",
                 WSShape::ListWrapper, WSCOLLECTIONOFMSMEDIACOLLECTIONZELTO_FIELDS)
