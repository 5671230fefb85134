#include "WSCollectionOfPSPhone.h"

#include "WSPSPhone.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSPhone, "CollectionOfPSPhone", WSShape::ListWrapper, WSCOLLECTIONOFPSPHONE_FIELDS)
