#include "WSMSMediaCollectionZelto.h"

#include "WSCollectionOfMSMediaCollectionZelto.h"
#include "WSMSMediaCollectionZelto_Cover.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSMSMediaCollectionZelto, "MSMediaCollectionZelto", WSShape::Record, WSMSMEDIACOLLECTIONZELTO_FIELDS)
