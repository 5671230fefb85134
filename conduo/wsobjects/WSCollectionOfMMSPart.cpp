#include "WSCollectionOfMMSPart.h"

#include "WSMMSPart.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfMMSPart, "CollectionOfMMSPart", WSShape::ListWrapper, WSCOLLECTIONOFMMSPART_FIELDS)
