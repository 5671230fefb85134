#include "WSCollectionOfMSGenre.h"

#include "WSMSGenre.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfMSGenre, "CollectionOfMSGenre", WSShape::ListWrapper, WSCOLLECTIONOFMSGENRE_FIELDS)
