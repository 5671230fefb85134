#include "WSCollectionOfMMSMessage.h"

#include "WSMMSMessage.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfMMSMessage, "CollectionOfMMSMessage", WSShape::ListWrapper,
                 WSCOLLECTIONOFMMSMESSAGE_FIELDS)
