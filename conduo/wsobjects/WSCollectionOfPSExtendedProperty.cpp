#include "WSCollectionOfPSExtendedProperty.h"

#include "WSPSExtendedProperty.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSExtendedProperty, "CollectionOfPSExtendedProperty", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSEXTENDEDPROPERTY_FIELDS)
