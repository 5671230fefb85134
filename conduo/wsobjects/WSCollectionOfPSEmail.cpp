#include "WSCollectionOfPSEmail.h"

#include "WSPSEmail.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSEmail, "CollectionOfPSEmail", WSShape::ListWrapper, WSCOLLECTIONOFPSEMAIL_FIELDS)
